// "Usuń brakujące pliki" looks at the disk when it is asked, off the list's thread: files moved
// away while the player runs go too, files that came back stay and are read again. An entry the
// user chooses whose file is gone plays nothing in its place and says so.
#include "core/EditHistory.h"
#include "core/MissingFiles.h"
#include "core/Player.h"
#include "core/PlayerState.h"
#include "core/Playlist.h"
#include "engine/fake/RecordingEngine.h"
#include "tests/support/EventLoop.h"
#include "tests/support/TestCoreApplication.h"
#include "tests/support/TestFolder.h"

#include <gtest/gtest.h>

#include <cstdio>

using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;

class Missing : public ::testing::Test {
protected:
    Missing() {
        RecordingEngine::reset();
        stan = StanNicNieOtwarto;
        indeks = 0;
        for (const char* name : {"a.mp3", "b.mp3", "c.mp3", "d.mp3"})
            folder.write(name, "x");
        QObject::connect(&missing, &MissingFiles::removed, [this](int count) { told = count; });
    }
    std::string path(const char* name) const { return folder.path(name); }
    bool removalCameIn() {
        return EventLoop::runUntil([this] { return told >= 0; }, 30s);
    }

    TestCoreApplication application;
    TestFolder folder;
    Playlist playlist;
    Player player{playlist};
    EditHistory history{player};
    MissingFiles missing{playlist, history};
    int told = -1;
};

TEST_F(Missing, FilesMovedAwayWhileThePlayerRunsAreRemovedAndThoseBackStay) {
    playlist.append(Strings{path("a.mp3"), path("b.mp3"), path("c.mp3"), path("a.mp3"),
                            path("d.mp3"), path("e.mp3")});
    // As read when they went in: e.mp3 was missing then, d.mp3 too but is there now.
    playlist.takeLengthRequests();
    playlist.setLengths({{path("a.mp3"), LengthState::Known, 10},
                         {path("b.mp3"), LengthState::Known, 20},
                         {path("c.mp3"), LengthState::Known, 30},
                         {path("d.mp3"), LengthState::Missing, 0},
                         {path("e.mp3"), LengthState::Missing, 0}});
    // Two files moved away after they were read.
    ASSERT_EQ(std::rename(path("a.mp3").c_str(), folder.path("a2.mp3").c_str()), 0);
    ASSERT_EQ(std::remove(path("c.mp3").c_str()), 0);

    missing.remove();
    EXPECT_TRUE(missing.busy());
    ASSERT_TRUE(removalCameIn());
    EXPECT_EQ(told, 4); // a.mp3 twice, c.mp3, e.mp3
    EXPECT_EQ(playlist.paths(), (Strings{path("b.mp3"), path("d.mp3")}));
    EXPECT_EQ(playlist.total(), 20);
    EXPECT_EQ(playlist.file(1).state, LengthState::Reading); // to be read again
    EXPECT_EQ(playlist.takeLengthRequests(), Strings{path("d.mp3")});

    // One step to undo, which brings them back as they were last seen.
    history.undo();
    EXPECT_EQ(playlist.size(), 6);
    EXPECT_EQ(playlist.file(0).state, LengthState::Missing);
}

TEST_F(Missing, AChosenEntryWhoseFileIsGoneSaysSoAndNothingElsePlays) {
    playlist.append(Strings{path("a.mp3"), folder.path("gone.mp3"), path("b.mp3")});
    playlist.takeLengthRequests();
    playlist.setLengths({{path("a.mp3"), LengthState::Known, 10},
                         {folder.path("gone.mp3"), LengthState::Missing, 0},
                         {path("b.mp3"), LengthState::Known, 20}});
    std::vector<std::string> said;
    QObject::connect(&player, &Player::chosenFileMissing,
                     [&](const std::string& gone) { said.push_back(gone); });
    player.playEntry(0);
    player.onPlaybackShown();
    RecordingEngine::clearCalls();

    player.playEntry(1); // Enter on a filter that shows only the missing entry
    EXPECT_EQ(said, Strings{folder.path("gone.mp3")});
    EXPECT_TRUE(RecordingEngine::calls().empty())
        << testing::PrintToString(RecordingEngine::callTexts());
    EXPECT_EQ(player.playingEntry(), 0);
    EXPECT_TRUE(player.isPlaying());

    // Back on the disk, it plays.
    folder.write("gone.mp3", "x");
    player.playEntry(1);
    EXPECT_EQ(said.size(), 1u);
    EXPECT_EQ(player.playingEntry(), 1);
}

} // namespace
