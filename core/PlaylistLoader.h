#pragma once

#include "InOrderWork.h"
#include "core/formats/PlaylistContents.h"
#include "files/FileError.h"

#include <QObject>

#include <functional>
#include <optional>
#include <string>

// Reads playlist files on threads of their own, so that a big or slow one never holds the
// window; the results come back on the thread the loader lives on, in the order asked for.
class PlaylistLoader : public QObject {
    Q_OBJECT

public:
    // How a file is read; readNow but in tests.
    using ReadFile = std::function<PlaylistContents(const std::string& path)>;
    explicit PlaylistLoader(ReadFile readFile = readNow);
    PlaylistLoader(const PlaylistLoader&) = delete;
    PlaylistLoader& operator=(const PlaylistLoader&) = delete;

    void load(const std::string& path);
    // The entries of the playlist file, read at once on the calling thread, for the files
    // given together with others whose order must hold around them; for a folder, its media
    // files and its subfolders' (DroppedFiles::folderContents). Throws FileError.
    static PlaylistContents readNow(const std::string& path);
    bool busy() const { return reads_.pending() > 0; }
    // Reads started and not yet come back, and reads come back (read or failed) so far.
    int pending() const { return reads_.pending(); }
    long long delivered() const { return reads_.delivered(); }

signals:
    void loaded(const std::string& path, const PlaylistContents& contents);
    // The file could not be read, for this reason.
    void failed(const std::string& path, const FileError& error);

private:
    // One read's outcome.
    struct Read {
        std::string path;
        PlaylistContents contents;
        std::optional<FileError> failure;
    };
    void deliver(const Read& read);

    const ReadFile readFile_;

    // A read still under way when the loader goes is let go: its result is dropped.
    InOrderWork<Read> reads_{this, [this](Read& read) { deliver(read); }};
};
