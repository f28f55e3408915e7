#pragma once

#include "core/files/FileError.h"
#include "core/formats/PlaylistContents.h"

#include <QObject>

#include <memory>
#include <optional>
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
    // The file could not be read, for this reason.
    void failed(const std::string& path, const FileError& error);

private:
    struct Mailbox;

    void deliver(const std::string& path, const std::shared_ptr<PlaylistContents>& contents,
                 const std::optional<FileError>& failure);

    std::shared_ptr<Mailbox> mailbox_;
    int pending_ = 0;
};
