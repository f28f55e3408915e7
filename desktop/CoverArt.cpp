#include "CoverArt.h"

#include "CoverArtPicture.h"

#include "core/PlayerCore.h"
#include "engine/MediaEngine.h"
#include "files/Descriptor.h"
#include "files/DescriptorIo.h"
#include "files/FileError.h"
#include "files/FolderNames.h"
#include "files/TemporaryFile.h"
#include "files/TemporaryName.h"
#include "files/UserFolders.h"
#include "text/AsciiCase.h"
#include "text/PathText.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QPainter>
#include <QUrl>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <climits>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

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

QByteArray embeddedBytes(const std::string& path) {
    QByteArray bytes(usualEmbeddedPicture, Qt::Uninitialized);
    const int size = Okladka(path.c_str(), reinterpret_cast<unsigned char*>(bytes.data()),
                             static_cast<int>(bytes.size()));
    if (size <= 0 || size > largestEmbeddedPicture)
        return {};
    if (size > bytes.size()) {
        bytes.resize(size);
        if (Okladka(path.c_str(), reinterpret_cast<unsigned char*>(bytes.data()), size) != size)
            return {};
    }
    bytes.truncate(size);
    return bytes;
}

QByteArray besideBytes(const std::string& path) {
    const std::string beside = CoverArt::besideFile(path);
    if (beside.empty())
        return {};
    QFile file(QString::fromStdString(beside));
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestEmbeddedPicture)
        return {};
    return file.readAll();
}

constexpr std::string_view coverSuffix = ".jpg";
constexpr std::size_t coverHashLength = 40; // SHA-1 in hex
// What a player before this one wrote its covers to before renaming them.
constexpr std::string_view oldPartialSuffix = ".part";

// A cover's name as writtenCover gives it: the media path's SHA-1 in lowercase hex, ".jpg".
bool isCoverName(std::string_view name) {
    return name.size() == coverHashLength + coverSuffix.size() && name.ends_with(coverSuffix) &&
           std::all_of(name.begin(), name.begin() + coverHashLength, [](char c) {
               return std::isdigit(static_cast<unsigned char>(c)) || (c >= 'a' && c <= 'f');
           });
}

// Whether the name is one this program gives a file in the covers folder: a cover, or one being
// written (a temporary of a cover's name, or an older player's ".part").
bool isOurs(std::string_view name) {
    if (isCoverName(name))
        return true;
    if (name.ends_with(oldPartialSuffix) &&
        isCoverName(name.substr(0, name.size() - oldPartialSuffix.size())))
        return true;
    const std::size_t coverLength = coverHashLength + coverSuffix.size();
    return name.size() > 1 + coverLength && name.front() == '.' &&
           isCoverName(name.substr(1, coverLength)) &&
           TemporaryName::isOursFor(name, std::string(name.substr(1, coverLength)));
}

// The covers folder, opened without following a link at its place: a link there leads to a
// folder that is not ours to fill or to clear. Invalid when it is missing, a link or no folder.
Descriptor openCoversFolder() {
    return Descriptor(
        ::open(CoverArt::folder().c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC));
}

// The covers folder, made when missing.
Descriptor makeCoversFolder() {
    const std::string folder = CoverArt::folder();
    try {
        UserFolders::makeFoldersTo(folder + "/");
    } catch (const FileError&) {
        return Descriptor();
    }
    return openCoversFolder();
}

struct Listed {
    std::string name;
    struct timespec modified;
};

// The files of ours in the folder, newest first; nothing else is looked at, links neither.
std::vector<Listed> filesOfOurs(int folder) {
    std::vector<Listed> found;
    for (std::string& name : FolderNames::matching(folder, isOurs)) {
        struct stat info {};
        if (::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode))
            found.push_back({std::move(name), info.st_mtim});
    }
    std::sort(found.begin(), found.end(), [](const Listed& a, const Listed& b) {
        return std::pair(a.modified.tv_sec, a.modified.tv_nsec) >
               std::pair(b.modified.tv_sec, b.modified.tv_nsec);
    });
    return found;
}

// Removes the files of ours past the newest `keep`, by name, never following a link.
void removeOursPast(std::size_t keep) {
    const Descriptor folder = openCoversFolder();
    if (!folder.valid())
        return;
    const std::vector<Listed> files = filesOfOurs(folder.get());
    for (std::size_t i = keep; i < files.size(); ++i)
        ::unlinkat(folder.get(), files[i].name.c_str(), 0);
}

} // namespace

QString CoverArt::writeCover(const std::string& mediaPath, const QImage& picture) {
    QImage opaque(picture.size(), QImage::Format_RGB32);
    opaque.fill(Qt::white); // JPEG has no transparency
    opaque = opaque.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    {
        QPainter painter(&opaque);
        painter.drawImage(0, 0, picture);
    }
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    if (!buffer.open(QIODevice::WriteOnly) || !opaque.save(&buffer, "JPEG", 85))
        return {};
    const std::string name =
        QCryptographicHash::hash(QByteArray::fromStdString(mediaPath), QCryptographicHash::Sha1)
            .toHex()
            .toStdString() +
        std::string(coverSuffix);
    const Descriptor folder = makeCoversFolder();
    if (!folder.valid())
        return {};
    try {
        TemporaryFile file = TemporaryFile::create(folder.get(), name, 0600);
        DescriptorIo::writeAt(file.fd(), std::string_view(jpeg.constData(), jpeg.size()), 0);
        DescriptorIo::finish(file.fd(), static_cast<std::uint64_t>(jpeg.size()));
        file.renameOver(name);
    } catch (const FileError&) {
        return {};
    }
    return QUrl::fromLocalFile(QString::fromStdString(CoverArt::folder() + "/" + name))
        .toString(QUrl::FullyEncoded);
}

CoverArt::CoverArt(PlayerCore& core, QObject* parent) : QObject(parent), core_(core) {
    pool_.setMaxThreadCount(1);
    clearFolder(); // what a killed player left
    connect(&core_.player, &Player::playingEntryChanged, this, &CoverArt::playingChanged);
    connect(&core_.playlist, &Playlist::entriesReset, this,
            [this] { playingChanged(core_.player.playingEntry()); });
    playingChanged(core_.player.playingEntry());
}

CoverArt::~CoverArt() {
    pool_.clear();
    pool_.waitForDone();
    clearFolder();
}

void CoverArt::clearFolder() {
    removeOursPast(0);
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
        const Cover cover = coverFor(path);
        QMetaObject::invokeMethod(
            this, [this, request, cover] { found(request, cover.picture, cover.fileUrl); },
            Qt::QueuedConnection);
    });
}

CoverArt::Cover CoverArt::coverFor(const std::string& mediaPath) {
    // The picture inside the file, else the one beside it when that is none or no picture.
    for (const auto& bytesOf : {embeddedBytes, besideBytes}) {
        const QByteArray bytes = bytesOf(mediaPath);
        if (bytes.isEmpty())
            continue;
        // The files of one album mostly hold the same picture: the cover written for the one
        // before serves again while it is still there.
        const QByteArray source = QCryptographicHash::hash(bytes, QCryptographicHash::Sha1);
        if (source == lastWritten_.source &&
            QFile::exists(QUrl(lastWritten_.fileUrl).toLocalFile()))
            return lastWritten_;
        Cover cover;
        cover.picture = CoverArtPicture::fromBytes(bytes, CoverArt::largestSide);
        if (cover.picture.isNull())
            continue;
        cover.fileUrl = writeCover(mediaPath, cover.picture);
        if (!cover.fileUrl.isEmpty()) {
            cover.source = source;
            lastWritten_ = cover;
        }
        return cover;
    }
    return {};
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
    removeOursPast(keptCovers);
}
