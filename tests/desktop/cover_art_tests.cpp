// Covers beside a media file: the names players agree on, in any letter case, the likeliest
// first.
#include "desktop/CoverArt.h"
#include "tests/support/Fixtures.h"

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
