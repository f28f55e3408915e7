// Files asked for from outside the windows: a playlist file among them is read in the background,
// and the window goes on while it is read.
#include "core/PlayerCore.h"
#include "engine/fake/RecordingEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/ReadGate.h"
#include "tests/support/TestCoreApplication.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include <fstream>

namespace {

using Strings = std::vector<std::string>;
using namespace std::chrono_literals;

// Drives core.requests on a real PlayerCore whose length reader is a stub and whose playlist reads
// pass through a gate, so that a test decides when a background read may go on. The tests write
// playlists into a temporary folder, call open(), run the event loop until a condition holds, then
// look at the list's paths and the playing entry. Failures known at once come back from open();
// later ones arrive by the reported signal and gather in one vector. A test has to open the gate
// before it waits for entries that come after a playlist read.
class FileRequestsTest : public ::testing::Test {
protected:
    void SetUp() override { RecordingEngine::reset(); }
    // A test that stops at a failed assertion can leave a read waiting at the gate. Opening it
    // here, before the members are destroyed, lets that read go on.
    void TearDown() override { gate.open(); }

    std::string file(const char* fileName) const {
        return folder_.filePath(QString::fromUtf8(fileName)).toStdString();
    }
    // The stream closes as the function returns, so the caller gets a path whose bytes are already
    // written. No paths give an empty file, not a missing one.
    std::string playlistOf(const char* fileName, const Strings& paths) const {
        std::ofstream out(file(fileName), std::ios::binary);
        for (const std::string& path : paths)
            out << path << "\r\n";
        return file(fileName);
    }
    bool waitFor(const std::function<bool()>& condition) {
        return EventLoop::runUntil(condition, 30s);
    }
    // What the requests told later, one report each.
    Strings reported;

    TestCoreApplication application;
    QTemporaryDir folder_;
    // Declared before the core, which takes its read function from it, and so destroyed after it.
    ReadGate gate;
    PlayerCore core{[](const std::string& path) {
                        return Playlist::Length{path, LengthState::Known, 1};
                    },
                    gate.playlistRead()};
    QMetaObject::Connection told =
        QObject::connect(&core.requests, &FileRequests::reported, &core.requests,
                         [this](const PlaylistReport& report) { reported.push_back(report.path); });
};

TEST_F(FileRequestsTest, TheCallReturnsWhileTheReadIsHeldAndTheFirstEntryPlaysWhenItComes) {
    const std::string list = playlistOf("lista.m3u", {"/m/a.mp3", "/m/b.mp3"});
    EXPECT_TRUE(core.requests.open({list, "/m/po.mp3"}, false).empty());
    ASSERT_TRUE(waitFor([this] { return gate.held() == 1; }));
    // The event loop runs on while the read waits at the gate.
    bool ticked = false;
    QTimer::singleShot(0, [&ticked] { ticked = true; });
    EXPECT_TRUE(waitFor([&ticked] { return ticked; }));
    // The media file needs no read, yet it waits behind the playlist named before it; otherwise it
    // would come first in the list.
    EXPECT_EQ(core.playlist.size(), 0);
    EXPECT_EQ(core.player.playingEntry(), -1);

    gate.open();
    ASSERT_TRUE(waitFor([this] { return core.playlist.size() == 3; }));
    EXPECT_EQ(core.playlist.paths(), (Strings{"/m/a.mp3", "/m/b.mp3", "/m/po.mp3"}));
    EXPECT_EQ(core.player.playingEntry(), 0);
    EXPECT_TRUE(reported.empty());
}

TEST_F(FileRequestsTest, WhatPlaysIsTheRequestsFirstEntryInTheOrderGiven) {
    gate.open();
    const std::string empty = playlistOf("pusta.pls", {});
    const std::string list = playlistOf("lista.pls", {"/m/c.mp3"});
    struct Case {
        const char* what;
        Strings paths;
        bool enqueue;
        int playing; // -1: nothing
    };
    // Each case after the one before it, on a list that already holds an entry.
    const Case cases[] = {
        {"media first", {"/m/x.mp3", list}, false, 1},
        {"playlist first", {list, "/m/y.mp3"}, false, 3},
        {"an empty playlist first", {empty, "/m/z.mp3", list}, false, 5},
        {"only enqueued", {list, "/m/q.mp3"}, true, 5},
    };
    core.addMediaFiles({"/m/przed.mp3"});
    // Each request adds two entries, so its first lands at the old size: 1, then 3, then 5. In the
    // third case the empty playlist gives nothing and z.mp3 becomes the first. Enqueuing leaves 5
    // playing.
    for (const Case& c : cases) {
        const int before = core.playlist.size();
        core.requests.open(c.paths, c.enqueue);
        ASSERT_TRUE(waitFor([&] { return !core.playlistFiles.busy(); })) << c.what;
        EventLoop::deliverPosted();
        EXPECT_EQ(core.playlist.size(), before + 2) << c.what;
        EXPECT_EQ(core.player.playingEntry(), c.playing) << c.what;
    }
    EXPECT_EQ(core.playlist.paths(),
              (Strings{"/m/przed.mp3", "/m/x.mp3", "/m/c.mp3", "/m/c.mp3", "/m/y.mp3", "/m/z.mp3",
                       "/m/c.mp3", "/m/c.mp3", "/m/q.mp3"}));
}

TEST_F(FileRequestsTest, WhatCanBeToldAtOnceIsToldAtOnceAndAFailedReadLater) {
    const std::string vanishing = playlistOf("znika.pls", {"/m/a.mp3"});
    const Strings told = [&] {
        Strings paths;
        for (const PlaylistReport& report :
             core.requests.open({file("nie-ma.pls"), vanishing, "/m/b.mp3"}, false))
            paths.push_back(report.path);
        return paths;
    }();
    EXPECT_EQ(told, Strings{file("nie-ma.pls")});
    // Gone between the look and the read: the read fails and says so, the rest still goes in.
    ASSERT_EQ(std::remove(vanishing.c_str()), 0);
    // The gate stayed shut until the file was removed, so the read cannot have got there first.
    gate.open();
    ASSERT_TRUE(waitFor([this] { return core.playlist.size() == 1; }));
    EXPECT_EQ(reported, Strings{vanishing});
    EXPECT_EQ(core.playlist.paths(), Strings{"/m/b.mp3"});
    EXPECT_EQ(core.player.playingEntry(), 0);
}

TEST_F(FileRequestsTest, AFolderIsWalkedAsADropWalksItInItsPlaceInTheRequest) {
    gate.open();
    ASSERT_TRUE(QDir(folder_.path()).mkpath(QStringLiteral("album/cd2")));
    for (const char* name :
         {"album/02.mp3", "album/01.mp3", "album/cd2/01.ogg", "album/okładka.jpg"})
        std::ofstream(file(name)) << "x";
    EXPECT_TRUE(core.requests.open({"/m/przed.mp3", file("album"), "/m/po.mp3"}, true).empty());
    ASSERT_TRUE(waitFor([this] { return core.playlist.size() == 5; }));
    EXPECT_EQ(core.playlist.paths(),
              (Strings{"/m/przed.mp3", file("album/01.mp3"), file("album/02.mp3"),
                       file("album/cd2/01.ogg"), "/m/po.mp3"}));
    EXPECT_TRUE(reported.empty());

    // Its first file plays when the folder comes first.
    core.requests.open({file("album/cd2")}, false);
    // The first request filled entries 0 to 4, so the folder's one file is entry 5.
    ASSERT_TRUE(waitFor([this] { return core.player.playingEntry() == 5; }));
    EXPECT_EQ(core.playlist.last(), file("album/cd2/01.ogg"));
}

} // namespace
