#include "LengthReader.h"

#include "TagText.h"
#include "engine/MediaEngine.h"

#include <QThread>

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>

struct LengthReader::Queue {
    std::mutex lock;
    std::condition_variable wake;
    std::deque<std::string> paths;
    std::vector<Playlist::Length> outbox;
    int reading = 0; // paths in workers' hands
    bool deliveryAsked = false;
    bool lastAsked = false;             // the last result of the intake is in the outbox
    std::atomic<bool> stopping = false; // read between files without the lock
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
    // Emitted by the workers; a queued signal hands nothing of theirs to this thread but the
    // call, and the results travel through the queue's lock.
    connect(this, &LengthReader::resultsReady, this, &LengthReader::resultsWaiting,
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
    // Room for every tag at its longest.
    std::array<char, 8 * 1024> lines{};
    const int seconds = OpisPliku(path.c_str(), lines.data(), static_cast<int>(lines.size()));
    if (seconds == -2)
        return {path, LengthState::Missing, 0};
    const bool guessed = FileTags::sayLengthIsGuessed(lines.data());
    if (seconds < 0)
        return {path, LengthState::Unreadable, 0, nullptr, nullptr, guessed};
    const FileTags held = FileTags::fromLines(lines.data());
    if (held.empty())
        return {path, LengthState::Known, seconds, nullptr, nullptr, guessed};
    const FileTags tags = TagText::readable(held);
    return {path,
            LengthState::Known,
            seconds,
            std::make_shared<const FileTags>(tags),
            tags == held ? nullptr : std::make_shared<const FileTags>(held),
            guessed};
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
    while (static_cast<int>(workers_.size()) < threadCount_) {
        workers_.emplace_back([this] { work(); });
        pthread_setname_np(workers_.back().native_handle(), "lengths");
    }
}

void LengthReader::work() {
    yieldToTheWindow();
    for (;;) {
        const std::vector<std::string> paths = takePaths();
        if (paths.empty())
            return;
        for (const std::string& path : paths) {
            if (queue_->stopping)
                return;
            handBack(read_(path));
        }
    }
}

void LengthReader::handBack(Playlist::Length length) {
    bool ask = false;
    bool last = false;
    {
        std::lock_guard lock(queue_->lock);
        if (queue_->stopping)
            return;
        queue_->outbox.push_back(std::move(length));
        --queue_->reading;
        ask = !std::exchange(queue_->deliveryAsked, true);
        last = queue_->paths.empty() && queue_->reading == 0 &&
               !std::exchange(queue_->lastAsked, true);
    }
    if (ask || last)
        emit resultsReady(QPrivateSignal());
}

std::vector<std::string> LengthReader::takePaths() {
    std::unique_lock lock(queue_->lock);
    queue_->wake.wait(lock, [&] { return queue_->stopping || !queue_->paths.empty(); });
    if (queue_->stopping)
        return {};
    // A share small enough that the workers end together: 64 files of a restored list, one of
    // a short drop.
    const std::size_t share = std::clamp<std::size_t>(
        queue_->paths.size() / (static_cast<std::size_t>(threadCount_) * 8), 1, maxShare);
    std::vector<std::string> paths;
    paths.reserve(share);
    for (std::size_t i = 0; i < share; ++i) {
        paths.push_back(std::move(queue_->paths.front()));
        queue_->paths.pop_front();
    }
    queue_->reading += static_cast<int>(share);
    return paths;
}

void LengthReader::yieldToTheWindow() {
    // Linux gives each thread a nice value of its own. At the GUI thread's, busy workers keep it
    // from the processor long enough for the window to stall on a loaded machine; a lower
    // priority lets the window go first without slowing the lengths.
    const auto self = static_cast<id_t>(gettid());
    errno = 0;
    const int now = getpriority(PRIO_PROCESS, self);
    if (errno == 0)
        setpriority(PRIO_PROCESS, self, std::min(now + workerNiceness, 19));
}

void LengthReader::resultsWaiting() {
    bool intakeDone = false;
    {
        std::lock_guard lock(queue_->lock);
        intakeDone = queue_->lastAsked;
    }
    // The first results of a batch wait a moment for others, so the window repaints a few
    // times a second rather than once per file. The last ones of an intake need not wait.
    if (intakeDone)
        deliver();
    else if (!batchTimer_.isActive())
        batchTimer_.start();
}

void LengthReader::deliver() {
    std::vector<Playlist::Length> batch;
    bool queueEmpty = false;
    {
        std::lock_guard lock(queue_->lock);
        batch.swap(queue_->outbox);
        queue_->deliveryAsked = false;
        queue_->lastAsked = false;
        queueEmpty = queue_->paths.empty() && queue_->reading == 0;
    }
    batchTimer_.stop();
    if (batch.empty())
        return;
    done_ += static_cast<int>(batch.size());
    playlist_.setLengths(batch);
    if (queueEmpty && done_ >= asked_)
        done_ = asked_; // every file of the intake is in
    emit progress(done_, asked_);
}
