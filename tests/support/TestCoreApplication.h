#pragma once

#include <QCoreApplication>

// The application object a test of the core needs for its event loop and queued signals, made
// with a program name and no arguments. A member before those that need it.
class TestCoreApplication {
    int argc_ = 1;
    char name_[8] = "testy";
    char* argv_[1] = {name_};
    QCoreApplication application_{argc_, argv_};
};
