#pragma once

#include <QImage>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <string>

class PlayerCore;

// The picture of what plays, for our windows and the desktop's media controls: the picture
// inside the file (its cover), else cover, folder or front .jpg/.jpeg/.png beside it (any letter
// case). Looked for on a thread of its own each time another file plays, scaled down to at most
// largestSide, and written to the user's cache folder (covers/) as a JPEG for the desktop, which
// takes a file address; the next file with the same picture (one album's) is given the same
// cover file, not another copy of it. Only the covers of the last few files stay there, and they go
// with the player; a player killed leaves them to the next one, which clears them first. Only the
// files this program names there are ever removed, and a link in the folder's place is never
// followed: nothing of the user's goes with the covers.
class CoverArt : public QObject {
    Q_OBJECT

public:
    explicit CoverArt(PlayerCore& core, QObject* parent = nullptr);
    ~CoverArt() override;
    CoverArt(const CoverArt&) = delete;
    CoverArt& operator=(const CoverArt&) = delete;

    // What plays now: its picture and the cover file's address; null and empty for none.
    const QImage& picture() const { return picture_; }
    const QString& fileUrl() const { return fileUrl_; }

    // The cover file beside the media file, as its folder holds it; empty when there is none.
    static std::string besideFile(const std::string& mediaPath);
    // The folder the covers are written to.
    static std::string folder();
    // Writes the picture as the media file's cover, a JPEG in the folder, and gives its address.
    // Written whole under a temporary name and only then renamed to its own, so that the desktop
    // never reads half a picture; empty when any part of that failed.
    static QString writeCover(const std::string& mediaPath, const QImage& picture);
    // Removes the covers written there, and what a write cut short left, by their names.
    static void clearFolder();

    static constexpr int largestSide = 500;
    static constexpr int keptCovers = 8;

signals:
    void changed();

private:
    struct Cover {
        QImage picture;
        QString fileUrl;
        QByteArray source; // the SHA-1 of the bytes it was made from
    };
    // Looks for the file's picture and writes its cover; run on the pool's thread.
    Cover coverFor(const std::string& mediaPath);
    void playingChanged(int entry);
    void found(quint64 request, const QImage& picture, const QString& fileUrl);
    void removeOldCovers();

    PlayerCore& core_;
    std::string playingPath_;
    quint64 request_ = 0;
    QImage picture_;
    QString fileUrl_;
    Cover lastWritten_; // the pool's alone
    QThreadPool pool_;  // one thread: only the newest request matters
};
