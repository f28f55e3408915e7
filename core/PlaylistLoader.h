#pragma once

#include "core/files/FileError.h"
#include "core/formats/PlaylistContents.h"

#include <QObject>

#include <map>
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
    // Reads started and not yet come back, and reads come back (read or failed) so far.
    int pending() const { return pending_; }
    long long delivered() const { return delivered_; }

signals:
    void loaded(const std::string& path, const PlaylistContents& contents);
    // The file could not be read, for this reason.
    void failed(const std::string& path, const FileError& error);

private:
    struct Mailbox;

    // One read's outcome.
    struct Read {
        std::string path;
        std::shared_ptr<PlaylistContents> contents;
        std::optional<FileError> failure;
    };
    void arrived(long long serial, const Read& read);
    void deliver(const Read& read);

    std::shared_ptr<Mailbox> mailbox_;
    int pending_ = 0;
    long long delivered_ = 0;
    std::map<long long, Read> arrived_; // by serial, waiting for an earlier read to come back
};
