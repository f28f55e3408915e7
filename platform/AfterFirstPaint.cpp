#include "AfterFirstPaint.h"

#include <QGuiApplication>
#include <QTimer>
#include <QWindow>

#include <utility>

namespace {

constexpr int latestMs = 1000;

// The one that waits for the current application's first paint; none once it has run.
AfterFirstPaint* pending = nullptr;

bool someWindowExposed() {
    for (const QWindow* window : QGuiApplication::topLevelWindows()) {
        if (window->isExposed())
            return true;
    }
    return false;
}

} // namespace

void AfterFirstPaint::run(std::function<void()> function, QObject* context) {
    if (!context)
        context = QCoreApplication::instance();
    if (!pending && someWindowExposed()) {
        QTimer::singleShot(0, context, std::move(function));
        return;
    }
    if (!pending)
        pending = new AfterFirstPaint;
    pending->waiting_.push_back({std::move(function), context});
}

AfterFirstPaint::AfterFirstPaint() : QObject(QCoreApplication::instance()) {
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(latestMs, this, [this] { runSoon(); });
}

AfterFirstPaint::~AfterFirstPaint() {
    // With the application: nothing of what waited runs any more.
    if (pending == this)
        pending = nullptr;
}

bool AfterFirstPaint::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Expose && watched->isWindowType() &&
        static_cast<QWindow*>(watched)->isExposed())
        runSoon();
    return false;
}

void AfterFirstPaint::runSoon() {
    if (std::exchange(scheduled_, true))
        return;
    QCoreApplication::instance()->removeEventFilter(this);
    // Posted: a window paints while its exposure is handled, and that comes first.
    QTimer::singleShot(0, this, [this] { runAll(); });
}

void AfterFirstPaint::runAll() {
    pending = nullptr; // what is handed in from here on runs at once
    for (Waiting& waiting : waiting_) {
        if (waiting.context)
            waiting.function();
    }
    deleteLater();
}
