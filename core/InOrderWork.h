#pragma once

#include <QMetaObject>
#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

// Jobs done each on a thread of its own, whose results come back to an owner on its own thread
// as queued calls, in the order the jobs were given, whatever order they end in: the entries of
// two playlists, or two drops, and files given between them keep the user's order.
//
// The threads are detached: quitting never waits for a walk of a folder tree or a slow read. A
// thread touches nothing but its job's data and the mailbox, and posts only while this object
// lives; a result that comes later is dropped. Owner's thread only, but for the jobs.
template <typename Result> class InOrderWork {
public:
    using Deliver = std::function<void(Result& result)>;

    // deliver runs on the owner's thread, once a job's result and all before it are in.
    InOrderWork(QObject* owner, Deliver deliver)
        : mailbox_(std::make_shared<Mailbox>()), owner_(owner), deliver_(std::move(deliver)) {
        mailbox_->work = this;
    }
    ~InOrderWork() {
        std::lock_guard lock(mailbox_->lock);
        mailbox_->work = nullptr;
    }
    InOrderWork(const InOrderWork&) = delete;
    InOrderWork& operator=(const InOrderWork&) = delete;

    // The job must not throw.
    void run(std::function<Result()> job) {
        const long long serial = delivered_ + pending_++;
        std::thread([mailbox = mailbox_, job = std::move(job), serial] {
            auto result = std::make_shared<Result>(job());
            std::lock_guard lock(mailbox->lock);
            if (InOrderWork* work = mailbox->work) {
                QMetaObject::invokeMethod(
                    work->owner_, [work, serial, result] { work->arrived(serial, result); },
                    Qt::QueuedConnection);
            }
        }).detach();
    }

    // Jobs given and not yet delivered, and jobs delivered so far.
    int pending() const { return pending_; }
    long long delivered() const { return delivered_; }

private:
    struct Mailbox {
        std::mutex lock;
        InOrderWork* work = nullptr;
    };

    void arrived(long long serial, std::shared_ptr<Result> result) {
        arrived_.emplace(serial, std::move(result));
        while (!arrived_.empty() && arrived_.begin()->first == delivered_) {
            const std::shared_ptr<Result> next = std::move(arrived_.begin()->second);
            arrived_.erase(arrived_.begin());
            --pending_;
            ++delivered_;
            deliver_(*next);
        }
    }

    std::shared_ptr<Mailbox> mailbox_;
    QObject* owner_;
    Deliver deliver_;
    int pending_ = 0;
    long long delivered_ = 0;
    std::map<long long, std::shared_ptr<Result>> arrived_; // waiting for an earlier result
};
