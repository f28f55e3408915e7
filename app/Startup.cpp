#include "Startup.h"

#include "Odtwarzacz.h"
#include "StateKeeper.h"
#include "Unit2.h"
#include "core/PlayerCore.h"
#include "engine/MediaEngine.h"
#include "platform/ErrorBox.h"
#include "platform/Exception.h"

#include <QApplication>

namespace {
PlayerCore* core = nullptr;
} // namespace

void Startup::createWindows() {
    core = new PlayerCore();
    Form1 = new TForm1(*core);
    Form2 = new TForm2(*core);
    Form1->setPlaylistWindow(Form2);
}

void Startup::destroyWindows() {
    delete Form2;
    Form2 = nullptr;
    delete Form1;
    Form1 = nullptr;
    delete core;
    core = nullptr;
}

PlayerCore& Startup::playerCore() {
    return *core;
}

int Startup::run() {
    try {
        // Closing the main window ends the program, also while the playlist window is open.
        QApplication::setQuitOnLastWindowClosed(false);
        createWindows();
        {
            StateKeeper keeper(*core, *Form1, *Form2);
            keeper.restore();
            Form1->show();
            QApplication::exec();
            keeper.saveNow();
        }
        // The engine ends before the windows it reports to.
        Zakoncz();
        destroyWindows();
    } catch (const Exception&) {
        ErrorBox::show(std::current_exception());
    } catch (...) {
        // Any other kind of error is shown as the framework's own with no text.
        ErrorBox::show(std::make_exception_ptr(Exception("")));
    }
    return 0;
}
