#include "LengthReader.h"

#include "engine/MediaEngine.h"

#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>

struct LengthReader::Queue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::string> paths;
    std::vector<Playlist::Length> outbox;
    bool deliveryAsked = false;
    bool stopping = false;
};

LengthReader::LengthReader(Playlist& playlist, Read read, int threads)
    : playlist_(playlist), read_(std::move(read)),
      // Reading is partly waiting for the disk, so a thread or two more than cores pays.
      threadCount_(threads > 0 ? threads : std::clamp(QThread::idealThreadCount() * 2, 2, 8)),
      queue_(std::make_shared<Queue>()) {
    batchTimer_.setSingleShot(true);
    batchTimer_.setInterval(batchIntervalMs);
    connect(&batchTimer_, &QTimer::timeout, this, &LengthReader::deliver);
    connect(&playlist_, &Playlist::lengthsRequested, this, &LengthReader::takeRequests,
            Qt::QueuedConnection);
    takeRequests();
}

LengthReader::~LengthReader() {
    {
        std::lock_guard lock(queue_->lock);
        queue_->stopping = true;
        queue_->paths.clear();
    }
    queue_->wake.notify_all();
    for (std::thread& worker : workers_)
        worker.join();
}

Playlist::Length LengthReader::readWithEngine(const std::string& path) {
    const int seconds = DlugoscLubBlad(path.c_str());
    if (seconds == -2)
        return {path, LengthState::Missing, 0};
    if (seconds < 0)
        return {path, LengthState::Unreadable, 0};
    return {path, LengthState::Known, seconds};
}

void LengthReader::takeRequests() {
    std::vector<std::string> paths = playlist_.takeLengthRequests();
    if (paths.empty())
        return;
    {
        std::lock_guard lock(queue_->lock);
        if (queue_->paths.empty() && done_ == asked_)
            done_ = asked_ = 0; // a new intake
        asked_ += static_cast<int>(paths.size());
        for (std::string& path : paths)
            queue_->paths.push_back(std::move(path));
    }
    startWorkers();
    queue_->wake.notify_all();
    emit progress(done_, asked_);
}

void LengthReader::startWorkers() {
    // Started on the first request, so that a start-up with nothing to read costs no threads.
    while (static_cast<int>(workers_.size()) < threadCount_)
        workers_.emplace_back([this] { work(); });
}

void LengthReader::work() {
    for (;;) {
        std::string path;
        {
            std::unique_lock lock(queue_->lock);
            queue_->wake.wait(lock, [&] { return queue_->stopping || !queue_->paths.empty(); });
            if (queue_->stopping)
                return;
            path = std::move(queue_->paths.front());
            queue_->paths.pop_front();
        }
        Playlist::Length length = read_(path);
        bool ask = false;
        {
            std::lock_guard lock(queue_->lock);
            if (queue_->stopping)
                return;
            queue_->outbox.push_back(std::move(length));
            ask = !std::exchange(queue_->deliveryAsked, true);
        }
        if (ask)
            QMetaObject::invokeMethod(this, &LengthReader::resultsWaiting, Qt::QueuedConnection);
    }
}

void LengthReader::resultsWaiting() {
    // The first results of a batch wait a moment for others, so the window repaints a few
    // times a second rather than once per file.
    if (!batchTimer_.isActive())
        batchTimer_.start();
}

void LengthReader::deliver() {
    std::vector<Playlist::Length> batch;
    bool queueEmpty = false;
    {
        std::lock_guard lock(queue_->lock);
        batch.swap(queue_->outbox);
        queue_->deliveryAsked = false;
        queueEmpty = queue_->paths.empty();
    }
    if (batch.empty())
        return;
    done_ += static_cast<int>(batch.size());
    playlist_.setLengths(batch);
    if (queueEmpty && done_ >= asked_)
        done_ = asked_; // every file of the intake is in
    emit progress(done_, asked_);
}
