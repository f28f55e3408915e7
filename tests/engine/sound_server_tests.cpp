// The player's stream as a sound server sees it, on a PulseAudio server of the test's own: named
// after the player, with its icon, its volume and device kept under the player's own id and not
// under mpv's; and with no server at all, the player knows that it plays unheard.
#include "bench/support/SoundServer.h"
#include "engine/mpv/MpvPlayer.h"
#include "platform/AppIdentity.h"
#include "tests/support/EventLoop.h"
#include "tests/support/Fixtures.h"
#include "tests/support/NoticeLog.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <chrono>
#include <cstdlib>
#include <string>

using namespace std::chrono_literals;

namespace {

MpvPlayer::Options throughPulseAudio() {
    MpvPlayer::Options options;
    options.audioOutputs = "pulse,null";
    return options;
}

std::string quoted(const char* value) {
    return std::string(" = \"") + value + "\"";
}

TEST(SoundServer, TheStreamIsThePlayersWithItsNameIconAndId) {
    QTemporaryDir folder;
    const SoundServer server(folder.path().toStdString());
    NoticeLog log;
    MpvPlayer player(throughPulseAudio(), log.callback());
    player.load(fixture("long.mp3"));
    player.play();
    std::string streams;
    ASSERT_TRUE(EventLoop::runUntil(
        [&] {
            streams = SoundServer::streams();
            return streams.find("application.name") != std::string::npos;
        },
        20s))
        << streams;
    EXPECT_NE(streams.find("application.name" + quoted(AppIdentity::name)), std::string::npos)
        << streams;
    EXPECT_NE(streams.find("application.id" + quoted(AppIdentity::desktopId)), std::string::npos)
        << streams;
    EXPECT_NE(streams.find("icon_name" + quoted(AppIdentity::desktopId)), std::string::npos)
        << streams;
    EXPECT_EQ(streams.find("mpv"), std::string::npos) << streams;
    EXPECT_TRUE(EventLoop::runUntil([&] { return player.playing(); }, 20s));
    EXPECT_FALSE(player.unheard());
}

TEST(SoundServer, WithNoServerThePlayerKnowsItPlaysUnheard) {
    QTemporaryDir folder;
    setenv("PULSE_SERVER", ("unix:" + folder.filePath("nikt").toStdString()).c_str(), 1);
    NoticeLog log;
    MpvPlayer player(throughPulseAudio(), log.callback());
    player.load(fixture("long.mp3"));
    player.play();
    ASSERT_TRUE(EventLoop::runUntil([&] { return player.playing(); }, 20s));
    EXPECT_TRUE(player.unheard());
}

} // namespace
