// What the list knows of a file besides its length: the tags the engine read with it, decoded to
// readable text, kept per file, and the names an entry goes by wherever it shows.
#include "core/EntryText.h"
#include "core/LengthReader.h"
#include "core/Playlist.h"
#include "engine/fake/RecordingEngine.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace {

FileTags tagged(std::string title, std::string artist) {
    FileTags tags;
    tags.title = std::move(title);
    tags.artist = std::move(artist);
    return tags;
}

class EntryTags : public ::testing::Test {
protected:
    EntryTags() { RecordingEngine::reset(); }

    int argc = 1;
    char name[8] = "testy";
    char* argv[1] = {name};
    QCoreApplication application{argc, argv};
};

} // namespace

TEST_F(EntryTags, ComeWithTheLengthAndAreReadable) {
    RecordingEngine::setLength("/m/a.mp3", 61);
    // An ID3v1 tag written on Windows: Windows-1250 bytes, as the engine hands them over.
    RecordingEngine::setTags("/m/a.mp3", tagged("Wspania\xb3"
                                                "a \xa3\xf3"
                                                "d\x9f",
                                                "Zespo\xb3 \xaf\xf3\xb3w"));
    const Playlist::Length read = LengthReader::readWithEngine("/m/a.mp3");
    EXPECT_EQ(read.state, LengthState::Known);
    EXPECT_EQ(read.seconds, 61);
    ASSERT_TRUE(read.tags);
    EXPECT_EQ(read.tags->title, "Wspaniała Łódź");
    EXPECT_EQ(read.tags->artist, "Zespół Żółw");

    // No tags: nothing kept. Unreadable and missing files have none either.
    RecordingEngine::setLength("/m/b.mp3", 5);
    EXPECT_EQ(LengthReader::readWithEngine("/m/b.mp3").tags, nullptr);
    RecordingEngine::setLength("/m/c.mp3", -1);
    RecordingEngine::setTags("/m/c.mp3", tagged("T", "A"));
    EXPECT_EQ(LengthReader::readWithEngine("/m/c.mp3").state, LengthState::Unreadable);
    EXPECT_EQ(LengthReader::readWithEngine("/m/c.mp3").tags, nullptr);
}

TEST_F(EntryTags, AreKeptPerFileForEveryEntryNamingIt) {
    Playlist list;
    list.append({"/m/a.mp3", "/m/b.mp3", "/m/a.mp3"});
    list.setLengths({{"/m/a.mp3", LengthState::Known, 3,
                      std::make_shared<const FileTags>(tagged("Tytuł", "Ktoś"))},
                     {"/m/b.mp3", LengthState::Known, 4, nullptr}});
    ASSERT_TRUE(list.file(2).tags);
    EXPECT_EQ(list.file(0).tags, list.file(2).tags);
    EXPECT_EQ(list.file(2).tags->title, "Tytuł");
    EXPECT_EQ(list.file(1).tags, nullptr);
    EXPECT_EQ(list.total(), 10);
}

TEST(EntryNames, FollowWhatTheFileAndTheListSay) {
    const std::string path = "/muzyka/utwór.mp3";
    struct Case {
        const char* what;
        std::string listTitle;
        std::shared_ptr<const FileTags> tags;
        std::string name, playing, title;
    };
    const auto tags = [](std::string title, std::string artist) {
        return std::make_shared<const FileTags>(tagged(std::move(title), std::move(artist)));
    };
    const Case cases[] = {
        {"nothing known", "", nullptr, "utwór.mp3", "utwór.mp3", "utwór.mp3"},
        {"a title from a playlist", "Z listy", nullptr, "Z listy", "Z listy", "Z listy"},
        {"title and artist", "", tags("Łódź", "Zespół"), "utwór.mp3", "Zespół – Łódź", "Łódź"},
        {"a title alone", "", tags("Łódź", ""), "utwór.mp3", "Łódź", "Łódź"},
        {"an artist alone", "", tags("", "Zespół"), "utwór.mp3", "utwór.mp3", "utwór.mp3"},
        {"both, and a list title", "Z listy", tags("Łódź", "Zespół"), "Z listy", "Zespół – Łódź",
         "Łódź"},
    };
    for (const Case& c : cases) {
        Playlist::File file;
        file.title = c.listTitle;
        file.tags = c.tags;
        EXPECT_EQ(EntryText::name(file, path), c.name) << c.what;
        EXPECT_EQ(EntryText::playing(file, path), c.playing) << c.what;
        EXPECT_EQ(EntryText::title(file, path), c.title) << c.what;
    }
}
