// Which dropped paths are media files to add: names by their extension, then anything at the
// path that is not a regular file left out, whether the folder's listing or a look at each path
// tells it.
#include "core/PlayerCore.h"
#include "files/MediaFile.h"
#include "files/RegularFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// A folder holding `plain` ordinary MP3 files and one of each other kind of thing named like
// one.
class DropFolder {
public:
    explicit DropFolder(int plain) : root_(dir_.path().toStdString()) {
        for (int i = 0; i < plain; ++i)
            touch("utwor-" + std::to_string(i) + ".mp3");
        touch("cel.mp3");
        fs::create_directory(root_ / "katalog.mp3");
        mkfifo((root_ / "potok.mp3").c_str(), 0600);
        fs::create_symlink(root_ / "cel.mp3", root_ / "dowiazanie.mp3");
        fs::create_directory_symlink(root_ / "katalog.mp3", root_ / "do-katalogu.mp3");
        fs::create_symlink(root_ / "nic", root_ / "zerwane.mp3");
    }

    std::string path(const std::string& name) const { return (root_ / name).string(); }

    // Every file in the folder and one that is not there, a regular file first.
    Strings dropped(int plain) const {
        Strings paths;
        for (const char* name : {"cel.mp3", "katalog.mp3", "potok.mp3", "dowiazanie.mp3",
                                 "do-katalogu.mp3", "zerwane.mp3", "nie-ma.mp3"})
            paths.push_back(path(name));
        for (int i = 0; i < plain; ++i)
            paths.push_back(path("utwor-" + std::to_string(i) + ".mp3"));
        return paths;
    }

private:
    void touch(const std::string& name) { std::ofstream(root_ / name) << "ID3"; }

    QTemporaryDir dir_;
    fs::path root_;
};

TEST(RegularFiles, WhatIsNotARegularFileIsToldByTheListingAsByALookAtEachPath) {
    // Few paths in a folder are looked at one by one, many through the folder's listing.
    for (const int plain : {3, static_cast<int>(RegularFiles::listingFrom) + 10}) {
        const DropFolder folder(plain);
        const Strings paths = folder.dropped(plain);
        const std::vector<bool> marks = RegularFiles::notRegular(paths);
        ASSERT_EQ(marks.size(), paths.size());
        const std::vector<bool> kinds = {false, true, true, false, true, false, false};
        for (std::size_t i = 0; i < paths.size(); ++i)
            EXPECT_EQ(marks[i], i < kinds.size() && kinds[i]) << plain << " " << paths[i];
    }
}

TEST(RegularFiles, ADropAddsEveryPathWholeAndInOrderButWhatIsNoFile) {
    constexpr int plain = 100;
    const DropFolder folder(plain);
    Strings paths = folder.dropped(plain);
    paths.insert(paths.begin() + 3, folder.path("okladka.jpg"));
    PlayerCore core([](const std::string& path) {
        return Playlist::Length{path, LengthState::Known, 1};
    });
    EXPECT_EQ(core.addMediaFiles(paths), 0);

    Strings expected = {folder.path("cel.mp3"), folder.path("dowiazanie.mp3"),
                        folder.path("zerwane.mp3"), folder.path("nie-ma.mp3")};
    for (int i = 0; i < plain; ++i)
        expected.push_back(folder.path("utwor-" + std::to_string(i) + ".mp3"));
    EXPECT_EQ(core.playlist.paths(), expected);
    EXPECT_EQ(core.addMediaFiles({folder.path("katalog.mp3"), folder.path("potok.mp3")}), -1);
}

// Files of the kernel's trees may look regular (/proc/self/mem does) and reading them is never
// playing music; nor is it through a link, or a path that only spells its way there.
class KernelFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        std::ofstream(path("utwor.mp3")) << "ID3";
        fs::create_symlink("/proc/self/mem", path("pamiec.mp3"));
        fs::create_directory_symlink("/proc/self", path("proces"));
        fs::create_symlink("/dev/zero", path("zera.mp3"));
    }
    std::string path(const std::string& name) const {
        return dir.path().toStdString() + "/" + name;
    }

    QTemporaryDir dir;
};

TEST_F(KernelFiles, AreNoMediaFilesHoweverTheyAreReachedAndAreNeverOpened) {
    using Kind = MediaFile::Kind;
    struct Case {
        std::string path;
        Kind kind;
    };
    const Case cases[] = {
        {path("utwor.mp3"), Kind::Media},
        {path(""), Kind::Folder},
        {path("nie-ma.mp3"), Kind::Missing},
        {"/proc/self/mem", Kind::System},
        {"/proc/self/status", Kind::System},
        {"/dev/zero", Kind::System},
        {"/dev/null", Kind::System},
        {path("pamiec.mp3"), Kind::System},
        {path("proces/status"), Kind::System},
        {path("zera.mp3"), Kind::System},
        {path("../../../../../../../../../proc/self/mem"), Kind::System},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MediaFile::look(c.path).kind, c.kind) << c.path;
        struct stat info {};
        const int fd = MediaFile::openForReading(c.path, info);
        EXPECT_EQ(fd >= 0, c.kind == Kind::Media) << c.path;
        if (fd >= 0) {
            EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0) << "a player it starts gets none";
            EXPECT_TRUE(S_ISREG(info.st_mode));
            ::close(fd);
        }
    }
    EXPECT_EQ(MediaFile::look(path("nie-ma.mp3")).error, ENOENT);
}

TEST(KernelTrees, AreToldApartByWholeFolderNames) {
    for (const char* inside :
         {"/proc", "/proc/1/mem", "/sys", "/sys/power/state", "/dev", "/dev/shm/a.mp3"})
        EXPECT_TRUE(MediaFile::inKernelTree(inside)) << inside;
    for (const char* outside :
         {"/", "/process/a.mp3", "/system.mp3", "/devices/a.mp3", "/home/dev/a.mp3", "/tmp/proc"})
        EXPECT_FALSE(MediaFile::inKernelTree(outside)) << outside;
}

TEST_F(KernelFiles, AreLeftOutOfADropWhetherEachIsLookedAtOrTheFolderListed) {
    for (const std::size_t count : {std::size_t{2}, RegularFiles::listingFrom + 1}) {
        const Strings paths(count, path("proces/status"));
        for (const bool mark : RegularFiles::notRegular(paths))
            EXPECT_TRUE(mark) << count;
    }
    PlayerCore core([](const std::string& path) {
        return Playlist::Length{path, LengthState::Known, 1};
    });
    EXPECT_EQ(core.addMediaFiles({path("pamiec.mp3"), path("zera.mp3"), path("utwor.mp3")}), 0);
    EXPECT_EQ(core.playlist.paths(), Strings{path("utwor.mp3")});
}

} // namespace
