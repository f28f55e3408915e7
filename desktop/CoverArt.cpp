#include "CoverArt.h"

#include "CoverArtPicture.h"

#include "core/PlayerCore.h"
#include "core/files/UserFolders.h"
#include "engine/MediaEngine.h"
#include "text/AsciiCase.h"
#include "text/PathText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QUrl>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <climits>
#include <memory>
#include <string_view>

namespace {

// The cover file names players agree on, the likeliest first.
constexpr std::array<std::string_view, 9> coverNames{"cover.jpg",  "cover.jpeg",  "cover.png",
                                                     "folder.jpg", "folder.jpeg", "folder.png",
                                                     "front.jpg",  "front.jpeg",  "front.png"};

// Where a file name stands among them in any letter case; coverNames.size() for none.
std::size_t coverNameRank(std::string_view name) {
    for (std::size_t rank = 0; rank < coverNames.size(); ++rank)
        if (AsciiCase::equal(name, coverNames[rank]))
            return rank;
    return coverNames.size();
}

// A picture inside a file bigger than this is damage, not a cover.
constexpr int largestEmbeddedPicture = 32 << 20;
// Room for most covers at the first asking: the picture is read out of the file once.
constexpr int usualEmbeddedPicture = 1 << 20;

QImage embeddedPicture(const std::string& path) {
    QByteArray bytes(usualEmbeddedPicture, Qt::Uninitialized);
    int size = Okladka(path.c_str(), reinterpret_cast<unsigned char*>(bytes.data()),
                       static_cast<int>(bytes.size()));
    if (size <= 0 || size > largestEmbeddedPicture)
        return {};
    if (size > bytes.size()) {
        bytes.resize(size);
        if (Okladka(path.c_str(), reinterpret_cast<unsigned char*>(bytes.data()), size) != size)
            return {};
    }
    bytes.truncate(size);
    return CoverArtPicture::fromBytes(bytes, CoverArt::largestSide);
}

QImage coverOf(const std::string& path) {
    QImage picture = embeddedPicture(path);
    if (picture.isNull()) {
        const std::string beside = CoverArt::besideFile(path);
        if (!beside.empty())
            picture =
                CoverArtPicture::fromFile(QString::fromStdString(beside), CoverArt::largestSide);
    }
    return picture;
}

// The cover as the desktop takes it: a JPEG in our cache folder, named after the media file.
QString writtenCover(const std::string& mediaPath, const QImage& picture) {
    const QByteArray name =
        QCryptographicHash::hash(QByteArray::fromStdString(mediaPath), QCryptographicHash::Sha1)
            .toHex();
    const QString file =
        QString::fromStdString(CoverArt::folder()) + QLatin1Char('/') + name + ".jpg";
    try {
        UserFolders::makeFoldersTo(file.toStdString());
    } catch (const std::exception&) {
        return {};
    }
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white); // JPEG has no transparency
    opaque = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    const QString partial = file + QStringLiteral(".part");
    if (!opaque.save(partial, "JPEG", 85) || !QFile::rename(partial, file)) {
        QFile::remove(partial);
        return {};
    }
    return QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded);
}

} // namespace

CoverArt::CoverArt(PlayerCore& core, QObject* parent) : QObject(parent), core_(core) {
    pool_.setMaxThreadCount(1);
    QDir(QString::fromStdString(folder())).removeRecursively(); // what a killed player left
    connect(&core_.player, &Player::playingEntryChanged, this, &CoverArt::playingChanged);
    connect(&core_.playlist, &Playlist::entriesReset, this,
            [this] { playingChanged(core_.player.playingEntry()); });
    playingChanged(core_.player.playingEntry());
}

CoverArt::~CoverArt() {
    pool_.clear();
    pool_.waitForDone();
    QDir(QString::fromStdString(folder())).removeRecursively();
}

std::string CoverArt::folder() {
    return UserFolders::playerCache() + "/covers";
}

std::string CoverArt::besideFile(const std::string& mediaPath) {
    // The folder's names one by one, none of them kept: a folder of 10,000 songs costs its
    // listing's reading, not a copy of it, each time another of them plays.
    const std::string folder = PathText::folderOf(mediaPath);
    const std::unique_ptr<DIR, int (*)(DIR*)> listing(
        ::opendir(folder.empty() ? "." : folder.c_str()), ::closedir);
    if (!listing)
        return {};
    std::string best;
    std::size_t bestRank = coverNames.size();
    while (const dirent* entry = ::readdir(listing.get())) {
        const std::size_t rank = coverNameRank(entry->d_name);
        if (rank >= bestRank)
            continue;
        const std::string path = folder + entry->d_name; // the folder ends in its slash
        struct stat info {};
        if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) &&
            ::access(path.c_str(), R_OK) == 0) {
            best = path;
            bestRank = rank;
        }
    }
    return best;
}

void CoverArt::playingChanged(int entry) {
    const std::string path =
        entry >= 0 && entry < core_.playlist.size() ? core_.playlist.at(entry) : std::string();
    if (path == playingPath_)
        return;
    playingPath_ = path;
    const quint64 request = ++request_;
    pool_.clear(); // a look for a file that no longer plays is not started
    if (path.empty()) {
        found(request, {}, {});
        return;
    }
    pool_.start([this, request, path] {
        const QImage picture = coverOf(path);
        const QString url = picture.isNull() ? QString() : writtenCover(path, picture);
        QMetaObject::invokeMethod(
            this, [this, request, picture, url] { found(request, picture, url); },
            Qt::QueuedConnection);
    });
}

void CoverArt::found(quint64 request, const QImage& picture, const QString& fileUrl) {
    if (request != request_)
        return;
    picture_ = picture;
    fileUrl_ = fileUrl;
    removeOldCovers();
    emit changed();
}

void CoverArt::removeOldCovers() {
    QDir covers(QString::fromStdString(folder()));
    const QFileInfoList files = covers.entryInfoList(QDir::Files, QDir::Time);
    for (qsizetype i = keptCovers; i < files.size(); ++i)
        QFile::remove(files[i].filePath());
}
