// Files given while playlist files are still being read go in after those files' entries, in
// the order the user gave everything.
#include "core/PlayerCore.h"
#include "engine/fake/RecordingEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestCoreApplication.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fstream>

namespace {

using Strings = std::vector<std::string>;

class DropDuringLoad : public ::testing::Test {
protected:
    void SetUp() override { RecordingEngine::reset(); }

    std::string playlistOf(const char* fileName, const Strings& paths) const {
        const std::string file = folder_.filePath(QString::fromUtf8(fileName)).toStdString();
        std::ofstream out(file, std::ios::binary);
        for (const std::string& path : paths)
            out << path << "\r\n";
        return file;
    }
    void waitForLoads() {
        EXPECT_TRUE(EventLoop::runUntil([this] { return !core.playlistFiles.busy(); },
                                        std::chrono::seconds(30)));
        EventLoop::deliverPosted();
    }

    TestCoreApplication application;
    QTemporaryDir folder_;
    PlayerCore core{[](const std::string& path) {
        return Playlist::Length{path, LengthState::Known, 1};
    }};
};

TEST_F(DropDuringLoad, FilesDroppedWhileAPlaylistIsReadFollowItsEntriesInOrder) {
    core.addMediaFiles({"/m/przed.mp3"});
    const std::string first = playlistOf("pierwsza.pls", {"/m/a.mp3", "/m/b.mp3"});
    const std::string second = playlistOf("druga.pls", {"/m/c.mp3"});
    // Nothing read comes back before the event loop runs: each drop lands mid-read.
    core.playlistFiles.load(first);
    EXPECT_EQ(core.addMediaFiles({"/m/x.mp3"}), -1);
    core.playlistFiles.load(second);
    EXPECT_EQ(core.addMediaFiles({"/m/y.mp3", "/m/z.wav"}), -1);
    waitForLoads();
    EXPECT_EQ(core.playlist.paths(), (Strings{"/m/przed.mp3", "/m/a.mp3", "/m/b.mp3", "/m/x.mp3",
                                              "/m/c.mp3", "/m/y.mp3", "/m/z.wav"}));
    // Once the reads are in, a drop goes in at once.
    EXPECT_EQ(core.addMediaFiles({"/m/po.mp3"}), 7);
}

TEST_F(DropDuringLoad, AFailedReadStillLetsTheFilesBehindItIn) {
    core.playlistFiles.load(folder_.filePath("nie-ma.pls").toStdString());
    core.addMediaFiles({"/m/x.mp3"});
    waitForLoads();
    EXPECT_EQ(core.playlist.paths(), Strings{"/m/x.mp3"});
}

} // namespace
