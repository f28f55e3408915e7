#pragma once

#include "Playlist.h"

#include <QObject>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

// Reads the lengths the playlist asks for on a small pool of worker threads and hands them
// back to the playlist in batches, a few times a second, on the thread the reader lives on.
//
// The workers touch nothing but the shared queue: they take a path, call the read function,
// and leave the result in the queue's outbox. Only the owning thread moves results into the
// playlist, so the playlist and the windows never see another thread.
class LengthReader : public QObject {
    Q_OBJECT

public:
    using Read = std::function<Playlist::Length(const std::string& path)>;

    // threads: 0 for a pool sized to the machine.
    LengthReader(Playlist& playlist, Read read, int threads = 0);
    // Stops at once: what is queued is dropped, each worker ends after the file in its hands.
    ~LengthReader() override;
    LengthReader(const LengthReader&) = delete;
    LengthReader& operator=(const LengthReader&) = delete;

    // Files read and files asked for since the queue was last empty.
    int done() const { return done_; }
    int asked() const { return asked_; }

    // The read function of the program: the engine's length, unreadable and missing told apart.
    static Playlist::Length readWithEngine(const std::string& path);

    static constexpr int batchIntervalMs = 150;
    // The most files a worker takes from the queue at once.
    static constexpr std::size_t maxShare = 64;
    // How much lower than the GUI thread the workers run.
    static constexpr int workerNiceness = 10;
    // Lowers the calling worker's priority below the window's; threads it starts inherit it.
    // For the core's other workers too.
    static void yieldToTheWindow();

signals:
    void progress(int done, int asked);
    // Results are waiting in the queue. From the workers only.
    void resultsReady(QPrivateSignal);

private:
    struct Queue;

    void takeRequests();
    void startWorkers();
    void work();
    // The next files for a worker, as many as its share; none when the reader stops.
    std::vector<std::string> takePaths();
    // Leaves a file's result for the owning thread as soon as it is read.
    void handBack(Playlist::Length length);
    // Moves the finished results into the playlist.
    void deliver();
    void resultsWaiting();

    Playlist& playlist_;
    Read read_;
    int threadCount_;
    std::shared_ptr<Queue> queue_;
    std::vector<std::thread> workers_;
    QTimer batchTimer_;
    int done_ = 0;
    int asked_ = 0;
};
