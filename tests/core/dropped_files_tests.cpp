// What a drop of folders, playlist files and other paths comes to: media files of folder trees
// in path order with the walk bounded, playlists read in the drop's order, and a count of what
// was left out; sorted in the background, drops reaching the list in the order they were made.
#include "core/DroppedFiles.h"
#include "core/PlayerCore.h"
#include "files/FolderWalk.h"
#include "tests/support/EventLoop.h"
#include "text/MediaKinds.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>

#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using Strings = std::vector<std::string>;

class DropOnDisk : public ::testing::Test {
protected:
    std::string path(const std::string& name) const { return (root_ / name).string(); }
    // Makes the parent folders too, so a test can name a nested file directly. The temporary
    // stream closes at the end of its statement, so the text is written before the path is
    // returned.
    std::string touch(const std::string& name, const std::string& text = {}) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream(root_ / name) << text;
        return path(name);
    }
    std::string folder(const std::string& name) {
        fs::create_directories(root_ / name);
        return path(name);
    }

    // Must stay declared before root_, whose initializer reads its path. The folder is deleted
    // along with the fixture.
    QTemporaryDir dir_;
    fs::path root_{dir_.path().toStdString()};
};

// Joins the parts' media in part order, which hides where one part ends and the next begins; tests
// that care about the batches check parts themselves. Entries read from a playlist are not
// included.
Strings mediaOf(const DroppedFiles::Sorted& sorted) {
    Strings all;
    for (const DroppedFiles::Part& part : sorted.parts)
        all.insert(all.end(), part.media.begin(), part.media.end());
    return all;
}

TEST_F(DropOnDisk, AFolderGivesItsMediaFilesAndThoseOfItsSubfoldersInPathOrder) {
    // Created out of path order and with mixed-case extensions, so the expected order can come
    // only from the sorting, and the extensions must match in either case.
    touch("album/02 b.FLAC");
    touch("album/01 a.mp3");
    touch("album/cd2/01 c.Opus");
    touch("album/cd1/01 d.ogg");
    touch("album/okladka.jpg");
    touch("album/opis.txt");
    folder("album/pusty");
    const DroppedFiles::Sorted sorted = DroppedFiles::sort({path("album")});
    EXPECT_EQ(mediaOf(sorted), (Strings{path("album/01 a.mp3"), path("album/02 b.FLAC"),
                                        path("album/cd1/01 d.ogg"), path("album/cd2/01 c.Opus")}));
    ASSERT_EQ(sorted.parts.size(), 1u); // one batch
    // What a folder holds besides media (covers, notes) is what the user meant to leave out.
    EXPECT_FALSE(sorted.leftOut.any());
}

TEST_F(DropOnDisk, LinksBackUpTheTreeAndTwiceToOneFolderAreWalkedOnce) {
    touch("a/piosenka.mp3");
    touch("inne/film.mkv");
    // petla leads back to the folder being walked, while x1 and x2 both lead to inne. The film is
    // therefore expected once, under x1, the first of the two in path order, and by the link's
    // path rather than the target's.
    fs::create_directory_symlink(root_ / "a", root_ / "a/petla");
    fs::create_directory_symlink(root_ / "inne", root_ / "a/x1");
    fs::create_directory_symlink(root_ / "inne", root_ / "a/x2");
    const DroppedFiles::Sorted sorted = DroppedFiles::sort({path("a")});
    EXPECT_EQ(mediaOf(sorted), (Strings{path("a/piosenka.mp3"), path("a/x1/film.mkv")}));
    EXPECT_FALSE(sorted.leftOut.any());
}

TEST_F(DropOnDisk, AWalkTooDeepStopsAndSaysSoKeepingWhatItFound) {
    std::string deep = "d";
    // Appends deepest + 2 levels below the first "d": were deepest 3, i would run from 0 to 4 and
    // add five. The deep file thus lies beyond the bound, while plytko.mp3 at the top is still
    // found.
    for (int i = 0; i <= FolderWalk::deepest + 1; ++i)
        deep += "/d";
    touch("d/plytko.mp3");
    touch(deep + "/gleboko.mp3");
    const DroppedFiles::Sorted sorted = DroppedFiles::sort({path("d")});
    EXPECT_EQ(mediaOf(sorted), Strings{path("d/plytko.mp3")});
    EXPECT_TRUE(sorted.leftOut.cutShort);
}

TEST_F(DropOnDisk, PlaylistsAreReadInTheDropsOrderAndTheRestIsCounted) {
    const std::string song = touch("a.mp3");
    const std::string list = touch("lista.M3U", song + "\nhttp://example.com/x.mp3\n");
    const std::string other = touch("muzyka/b.wv");
    const std::string big = touch("duza.pls");
    // Grows the empty file to one byte over the limit without writing any data, so its size alone
    // makes it a doubtful playlist.
    ASSERT_EQ(::truncate(big.c_str(), MediaKinds::playlistReadUnseen + 1), 0);
    // The link's target does not exist, so zerwane is counted as unreadable, together with nie-ma.
    fs::create_symlink(root_ / "nic", root_ / "zerwane");
    const DroppedFiles::Sorted sorted =
        DroppedFiles::sort({path("muzyka"), touch("notatki.txt"), list, path("nie-ma"),
                            path("zerwane"), big, touch("obraz.png"), path("muzyka")});
    // The playlist stands between the two mentions of muzyka, so the media cannot merge into one
    // batch. The folder is given twice and yields its file twice: walking a folder once holds
    // within one dropped path, not across the drop.
    ASSERT_EQ(sorted.parts.size(), 3u);
    EXPECT_EQ(sorted.parts[0].media, Strings{other});
    ASSERT_TRUE(sorted.parts[1].isPlaylist);
    ASSERT_EQ(sorted.parts[1].contents.entries.size(), 1u);
    EXPECT_EQ(sorted.parts[1].contents.entries[0].path, song);
    EXPECT_EQ(sorted.parts[1].report.path, list);
    EXPECT_EQ(sorted.parts[1].report.skippedUrls, 1u); // told as "Otwórz Playliste" tells it
    EXPECT_EQ(sorted.parts[2].media, Strings{other});
    EXPECT_EQ(sorted.leftOut.notMedia, 2u);
    EXPECT_EQ(sorted.leftOut.unreadable, 2u);
    EXPECT_EQ(sorted.leftOut.doubtfulPlaylists, 1u);
    EXPECT_FALSE(sorted.leftOut.cutShort);
}

// The core: media files of a drop at once, the rest when sorted, drops in their order.
class CoreDrop : public DropOnDisk {
protected:
    Strings entries() const {
        Strings all;
        for (int i = 0; i < core_.playlist.size(); ++i)
            all.push_back(core_.playlist.at(i));
        return all;
    }
    // QCoreApplication keeps references to argc and argv, so these members are declared before it
    // and outlive it. The core comes last and is destroyed first, while the application and the
    // base fixture's folder still exist.
    int argc_ = 1;
    char name_[8] = "testy";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
    // Gives each file a known length of 1, so the empty files made by touch need no real audio in
    // them.
    PlayerCore core_{[](const std::string& path) {
        return Playlist::Length{path, LengthState::Known, 1};
    }};
};

TEST_F(CoreDrop, MediaFilesComeAtOnceAndFoldersAndPlaylistsFollowInTheirOrder) {
    const std::string first = touch("a.mp3");
    // The listed file is never created: a playlist's entry reaches the list whether or not it is
    // on the disk.
    const std::string list = touch("lista.m3u", path("z listy.wav") + "\n");
    touch("album/2.aiff");
    touch("album/1.MKA");
    core_.addDrop({path("album"), first, list});
    // The event loop has not run yet, so only the plain media file is in, although the folder was
    // named before it.
    EXPECT_EQ(entries(), Strings{first});
    // Made before the first drop's results are delivered, so its files must wait behind that
    // drop's playlist entry. The same album dropped again is added again.
    core_.addDrop({path("album")});
    ASSERT_TRUE(EventLoop::runUntil([&] { return !core_.drops.busy(); }, 30s));
    EXPECT_EQ(entries(), (Strings{first, path("album/1.MKA"), path("album/2.aiff"),
                                  path("z listy.wav"), path("album/1.MKA"), path("album/2.aiff")}));
}

} // namespace
