// The store's rows as an intake looks them up: every row found by its path with its texts whole,
// however many rows there are and however long their texts, and no path found that was not added.
#include "core/KnownRows.h"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace {

std::string pathOf(int i) {
    return "/muzyka/Wykonawca Żółty/Płyta " + std::to_string(i / 12) + "/utwor-" +
           std::to_string(i) + ".mp3";
}

KnownRows::Row rowOf(int i, const std::string& path, const std::string& tags) {
    KnownRows::Row row;
    row.device = 2049;
    row.inode = 1000 + i;
    row.size = 4'000'000 + i;
    row.modified = 1'700'000'000'000'000'000 + i;
    row.seen = 20000;
    row.state = i % 7 == 0 ? LengthState::Unreadable : LengthState::Known;
    row.seconds = i % 600;
    row.resumeMs = i % 5 == 0 ? i * 1000 : 0;
    row.path = path;
    row.tags = tags;
    return row;
}

} // namespace

TEST(KnownRows, EveryRowIsFoundWholeByItsPathAndNoOtherPathIsFound) {
    struct Case {
        const char* what;
        int rows;
        bool reserved;
        std::size_t tagLength; // 0: no tags
    };
    // Past a block of text, past the index's first size, texts longer than a block's quarter.
    const std::vector<Case> cases{
        {"none", 0, false, 0},
        {"one, no tags", 1, false, 0},
        {"growing without room made", 5000, false, 80},
        {"room made for all", 20000, true, 80},
        {"long tags, each in a block of its own", 40, false, 300'000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> paths;
        std::vector<std::string> tags;
        for (int i = 0; i < c.rows; ++i) {
            paths.push_back(pathOf(i));
            tags.push_back(c.tagLength ? std::string(c.tagLength, static_cast<char>('a' + i % 26))
                                       : std::string());
        }
        KnownRows rows;
        if (c.reserved)
            rows.reserve(static_cast<std::size_t>(c.rows));
        for (int i = 0; i < c.rows; ++i) {
            // Added from texts that go right after, as a statement's columns do.
            std::string path = paths[static_cast<std::size_t>(i)];
            std::string tagText = tags[static_cast<std::size_t>(i)];
            rows.add(rowOf(i, path, tagText));
            path.assign(path.size(), '#');
            tagText.assign(tagText.size(), '#');
        }
        EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.rows));
        for (int i = 0; i < c.rows; ++i) {
            const auto at = static_cast<std::size_t>(i);
            const KnownRows::Row* row = rows.find(paths[at]);
            ASSERT_NE(row, nullptr) << paths[at];
            const KnownRows::Row expected = rowOf(i, paths[at], tags[at]);
            EXPECT_EQ(row->path, expected.path);
            EXPECT_EQ(row->tags, expected.tags);
            EXPECT_EQ(std::tie(row->device, row->inode, row->size, row->modified, row->seen,
                               row->state, row->seconds, row->resumeMs),
                      std::tie(expected.device, expected.inode, expected.size, expected.modified,
                               expected.seen, expected.state, expected.seconds, expected.resumeMs));
        }
        for (const std::string& absent :
             {pathOf(c.rows), pathOf(c.rows + 1) + "x", std::string(), std::string("/")})
            EXPECT_EQ(rows.find(absent), nullptr) << absent;
    }
}
