/*
 * Runs a dbus-daemon child process for the object's lifetime, waiting in the constructor until it
 * prints its address.
 */
#include "PrivateBus.h"

#include <QDeadlineTimer>

PrivateBus::PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    QDeadlineTimer deadline(30'000);
    QByteArray printed;
    // The line may come in pieces, so output gathers until its newline, the daemon's exit or 30
    // seconds.
    while (!printed.contains('\n') && !deadline.hasExpired() &&
           daemon_.state() != QProcess::NotRunning) {
        daemon_.waitForReadyRead(static_cast<int>(deadline.remainingTime()));
        printed += daemon_.readAllStandardOutput();
    }
    address_ = QString::fromUtf8(printed.left(printed.indexOf('\n'))).trimmed();
}

PrivateBus::~PrivateBus() {
    daemon_.terminate();
    if (!daemon_.waitForFinished(10'000))
        daemon_.kill();
    // Also waits for the process after a kill.
    daemon_.waitForFinished();
}
