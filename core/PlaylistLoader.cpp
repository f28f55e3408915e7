/*
 * Runs each read as background work that returns a `Read`, holding either contents or an error,
 * which `deliver` turns into one of two signals.
 */
#include "PlaylistLoader.h"

#include "DroppedFiles.h"

#include "core/formats/PlaylistFile.h"

#include <sys/stat.h>

#include <cerrno>
#include <new>

PlaylistLoader::PlaylistLoader(ReadFile readFile) : readFile_(std::move(readFile)) {}

void PlaylistLoader::load(const std::string& path) {
    // Path and reader are captured by value, so the work does not touch the loader, which may be
    // gone before it ends.
    reads_.run([path, readFile = readFile_] {
        Read read{path, {}, std::nullopt};
        try {
            read.contents = readFile(path);
        } catch (const FileError& error) {
            read.failure = error;
        } catch (const std::bad_alloc&) {
            read.failure = FileError::fromErrno(ENOMEM);
        }
        return read;
    });
}

PlaylistContents PlaylistLoader::readNow(const std::string& path) {
    struct stat info {};
    // `stat` follows symbolic links, so a link to a folder counts as one. When it fails, the path
    // goes on to `PlaylistFile::load`.
    if (::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return DroppedFiles::folderContents(path);
    return PlaylistFile::load(path);
}

void PlaylistLoader::deliver(const Read& read) {
    if (read.failure)
        emit failed(read.path, *read.failure);
    else
        emit loaded(read.path, read.contents);
}
