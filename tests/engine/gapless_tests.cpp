// One file following another without a gap: the player queues the successor in mpv's playlist,
// gives the ended file its one notice, and takes the successor over as it plays when the usual
// "Zamknij; Laduj; Play" asks for it. The sound is caught with mpv's pcm output, which opens
// its file afresh (emptying it) whenever mpv reopens the output.
#include "engine/mpv/MpvPlayer.h"
#include "platform/WinTypes.h"
#include "tests/support/Fixtures.h"
#include "tests/support/NoticeLog.h"
#include "tests/support/PcmCapture.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <memory>
#include <thread>

using namespace std::chrono_literals;

namespace {

using Notices = std::vector<NoticeLog::Notice>;
constexpr NoticeLog::Notice played(long medium) {
    return {MCI_NOTIFY_SUCCESSFUL, medium};
}

class Gapless : public ::testing::Test {
protected:
    void SetUp() override {
        player = std::make_unique<MpvPlayer>(sound.options(), log.callback());
        ASSERT_TRUE(player->ready());
    }

    // Loads and plays the file as the current medium; gives its number.
    long start(const std::string& name) {
        player->load(fixture(name));
        player->play();
        return player->medium();
    }
    // What the player's user does on an end notice: the next file, as the usual way has it.
    long goOnTo(const std::string& name) {
        player->close();
        return start(name);
    }
    // Ends the player and reads what it played.
    void finish() {
        player.reset();
        sound.read();
    }

    PcmCapture sound;
    NoticeLog log;
    std::unique_ptr<MpvPlayer> player;
};

TEST_F(Gapless, EachSuccessorFollowsWithoutAGapAndIsTakenOverAsItPlays) {
    const long first = start("tone.wav");
    player->setSuccessor(fixture("tone-660.wav"));
    ASSERT_TRUE(log.waitFor(1));
    const long second = goOnTo("tone-660.wav");
    player->setSuccessor(fixture("tone-48k.wav")); // another sample rate follows as well
    ASSERT_TRUE(log.waitFor(2));
    const long third = goOnTo("tone-48k.wav");
    ASSERT_TRUE(log.waitFor(3));
    EXPECT_FALSE(log.waitFor(4, 1s));
    finish();

    EXPECT_EQ(log.notices(), (Notices{played(first), played(second), played(third)}));
    EXPECT_LT(first, second);
    EXPECT_LT(second, third);
    // One run of sound, none of it twice: no file restarted, the output never reopened.
    EXPECT_NEAR(sound.seconds(), 6, 0.1);
    EXPECT_LT(sound.longestSilence(), 0.001);
    EXPECT_NEAR(sound.pitchAt(0.5), 440, 5);
    EXPECT_NEAR(sound.pitchAt(2.5), 660, 5);
    EXPECT_NEAR(sound.pitchAt(4.5), 550, 5);
}

TEST_F(Gapless, TheSuccessorFollowsAnEndReachedBySeekingAndPlayingOn) {
    player->load(fixture("long.mp3"));
    player->setSuccessor(fixture("long.mp3"));
    player->seek(5, true);
    ASSERT_TRUE(log.waitFor(1));
    goOnTo("long.mp3");
    ASSERT_TRUE(log.waitFor(2));
    finish();
    EXPECT_NEAR(sound.seconds(), 7, 0.15); // the last second, then all six
}

TEST_F(Gapless, AReplacedOrWithdrawnSuccessorIsNotPlayed) {
    const long first = start("tone.wav");
    player->setSuccessor(fixture("tone-660.wav"));
    player->setSuccessor(fixture("tone-880.wav")); // replaces it
    ASSERT_TRUE(log.waitFor(1));
    const long second = goOnTo("tone-880.wav");
    player->setSuccessor(fixture("tone-660.wav"));
    player->setSuccessor(std::nullopt); // withdraws it: the end of the list
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_FALSE(log.waitFor(3, 1s));
    EXPECT_EQ(player->position(), 0);
    finish();

    EXPECT_EQ(log.notices(), (Notices{played(first), played(second)}));
    EXPECT_NEAR(sound.seconds(), 4, 0.1);
    EXPECT_NEAR(sound.pitchAt(0.5), 440, 5);
    EXPECT_NEAR(sound.pitchAt(2.5), 880, 5);
}

TEST_F(Gapless, ASuccessorNotTakenOverIsStopped) {
    const std::function<void(MpvPlayer&)> otherCalls[] = {
        [](MpvPlayer& p) { p.close(); },
        [](MpvPlayer& p) { p.play(); }, // nothing loaded: does nothing but stop it
        [](MpvPlayer& p) { p.seek(1, false); },
        [](MpvPlayer& p) { p.setSuccessor(fixture("tone-880.wav")); },
    };
    for (const auto& otherCall : otherCalls) {
        PcmCapture ownSound;
        NoticeLog ownLog;
        {
            MpvPlayer own(ownSound.options(), ownLog.callback());
            own.load(fixture("tone.wav"));
            own.setSuccessor(fixture("long.mp3"));
            own.play();
            ASSERT_TRUE(ownLog.waitFor(1));
            own.close();
            otherCall(own);
            // Time for a second or more of the successor, were it playing: mpv fills its buffer
            // for about a second and a half before the sound comes out.
            std::this_thread::sleep_for(3s);
            EXPECT_EQ(own.position(), 0);
        }
        EXPECT_EQ(ownLog.notices().size(), 1u);
        ownSound.read();
        EXPECT_LT(ownSound.seconds(), 2.5);
    }
}

TEST_F(Gapless, ASuccessorThatCannotFollowWithoutReopeningTheOutputPlaysTheUsualWay) {
    const std::pair<const char*, unsigned> cases[] = {
        {"clip.avi", MCI_NOTIFY_SUCCESSFUL}, // moving pictures
        {"text.mp3", MCI_NOTIFY_FAILURE},    // no media at all
    };
    for (const auto& [name, end] : cases) {
        PcmCapture ownSound;
        NoticeLog ownLog;
        {
            MpvPlayer own(ownSound.options(), ownLog.callback());
            own.load(fixture("tone.wav"));
            own.setSuccessor(fixture(name));
            own.play();
            ASSERT_TRUE(ownLog.waitFor(1)) << name;
            own.close();
            own.load(fixture(name));
            own.play();
            ASSERT_TRUE(ownLog.waitFor(2)) << name;
            EXPECT_EQ(ownLog.notices()[0].first, unsigned{MCI_NOTIFY_SUCCESSFUL}) << name;
            EXPECT_EQ(ownLog.notices()[1], (NoticeLog::Notice{end, own.medium()})) << name;
        }
        ownSound.read();
        // The output was reopened for the second file, which then played whole.
        if (end == MCI_NOTIFY_SUCCESSFUL) {
            EXPECT_NEAR(ownSound.seconds(), 2, 0.1) << name;
        }
    }
}

TEST_F(Gapless, ASuccessorThatVanishedBeforeItsTurnFailsTheUsualWay) {
    QTemporaryDir dir;
    const std::string copy = dir.filePath("nastepny.wav").toStdString();
    std::filesystem::copy_file(fixture("tone-660.wav"), copy);
    const long first = start("tone.wav");
    player->setSuccessor(copy);
    std::filesystem::remove(copy);
    ASSERT_TRUE(log.waitFor(1));
    player->close();
    player->load(copy);
    player->play();
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.notices(), (Notices{played(first), {MCI_NOTIFY_FAILURE, player->medium()}}));
}

} // namespace
