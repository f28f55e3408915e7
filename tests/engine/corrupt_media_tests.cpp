// Damaged media through the real engine, one file per test: cut, bit-flipped, zeroed, with
// lying headers or under another type's name. For each: no crash, a length from Dlugosc within
// its deadline, exactly one notice when it is played, and a length exactly when it plays; for
// those whose headers lie about the time, a length as long as it plays.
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

// A file name as a test's name: letters and digits only.
std::string asTestName(std::string name) {
    std::replace_if(
        name.begin(), name.end(), [](unsigned char c) { return !std::isalnum(c); }, '_');
    return name;
}

std::string testName(const ::testing::TestParamInfo<DamagedMedia::Case>& info) {
    return asTestName(info.param.name);
}

INSTANTIATE_TEST_SUITE_P(Fixtures, DamagedFile, ::testing::ValuesIn(DamagedMedia::cases()),
                         testName);

// Headers that lie about how long the file plays, in ways its size cannot tell: the length
// listed must be the one the engine plays it for, or none when it does not play.
class LyingFile : public ::testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        path = dir.filePath(QString::fromStdString(GetParam())).toStdString();
        std::ofstream(path, std::ios::binary) << DamagedMedia::bytesOf(GetParam());
        uchwyt(window.handle());
    }
    void TearDown() override { Zamknij(); }

    // Plays the file to its end notice; the furthest position it got to, in seconds.
    double furthestPlayed() {
        Laduj(path.c_str());
        Play();
        int furthest = 0;
        EventLoop::runUntil(
            [&] {
                furthest = std::max(furthest, PozycjaMs());
                return !window.notices().empty();
            },
            60s);
        return furthest / 1000.0;
    }

    QTemporaryDir dir;
    std::string path;
    NoticeCollector window;
};

TEST_P(LyingFile, IsListedAsLongAsItPlays) {
    const std::optional<double> exact = MediaLength::measure(path);
    const double played = furthestPlayed();
    ASSERT_EQ(window.notices().size(), 1u);
    if (window.notices().front() != MCI_NOTIFY_SUCCESSFUL) {
        EXPECT_FALSE(exact) << *exact << " s, yet it stopped at " << played << " s";
        return;
    }
    ASSERT_TRUE(exact) << "it played for " << played << " s";
    // The position is last told a few tenths before the end: at the last picture's start, with
    // the sound output's buffer still to play.
    EXPECT_NEAR(*exact, played, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Headers, LyingFile,
                         ::testing::Values("wolne-klatki.avi", "podwojna-dlugosc.avi",
                                           "maly-preroll.wma", "duzy-preroll.wma", "long-bity.avi",
                                           "niska-czestotliwosc.wav", "dlugi-naglowek.avi",
                                           "dlugi-naglowek.wma", "trzy-czwarte.webm"),
                         [](const auto& info) { return asTestName(info.param); });

} // namespace
