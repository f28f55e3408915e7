// Covers beside a media file: the names players agree on, in any letter case, the likeliest
// first; the covers folder, which the player fills and clears, and nothing beyond it.
#include "core/PlayerCore.h"
#include "desktop/CoverArt.h"
#include "desktop/CoverArtPicture.h"
#include "engine/fake/RecordingEngine.h"
#include "files/UserFolders.h"
#include "tests/support/EventLoop.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MediaBombs.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <QUrl>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

TEST(CoverBesideTheFile, IsFoundByItsUsualNamesInAnyCase) {
    EXPECT_EQ(CoverArt::besideFile(fixture("album/song.mp3")), fixture("album/Folder.PNG"));
    EXPECT_EQ(CoverArt::besideFile(fixture("tone.mp3")), "");

    QTemporaryDir folder;
    const auto make = [&](const char* name) {
        QFile file(folder.filePath(QString::fromUtf8(name)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    };
    const std::string song = folder.filePath("piosenka.mp3").toStdString();
    for (const char* other : {"front.png", "okladka.jpg", "cover.txt", "covers.jpg"})
        make(other);
    QDir(folder.path()).mkdir("cover.png"); // a folder of that name is no cover
    EXPECT_EQ(CoverArt::besideFile(song), folder.filePath("front.png").toStdString());
    make("FOLDER.jpeg");
    EXPECT_EQ(CoverArt::besideFile(song), folder.filePath("FOLDER.jpeg").toStdString());
    make("Cover.Jpg");
    EXPECT_EQ(CoverArt::besideFile(song), folder.filePath("Cover.Jpg").toStdString());
}

namespace {

const std::string someCoverName = std::string(40, 'a') + ".jpg";

// The files under a folder, links not followed, as paths from it.
std::vector<std::string> filesUnder(const QString& folder) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.toStdString()))
        found.push_back(entry.path().lexically_relative(folder.toStdString()).string());
    std::sort(found.begin(), found.end());
    return found;
}

void makeFile(const QString& path) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("zdjęcie");
}

QImage somePicture() {
    QImage picture(200, 200, QImage::Format_RGB32);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x)
            picture.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x ^ y) % 256));
    return picture;
}

std::string pngOf(const QImage& picture) {
    QByteArray png;
    QBuffer into(&png);
    into.open(QIODevice::WriteOnly);
    picture.save(&into, "PNG");
    return png.toStdString();
}

class CoversFolder : public ::testing::Test {
protected:
    void TearDown() override {
        QFile::remove(covers); // a link
        QDir(covers).removeRecursively();
    }
    const QString covers = QString::fromStdString(CoverArt::folder());
};

} // namespace

// A covers folder that is a link to the user's pictures: neither start nor end of the player
// takes anything from there, not even a file named as a cover would be.
TEST_F(CoversFolder, ALinkInItsPlaceIsNeverFollowed) {
    QTemporaryDir pictures;
    for (const std::string& name : {std::string("wakacje.jpg"), someCoverName})
        makeFile(pictures.filePath(QString::fromStdString(name)));
    ASSERT_TRUE(QDir().mkpath(pictures.filePath("2024")));
    makeFile(pictures.filePath("2024/morze.png"));
    const std::vector<std::string> before = filesUnder(pictures.path());
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(UserFolders::playerCache())));
    ASSERT_TRUE(QFile::link(pictures.path(), covers));

    {
        PlayerCore core;
        CoverArt art(core);
        EXPECT_TRUE(CoverArt::writeCover("/m/a.mp3", somePicture()).isEmpty());
    }
    CoverArt::clearFolder();

    EXPECT_EQ(filesUnder(pictures.path()), before);
    EXPECT_TRUE(QFileInfo(covers).isSymLink());
}

// In the covers folder itself, only what the player wrote goes: a file put there by hand, a
// folder and what a link there names stay.
TEST_F(CoversFolder, OnlyTheCoversGoFromIt) {
    const QString url = CoverArt::writeCover("/m/a.mp3", somePicture());
    ASSERT_FALSE(url.isEmpty());
    const QString written = QUrl(url).toLocalFile();
    EXPECT_FALSE(QImage(written).isNull());
    QTemporaryDir elsewhere;
    makeFile(elsewhere.filePath(QString::fromStdString(someCoverName)));
    makeFile(covers + "/moje.jpg");
    ASSERT_TRUE(QDir(covers).mkdir("album"));
    makeFile(covers + "/album/" + QString::fromStdString(someCoverName));
    ASSERT_TRUE(QFile::link(elsewhere.filePath(QString::fromStdString(someCoverName)),
                            covers + "/" + QString::fromStdString(std::string(40, 'b') + ".jpg")));
    makeFile(covers + "/" + QString::fromStdString(someCoverName) + ".part");

    CoverArt::clearFolder();

    EXPECT_FALSE(QFile::exists(written));
    EXPECT_EQ(filesUnder(covers),
              (std::vector<std::string>{"album", "album/" + someCoverName,
                                        std::string(40, 'b') + ".jpg", "moje.jpg"}));
    EXPECT_TRUE(QFile::exists(elsewhere.filePath(QString::fromStdString(someCoverName))));
}

// A cover that cannot be written whole (a full disk, here a limit on a file's size) is handed
// to nobody: no address, and no cut file left in the folder.
TEST_F(CoversFolder, ACoverNotWrittenWholeHasNoAddress) {
    ASSERT_FALSE(CoverArt::writeCover("/m/a.mp3", somePicture()).isEmpty()); // the folder made
    CoverArt::clearFolder();
    QString url;
    {
        const FileSizeLimit full(1000);
        url = CoverArt::writeCover("/m/a.mp3", somePicture());
    }

    EXPECT_TRUE(url.isEmpty()) << url.toStdString();
    EXPECT_EQ(filesUnder(covers), std::vector<std::string>());
}

TEST(CoverPicture, IsDecodedNoLargerThanItIsShownWhateverItsSize) {
    constexpr int side = CoverArt::largestSide;
    const struct {
        int pictureSide;
        int shownSide;
    } cases[] = {{16, 16}, {side, side}, {2 * side, side}, {5500, side}, {8000, side}};
    for (const auto& c : cases) {
        const QByteArray png = QByteArray::fromStdString(MediaBombs::blankPng(c.pictureSide));
        const ResidentGrowth growth;
        const QImage picture = CoverArtPicture::fromBytes(png, side);
        EXPECT_LT(growth.mostKiB(), 100 * 1024) << c.pictureSide;
        EXPECT_EQ(picture.width(), c.shownSide) << c.pictureSide;
        EXPECT_EQ(picture.height(), c.shownSide) << c.pictureSide;
    }
}

// The files of one album hold the same picture: the next of them is given the cover written for
// the one before, not another copy of it, and a file with another picture a cover of its own.
TEST_F(CoversFolder, TheSamePictureIsWrittenOnce) {
    using namespace std::chrono_literals;
    RecordingEngine::reset();
    QImage other = somePicture();
    other.fill(Qt::blue);
    const std::vector<std::string> songs{"/album/1.mp3", "/album/2.mp3", "/other/1.mp3"};
    RecordingEngine::setEmbeddedPicture(songs[0], pngOf(somePicture()));
    RecordingEngine::setEmbeddedPicture(songs[1], pngOf(somePicture()));
    RecordingEngine::setEmbeddedPicture(songs[2], pngOf(other));
    PlayerCore core;
    core.playlist.append(songs);
    CoverArt art(core);
    int changes = 0;
    QObject::connect(&art, &CoverArt::changed, [&] { ++changes; });
    std::vector<std::string> urls;
    for (int entry = 0; entry < 3; ++entry) {
        const int before = changes;
        core.player.playEntry(entry);
        ASSERT_TRUE(EventLoop::runUntil([&] { return changes > before; }, 30s)) << entry;
        ASSERT_FALSE(art.fileUrl().isEmpty()) << entry;
        EXPECT_FALSE(art.picture().isNull()) << entry;
        urls.push_back(art.fileUrl().toStdString());
    }

    EXPECT_EQ(urls[1], urls[0]);
    EXPECT_NE(urls[2], urls[0]);
    EXPECT_EQ(filesUnder(covers).size(), 2u);
    const QColor middle =
        QImage(QUrl(QString::fromStdString(urls[2])).toLocalFile()).pixelColor(100, 100);
    EXPECT_GT(middle.blue(), 200);
    EXPECT_LT(middle.red() + middle.green(), 60);
}
