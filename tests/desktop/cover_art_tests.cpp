// Covers beside a media file: the names players agree on, in any letter case, the likeliest
// first.
#include "desktop/CoverArt.h"
#include "desktop/CoverArtPicture.h"
#include "tests/support/Fixtures.h"
#include "tests/support/MediaBombs.h"
#include "tests/support/ResidentMemory.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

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
