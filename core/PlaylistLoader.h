#pragma once

#include "core/formats/PlaylistContents.h"

#include <QObject>
#include <QString>

#include <memory>
#include <string>

// Reads playlist files on a thread of their own, so that a big or slow one never holds the
// window; the result comes back on the thread the loader lives on.
class PlaylistLoader : public QObject {
    Q_OBJECT

public:
    PlaylistLoader();
    // A read still under way is let go: its result is dropped.
    ~PlaylistLoader() override;
    PlaylistLoader(const PlaylistLoader&) = delete;
    PlaylistLoader& operator=(const PlaylistLoader&) = delete;

    void load(const std::string& path);
    // The entries of the playlist file, read at once on the calling thread, for the files
    // given together with others whose order must hold around them. Throws FileError.
    static PlaylistContents readNow(const std::string& path);
    bool busy() const { return pending_ > 0; }

signals:
    void loaded(const std::string& path, const PlaylistContents& contents);
    // The file could not be read; the reason is Polish, for the user.
    void failed(const std::string& path, const QString& reason);

private:
    struct Mailbox;

    void deliver(const std::string& path, const std::shared_ptr<PlaylistContents>& contents,
                 const QString& reason);

    std::shared_ptr<Mailbox> mailbox_;
    int pending_ = 0;
};
