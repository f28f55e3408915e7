#pragma once

#include "DroppedFiles.h"
#include "InOrderWork.h"

#include <QObject>

#include <string>
#include <vector>

// Sorts drops that hold folders, playlist files or other paths (DroppedFiles) on threads of
// their own, since walking a folder tree or reading a big playlist would hold the window; the
// results come back on the thread the intake lives on, drop after drop in their order.
class DropIntake : public QObject {
    Q_OBJECT

public:
    DropIntake() = default;
    DropIntake(const DropIntake&) = delete;
    DropIntake& operator=(const DropIntake&) = delete;

    // notLocal: addresses of the drop that named no local file, to be told with the rest.
    void take(std::vector<std::string> paths, std::size_t notLocal = 0);
    bool busy() const { return sorts_.pending() > 0; }

signals:
    void sorted(const DroppedFiles::Sorted& drop);

private:
    // A sort still under way when the intake goes is let go: its result is dropped.
    InOrderWork<DroppedFiles::Sorted> sorts_{
        this, [this](DroppedFiles::Sorted& drop) { emit sorted(drop); }};
};
