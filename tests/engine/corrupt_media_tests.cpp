// Damaged media through the real engine, one file per test: cut, bit-flipped, zeroed, with
// lying headers or under another type's name. For each: no crash, a length from Dlugosc within
// its deadline, exactly one notice when it is played, and a length exactly when it plays.
//
// "A length exactly when it plays" is checked on the exact figure (MediaLength::measure): a file
// that plays for less than a second is listed as 0:00:00 like one that does not play at all, and
// only its exact length tells them apart. The whole seconds Dlugosc gives are that figure cut
// down.
#include "engine/MediaEngine.h"
#include "engine/length/MediaLength.h"
#include "engine/length/WholeSeconds.h"
#include "tests/support/DamagedMedia.h"
#include "tests/support/EventLoop.h"
#include "tests/support/NoticeCollector.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <fstream>
#include <future>
#include <optional>

using namespace std::chrono_literals;

void PrintTo(const DamagedMedia::Case& damaged, std::ostream* out) {
    *out << damaged.name;
}

namespace {

class DamagedFile : public ::testing::TestWithParam<DamagedMedia::Case> {
protected:
    void SetUp() override {
        path = dir.filePath(QString::fromStdString(GetParam().name)).toStdString();
        std::ofstream(path, std::ios::binary) << GetParam().bytes();
        uchwyt(window.handle());
    }
    void TearDown() override { Zamknij(); }

    // Plays the file and collects its notices: the first within a generous limit, then any
    // that would follow it.
    std::vector<WPARAM> noticesOfPlaying() {
        Laduj(path.c_str());
        Play();
        window.waitForNotice(30000);
        EventLoop::runFor(1000ms);
        return window.notices();
    }

    QTemporaryDir dir;
    std::string path;
    NoticeCollector window;
};

TEST_P(DamagedFile, AnswersAndPlaysWithOneNoticeAndHasALengthExactlyWhenItPlays) {
    // A hang check, not a timing: the reader gives up after a few seconds of its own.
    auto answer = std::async(std::launch::async, [this] { return Dlugosc(path.c_str()); });
    ASSERT_EQ(answer.wait_for(30s), std::future_status::ready);
    const int seconds = answer.get();
    const std::optional<double> exact = MediaLength::measure(path);

    const std::vector<WPARAM> notices = noticesOfPlaying();
    ASSERT_EQ(notices.size(), 1u);
    const bool played = notices.front() == MCI_NOTIFY_SUCCESSFUL;
    EXPECT_TRUE(played || notices.front() == MCI_NOTIFY_FAILURE) << notices.front();

    // Together: a length shown means it plays; one that plays has a length, 0:00:00 only when
    // it plays for less than a second.
    EXPECT_EQ(exact.has_value(), played) << (exact ? *exact : -1.0) << " s";
    EXPECT_EQ(seconds, exact ? wholeSeconds(*exact) : 0);
}

std::string testName(const ::testing::TestParamInfo<DamagedMedia::Case>& info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedFile, ::testing::ValuesIn(DamagedMedia::cases()),
                         testName);

} // namespace
