#pragma once

#include "DroppedFiles.h"

#include <QObject>

#include <future>
#include <memory>
#include <string>
#include <vector>

// Sorts drops that hold folders, playlist files or other paths (DroppedFiles) on a thread of
// their own, since walking a folder tree or reading a big playlist would hold the window; the
// result comes back on the thread the intake lives on, drop after drop in their order.
class DropIntake : public QObject {
    Q_OBJECT

public:
    DropIntake();
    // A sort still under way is let go: its result is dropped.
    ~DropIntake() override;
    DropIntake(const DropIntake&) = delete;
    DropIntake& operator=(const DropIntake&) = delete;

    // notLocal: addresses of the drop that named no local file, to be told with the rest.
    void take(std::vector<std::string> paths, std::size_t notLocal = 0);
    bool busy() const { return pending_ > 0; }

signals:
    void sorted(const DroppedFiles::Sorted& drop);

private:
    struct Mailbox;

    void deliver(const std::shared_ptr<DroppedFiles::Sorted>& drop);

    std::shared_ptr<Mailbox> mailbox_;
    std::shared_future<void> lastPosted_; // the latest drop's, once it is posted
    int pending_ = 0;
};
