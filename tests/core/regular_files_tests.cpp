// Which dropped paths are media files to add: names by their extension, then anything at the
// path that is not a regular file left out, whether the folder's listing or a look at each path
// tells it.
#include "core/PlayerCore.h"
#include "core/files/RegularFiles.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>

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

} // namespace
