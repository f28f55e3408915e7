#include "PlaylistLoader.h"

#include "core/formats/PlaylistFile.h"

#include <cerrno>
#include <mutex>
#include <thread>

// What the reading thread shares with the loader: the loader's address while it lives.
struct PlaylistLoader::Mailbox {
    std::mutex lock;
    PlaylistLoader* owner = nullptr;
};

PlaylistLoader::PlaylistLoader() : mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->owner = this;
}

PlaylistLoader::~PlaylistLoader() {
    std::lock_guard lock(mailbox_->lock);
    mailbox_->owner = nullptr;
}

void PlaylistLoader::load(const std::string& path) {
    ++pending_;
    const long long serial = delivered_ + pending_ - 1;
    // Detached: quitting never waits for a read. The thread touches nothing but its own data
    // and the mailbox, and posts to the loader only while the loader lives.
    std::thread([mailbox = mailbox_, path, serial] {
        auto contents = std::make_shared<PlaylistContents>();
        std::optional<FileError> failure;
        try {
            *contents = readNow(path);
        } catch (const FileError& error) {
            failure = error;
        } catch (const std::bad_alloc&) {
            failure = FileError::fromErrno(ENOMEM);
        }
        std::lock_guard lock(mailbox->lock);
        if (PlaylistLoader* owner = mailbox->owner) {
            QMetaObject::invokeMethod(
                owner,
                [owner, serial, read = Read{path, contents, failure}] {
                    owner->arrived(serial, read);
                },
                Qt::QueuedConnection);
        }
    }).detach();
}

PlaylistContents PlaylistLoader::readNow(const std::string& path) {
    return PlaylistFile::load(path);
}

void PlaylistLoader::arrived(long long serial, const Read& read) {
    // Reads end in any order; their results go out in the order the files were asked for, so
    // that the entries of two playlists, and files given between them, keep the user's order.
    arrived_.emplace(serial, read);
    while (!arrived_.empty() && arrived_.begin()->first == delivered_) {
        const Read next = std::move(arrived_.begin()->second);
        arrived_.erase(arrived_.begin());
        deliver(next);
    }
}

void PlaylistLoader::deliver(const Read& read) {
    --pending_;
    ++delivered_;
    if (read.failure)
        emit failed(read.path, *read.failure);
    else
        emit loaded(read.path, *read.contents);
}
