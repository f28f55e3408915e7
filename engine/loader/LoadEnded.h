#pragma once

#include <QObject>

// Tells the GUI thread that the engine's load has ended. The loading thread only emits the
// signal; its receivers, connected with Qt::QueuedConnection, run on the GUI thread, and nothing
// else crosses between the threads.
class LoadEnded : public QObject {
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void ended();
};
