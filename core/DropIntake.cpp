#include "DropIntake.h"

#include <future>
#include <mutex>
#include <thread>
#include <utility>

// What the sorting threads share with the intake: the intake's address while it lives.
struct DropIntake::Mailbox {
    std::mutex lock;
    DropIntake* owner = nullptr;
};

DropIntake::DropIntake() : mailbox_(std::make_shared<Mailbox>()) {
    mailbox_->owner = this;
}

DropIntake::~DropIntake() {
    std::lock_guard lock(mailbox_->lock);
    mailbox_->owner = nullptr;
}

void DropIntake::take(std::vector<std::string> paths, std::size_t notLocal) {
    ++pending_;
    // Drops are sorted at once side by side, but each is posted only after the one before it,
    // so that they reach the list in the order they were made.
    std::promise<void> posted;
    std::shared_future<void> before = std::exchange(lastPosted_, posted.get_future().share());
    // Detached: quitting never waits for a walk. The thread touches nothing but its own data
    // and the mailbox, and posts to the intake only while the intake lives.
    std::thread([mailbox = mailbox_, paths = std::move(paths), notLocal, before = std::move(before),
                 posted = std::move(posted)]() mutable {
        auto drop = std::make_shared<DroppedFiles::Sorted>();
        try {
            *drop = DroppedFiles::sort(paths);
        } catch (const std::bad_alloc&) {
            drop->leftOut.cutShort = true;
        }
        drop->leftOut.notLocal = notLocal;
        if (before.valid())
            before.wait();
        {
            std::lock_guard lock(mailbox->lock);
            if (DropIntake* owner = mailbox->owner) {
                QMetaObject::invokeMethod(
                    owner, [owner, drop] { owner->deliver(drop); }, Qt::QueuedConnection);
            }
        }
        posted.set_value();
    }).detach();
}

void DropIntake::deliver(const std::shared_ptr<DroppedFiles::Sorted>& drop) {
    --pending_;
    emit sorted(*drop);
}
