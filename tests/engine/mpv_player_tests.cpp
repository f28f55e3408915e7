// The player under the engine, on real files with mpv's pcm and null outputs: where a seek made
// before the file is open lands, notices that call back into it, mpv ending by itself, and a
// medium that stands still while it plays.
#include "engine/mpv/MpvPlayer.h"
#include "platform/WinTypes.h"
#include "tests/support/DamagedMedia.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MediaBombs.h"
#include "tests/support/NoticeLog.h"
#include "tests/support/PcmCapture.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <thread>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

using Notices = std::vector<NoticeLog::Notice>;

// Waits, with a generous limit, until the condition holds.
bool eventually(const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + 20s;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return true;
}

TEST(PlayerBombs, FilesBuiltToExhaustTheReaderNeitherHoldNorBloatThePlayer) {
    QTemporaryDir dir;
    for (const MediaBombs::File& bomb : MediaBombs::files()) {
        const std::string path = dir.filePath(bomb.name).toStdString();
        std::ofstream(path, std::ios::binary) << bomb.bytes();
        // Tags that would hold libavformat for many seconds are refused before mpv opens the
        // file; a cover that decodes to 256 MB and a picture of 60 MB play.
        const unsigned end = bomb.kind == MediaBombs::Kind::ManyFrames
                                 ? unsigned{MCI_NOTIFY_FAILURE}
                                 : unsigned{MCI_NOTIFY_SUCCESSFUL};
        NoticeLog log;
        const ResidentGrowth growth;
        {
            MpvPlayer player({"null", 6s, {}}, log.callback());
            player.load(path);
            player.play();
            ASSERT_TRUE(log.waitFor(1)) << bomb.name;
            EXPECT_EQ(log.notices()[0], (NoticeLog::Notice{end, player.medium()})) << bomb.name;
            // The player goes on with the next file as usual.
            player.close();
            player.load(fixture("blip.wav"));
            player.play();
            ASSERT_TRUE(log.waitFor(2)) << bomb.name;
            EXPECT_EQ(log.notices()[1].first, unsigned{MCI_NOTIFY_SUCCESSFUL}) << bomb.name;
        } // and ends without waiting for anything still reading the file
        EXPECT_LT(growth.mostKiB(), 100 * 1024) << bomb.name << ": KiB more at the most";
    }
}

TEST(PlayerSeeks, ASeekBeforeTheFileIsOpenPlaysFromThere) {
    const std::function<void(MpvPlayer&)> starts[] = {
        [](MpvPlayer& p) { p.seek(4, true); },
        [](MpvPlayer& p) {
            p.seek(4, false);
            p.play();
        },
    };
    for (const auto& start : starts) {
        PcmCapture sound;
        NoticeLog log;
        {
            MpvPlayer player(sound.options(), log.callback());
            player.load(fixture("long.mp3"));
            start(player);
            ASSERT_TRUE(log.waitFor(1));
        }
        EXPECT_EQ(log.notices().front().first, unsigned{MCI_NOTIFY_SUCCESSFUL});
        sound.read();
        EXPECT_NEAR(sound.seconds(), 2, 0.1); // the last two of six seconds
    }
}

// The sound written so far, in seconds.
double heardSoFar(PcmCapture& sound) {
    sound.read();
    return sound.seconds();
}

TEST(PlayerClose, ClosingAPlayingMediumWaitsForNothingAndTheNextLoadReplacesIt) {
    PcmCapture sound;
    NoticeLog log;
    {
        MpvPlayer::Options options = sound.options();
        options.closeGrace = std::chrono::hours(1); // only the load may end the closed medium
        MpvPlayer player(options, log.callback());
        player.load(fixture("long.mp3")); // 330 Hz, six seconds
        player.play();
        ASSERT_TRUE(eventually([&] { return heardSoFar(sound) > 0.5; }));
        player.close();
        // close has returned, and mpv has not been told to stop: the file still sounds.
        const double atClose = heardSoFar(sound);
        ASSERT_TRUE(eventually([&] { return heardSoFar(sound) > atClose + 0.5; }));
        EXPECT_LT(heardSoFar(sound), 5);
        player.load(fixture("tone.wav")); // 440 Hz, two seconds
        player.play();
        ASSERT_TRUE(log.waitFor(1));
        // Only the medium that played to its end speaks; the closed one never does.
        EXPECT_EQ(log.notices(), (Notices{{MCI_NOTIFY_SUCCESSFUL, player.medium()}}));
    }
    EXPECT_EQ(log.notices().size(), 1u);
    sound.read();
    EXPECT_NEAR(sound.pitchAt(sound.seconds() - 1.2), 440, 10);
}

TEST(PlayerClose, AMediumClosedWithNothingAfterItStops) {
    PcmCapture sound;
    NoticeLog log;
    MpvPlayer player(sound.options(), log.callback());
    player.load(fixture("long.mp3"));
    player.play();
    ASSERT_TRUE(eventually([&] { return heardSoFar(sound) > 0.5; }));
    player.close();
    // Until the sound has stood still for a while; the file would go on for six seconds.
    ASSERT_TRUE(eventually([&] {
        const double before = heardSoFar(sound);
        std::this_thread::sleep_for(300ms);
        return heardSoFar(sound) == before;
    }));
    EXPECT_LT(sound.seconds(), 3);
    EXPECT_TRUE(log.notices().empty());
}

TEST(PlayerNotices, ANoticeMayCallBackIntoThePlayer) {
    NoticeLog log;
    MpvPlayer* self = nullptr;
    const auto callback = log.callback();
    MpvPlayer player({"null", 6s, {}}, [&](unsigned code, long medium) {
        self->position(); // takes the player's lock
        callback(code, medium);
    });
    self = &player;
    player.loadUnplayable();
    player.play(); // the failure, on this thread
    player.load(fixture("tone.wav"));
    player.play(); // the end, on the engine's thread
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.notices()[0].first, unsigned{MCI_NOTIFY_FAILURE});
    EXPECT_EQ(log.notices()[1], (NoticeLog::Notice{MCI_NOTIFY_SUCCESSFUL, player.medium()}));
}

TEST(PlayerLife, WhenMpvEndsByItselfTheEngineHasEnded) {
    NoticeLog log;
    // With idle=once mpv shuts down once its playlist has played.
    MpvPlayer player({"null", 6s, {{"idle", "once"}}}, log.callback());
    ASSERT_TRUE(player.load(fixture("tone.wav")));
    player.play();
    ASSERT_TRUE(log.waitFor(1));
    ASSERT_TRUE(eventually([&] { return !player.ready(); }));

    // Every call is harmless, and a medium asked to play fails instead of waiting for ever.
    EXPECT_FALSE(player.load(fixture("tone.wav")));
    const long refused = player.medium();
    player.setSuccessor(fixture("tone-660.wav"));
    player.seek(1, false);
    player.setVolume(50);
    EXPECT_EQ(player.position(), 0);
    player.play();
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.notices(),
              (Notices{{MCI_NOTIFY_SUCCESSFUL, refused - 1}, {MCI_NOTIFY_FAILURE, refused}}));
    player.close();
}

TEST(PlayerStalls, AMediumStandingStillWhilePlayingFails) {
    NoticeLog log;
    // An output that takes no sound: the position cannot move.
    MpvPlayer player({"null", 1s, {{"ao-null-speed", "0"}}}, log.callback());
    player.load(fixture("long.mp3"));
    player.play();
    ASSERT_TRUE(log.waitFor(1));
    EXPECT_EQ(log.notices(), (Notices{{MCI_NOTIFY_FAILURE, player.medium()}}));
    EXPECT_EQ(player.position(), 0);
    player.play(); // a failed medium fails again rather than stand still again
    ASSERT_TRUE(log.waitFor(2));
    EXPECT_EQ(log.notices()[1].first, unsigned{MCI_NOTIFY_FAILURE});
}

TEST(PlayerStalls, AMediumStandingStillWhilePausedDoesNotFail) {
    NoticeLog log;
    MpvPlayer player({"null", 1s, {{"ao-null-speed", "0"}}}, log.callback());
    player.load(fixture("long.mp3"));
    player.play();
    player.pause();
    EXPECT_FALSE(log.waitFor(1, 3s));
    player.seek(2, false); // a paused seek does not start the clock either
    EXPECT_FALSE(log.waitFor(1, 3s));
}

TEST(PlayerStalls, SoundFollowedByGibibytesOfZerosEndsNormally) {
    // After its sound mpv reads through the zeros for sync and the position stands at the end
    // meanwhile; what was there to hear has all been heard. The zeros take no disk space.
    const std::filesystem::path dir = std::filesystem::path(::testing::TempDir()) / "zeros-mp3";
    std::filesystem::create_directories(dir);
    const std::filesystem::path path = dir / "zera.mp3";
    std::filesystem::copy_file(fixture("tone.mp3"), path,
                               std::filesystem::copy_options::overwrite_existing);
    ASSERT_EQ(::truncate(path.c_str(), static_cast<off_t>(std::filesystem::file_size(path) +
                                                          (std::uintmax_t{2} << 30))),
              0);
    NoticeLog log;
    MpvPlayer player({"null", 1s, {}}, log.callback());
    player.load(path.string());
    player.play();
    ASSERT_TRUE(log.waitFor(1, 120s));
    EXPECT_EQ(log.notices(), (Notices{{MCI_NOTIFY_SUCCESSFUL, player.medium()}}));
    player.close();
    std::filesystem::remove_all(dir);
}

} // namespace
