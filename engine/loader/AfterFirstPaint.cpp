/*
 * Posts the function to the event loop at once if a top-level window is already exposed. Otherwise
 * an object on the heap watches the application's events until a window is exposed or its timer
 * runs out, then posts the function and deletes itself.
 */
#include "AfterFirstPaint.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {
constexpr int latestMs = 1000;
} // namespace

void AfterFirstPaint::run(std::function<void()> function) {
    QCoreApplication* application = QCoreApplication::instance();
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isExposed()) {
            QTimer::singleShot(0, application, std::move(function));
            return;
        }
    }
    application->installEventFilter(new AfterFirstPaint(std::move(function)));
}

AfterFirstPaint::AfterFirstPaint(std::function<void()> function)
    : QObject(QCoreApplication::instance()), function_(std::move(function)) {
    QTimer::singleShot(latestMs, this, [this] { runSoon(); });
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed())
        runSoon();
    return false;
}

void AfterFirstPaint::runSoon() {
    // The timer and an exposure can both arrive before the deferred deletion: the second must not
    // post function_, which has been moved away.
    if (std::exchange(done_, true))
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    // Posted: a window paints while its exposure is handled, and that comes first.
    QTimer::singleShot(0, QCoreApplication::instance(), std::move(function_));
    deleteLater();
}
