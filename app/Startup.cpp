#include "Startup.h"

#include "StateKeeper.h"
#include "core/KnownFiles.h"
#include "core/PlayerCore.h"
#include "desktop/CoverArt.h"
#include "desktop/Mpris.h"
#include "desktop/PolishTranslations.h"
#include "desktop/SingleInstance.h"
#include "desktop/WindowDecorations.h"
#include "engine/EngineFailure.h"
#include "engine/MediaEngine.h"
#include "messages/Messages.h"
#include "platform/AfterFirstPaint.h"
#include "platform/AppIdentity.h"
#include "platform/DeferredIconStyle.h"
#include "platform/Dialogs.h"
#include "platform/ErrorBox.h"
#include "platform/Exception.h"
#include "platform/Guarded.h"
#include "platform/WindowAccessibility.h"
#include "src/Odtwarzacz.h"
#include "src/ScreenFit.h"
#include "src/Unit2.h"

#include <QApplication>
#include <QDBusConnection>
#include <QIcon>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {
// Plain pointers, which exit() leaves alone: Qt's X11 platform calls exit() from inside the loop
// when the display goes away, and nothing that needs the loop or the bus may run then.
PlayerCore* core = nullptr;
std::shared_ptr<KnownFiles> known; // what was read of files, shared with the core's readers
CoverArt* covers = nullptr;        // of what plays, for the main window and MPRIS
Mpris* mpris = nullptr;
StateKeeper* keeper = nullptr;
QMetaObject::Connection handedOver;
bool looping = false; // while the loop runs

void endKeeper() {
    delete keeper;
    keeper = nullptr;
}

// The state as the user left it, saved without a word: nothing can be shown any more.
void keepTheState() {
    core->player.keepWhereLeft();
    if (keeper)
        keeper->saveNow();
}

// exit() called from inside the loop (the X11 display gone, at a logout): the state is saved as
// at SIGTERM and the program ends on the spot, before exit() tears down what still runs.
void endedFromInsideTheLoop() {
    // Only the GUI thread may touch the core and the windows.
    if (!looping || QThread::currentThread() != QCoreApplication::instance()->thread())
        return;
    looping = false;
    try {
        keepTheState();
    } catch (...) { // nothing to show it on
    }
    std::_Exit(EXIT_FAILURE);
}
} // namespace

void Startup::createWindows() {
    createPlayerWindow();
    createPlaylistWindow();
}

void Startup::createPlayerWindow() {
    WindowAccessibility::install();
    // What was read of files before comes from the store; only new or changed files are read.
    // Where the user left long files is kept with the state (ResumePlaces).
    known = std::make_shared<KnownFiles>(KnownFiles::userStorePath());
    core = new PlayerCore(KnownFiles::readingThrough(known, LengthReader::readWithEngine));
    // A playlist file asked for from outside whose read fails or leaves entries out is told on
    // the terminal, whichever way it came in (an MPRIS call has had its answer by then).
    QObject::connect(&core->requests, &FileRequests::reported, &core->requests, tell);
    // What an intake read is written when it is done, not only by the batch.
    QObject::connect(&core->lengths, &LengthReader::progress, &core->lengths,
                     [store = known](int done, int asked) {
                         if (done >= asked)
                             store->flush();
                     });
    Form1 = new TForm1(*core);
    covers = new CoverArt(*core);
    QObject::connect(covers, &CoverArt::changed, Form1,
                     guardedSlot([] { Form1->showCover(covers->picture()); }));
}

void Startup::createPlaylistWindow() {
    Form2 = new TForm2(*core);
    Form1->setPlaylistWindow(Form2);
    Form2->takeDropsOn(*Form1);
    // Beside the main window, not over its buttons; a place saved by the last run wins.
    ScreenFit::placeBeside(Form2, Form1);
}

void Startup::destroyWindows() {
    closeDesktopChannels();
    delete Form2;
    Form2 = nullptr;
    delete covers;
    covers = nullptr;
    delete Form1;
    Form1 = nullptr;
    delete core;
    core = nullptr;
    known.reset();
}

PlayerCore& Startup::playerCore() {
    return *core;
}

int Startup::run() {
    return run(Options());
}

int Startup::run(const Options& options) {
    try {
        // Closing the main window ends the program, also while the playlist window is open.
        QApplication::setQuitOnLastWindowClosed(false);
        showAsTheDesktopEntry();
        WindowDecorations::leaveToCompositorWhereOffered(); // before the first window
        PolishTranslations::install();
        DeferredIconStyle::install();
        EngineFailure::listen(tellEngineFailure);
        {
            // Whatever waits for the first paint is dropped with this if the program ends first.
            QObject startScope;
            AfterFirstPaint::run([&] { guarded([&] { finishStart(options); }); }, &startScope);
            createPlayerWindow();
            keeper = new StateKeeper(*core, *Form1);
            keeper->takeOlderPlacesFrom([] { return known->placesLeft(); });
            // An empty list asked for on the command line leaves the saved list as it is.
            keeper->restore(options.emptyList ? StateKeeper::Restoring::AllButTheList
                                              : StateKeeper::Restoring::Everything);
            // The store is read while the window is shown, for the restored list's lengths. With
            // no list it is opened only once a file needs it: a start with nothing to look up
            // does not wait for a database.
            if (!core->playlist.empty())
                known->loadAhead();
            // Files from the command line and later starts go after the restored list; its
            // choices are taken before the loop runs, so before any tag of the list is read.
            listenForLaterStarts(options);
            openFiles(options.files);
            Form1->show();
            // Registered last, so that it runs before whatever exit() would destroy.
            static const bool exitWatched = std::atexit(endedFromInsideTheLoop) == 0;
            looping = exitWatched;
            QApplication::exec();
            looping = false;
            // Before the engine ends; a save that fails asks whether to try again.
            core->player.keepWhereLeft();
            if (keeper)
                keeper->saveAtTheEnd();
            endKeeper();
        }
        // The engine ends before the windows it reports to.
        Zakoncz();
        destroyWindows();
    } catch (const Exception&) {
        looping = false;
        ErrorBox::show(std::current_exception());
        endKeeper();
        destroyWindows(); // whatever start-up had made by then
    } catch (...) {
        // Any other kind of error is shown as the framework's own with no text.
        looping = false;
        ErrorBox::show(std::make_exception_ptr(Exception("")));
        endKeeper();
        destroyWindows();
    }
    return 0;
}

// Taskbars and docks find the desktop entry by the window's class on X11 (WM_CLASS, which Qt
// takes from the application's name) and by its app id on Wayland; the icon comes with the
// program, for the taskbars that take the window's own.
void Startup::showAsTheDesktopEntry() {
    const QString desktopId = QString::fromLatin1(AppIdentity::desktopId);
    QCoreApplication::setApplicationName(desktopId);
    QGuiApplication::setDesktopFileName(desktopId);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/%1.png").arg(desktopId)));
}

// One box, and the same line on standard error for whoever started the program from a terminal.
void Startup::tellEngineFailure(const EngineLoadFailure& failure) {
    const QString text = Messages::engineNotLoaded(failure);
    std::fputs(Messages::terminalLine(text).c_str(), stderr);
    Dialogs::errorBox(text);
}

// What the main window's first frame does not need: the playlist window, which then shows the
// list as it stands, and MPRIS.
void Startup::finishStart(const Options& options) {
    createPlaylistWindow();
    if (keeper)
        keeper->followPlaylistWindow(*Form2);
    offerMpris(options);
}

void Startup::openDesktopChannels(const Options& options) {
    listenForLaterStarts(options);
    offerMpris(options);
}

void Startup::listenForLaterStarts(const Options& options) {
    if (!options.instance)
        return;
    if (options.instance->listen())
        handedOver = QObject::connect(options.instance, &SingleInstance::requestReceived, Form1,
                                      guardedSlot([](const OpenRequest& request) {
                                          openFiles(request);
                                          raiseMainWindow();
                                      }));
    else
        std::fputs("odtwarzacz: kolejne uruchomienia nie przekażą temu oknu plików.\n", stderr);
}

void Startup::offerMpris(const Options& options) {
    if (options.sessionBus && Mpris::sessionBusExpected()) {
        mpris = new Mpris(*core, windowActions(), QDBusConnection::sessionBus(), covers);
        if (!mpris->active()) {
            delete mpris;
            mpris = nullptr;
        }
    }
}

void Startup::closeDesktopChannels() {
    QObject::disconnect(handedOver);
    delete mpris;
    mpris = nullptr;
}

void Startup::openFiles(const OpenRequest& request) {
    if (request.tagEncoding)
        core->preferences.setTagEncoding(*request.tagEncoding);
    if (request.noResume)
        core->preferences.setResumesLongFiles(false);
    for (const PlaylistReport& report : core->requests.open(request.paths, request.enqueue))
        tell(report);
}

void Startup::tell(const PlaylistReport& report) {
    std::fputs(Messages::terminalLine(Messages::playlistReport(report)).c_str(), stderr);
}

void Startup::raiseMainWindow() {
    if (!Form1)
        return;
    Form1->show();
    Form1->setWindowState(Form1->windowState() & ~Qt::WindowMinimized);
    Form1->raise();
    Form1->activateWindow();
}

WindowActions Startup::windowActions() {
    return {[] { guarded(raiseMainWindow); },
            [] {
                guarded([] {
                    if (Form1)
                        Form1->close();
                });
            }};
}
