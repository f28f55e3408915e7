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
    // Detached: quitting never waits for a read. The thread touches nothing but its own data
    // and the mailbox, and posts to the loader only while the loader lives.
    std::thread([mailbox = mailbox_, path] {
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
                [owner, path, contents, failure] { owner->deliver(path, contents, failure); },
                Qt::QueuedConnection);
        }
    }).detach();
}

PlaylistContents PlaylistLoader::readNow(const std::string& path) {
    return PlaylistFile::load(path);
}

void PlaylistLoader::deliver(const std::string& path,
                             const std::shared_ptr<PlaylistContents>& contents,
                             const std::optional<FileError>& failure) {
    --pending_;
    if (failure)
        emit failed(path, *failure);
    else
        emit loaded(path, *contents);
}
