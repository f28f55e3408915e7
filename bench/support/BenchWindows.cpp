/*
 * Sets up the program's windows and engine in the benchmark's own process and times them from
 * inside a nested event loop, so Qt's application object must exist first.
 */
#include "BenchWindows.h"

#include "app/Startup.h"
#include "engine/MediaEngine.h"
#include "engine/loader/EngineLoader.h"
#include "src/Odtwarzacz.h"
#include "src/Unit2.h"

#include <QEventLoop>
#include <QTimer>

BenchWindows::BenchWindows() {
    // A cache folder of the run's own: what earlier runs read is not there to be found, and the
    // user's own is left alone.
    qputenv("XDG_CACHE_HOME", cache_.path().toUtf8());
    EngineLoader::instance().useModule(ENGINE_MODULE);
    // Started before the windows are made, so the engine's figure includes making and showing
    // them; it is -1 if the limit passes.
    QElapsedTimer started;
    started.start();
    Startup::createWindows();
    Form1->show();
    Form2->show();
    engineLoadMs_ = runUntil([] { return EngineLoader::instance().loaded() != nullptr; }, started);
}

BenchWindows::~BenchWindows() {
    Zakoncz();
    Startup::destroyWindows();
}

PlayerCore& BenchWindows::core() {
    return Startup::playerCore();
}

double BenchWindows::runUntil(const std::function<bool()>& condition, const QElapsedTimer& since,
                              std::chrono::seconds limit) {
    QEventLoop loop;
    QTimer look;
    look.setInterval(1);
    double when = -1;
    QObject::connect(&look, &QTimer::timeout, [&] {
        if (condition()) {
            when = static_cast<double>(since.nsecsElapsed()) / 1e6;
            loop.quit();
        }
    });
    // Tied to the loop: when the condition holds first, this pending call goes with the loop and
    // cannot quit a later one.
    QTimer::singleShot(limit, &loop, &QEventLoop::quit);
    look.start();
    loop.exec();
    return when;
}
