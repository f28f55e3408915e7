/*
 * Puts the root MPRIS interface on an object as a Qt D-Bus adaptor: the properties are read
 * through the getters, and the public slots are the methods that callers on the bus invoke.
 */
#pragma once

#include "WindowActions.h"

#include <QDBusAbstractAdaptor>
#include <QStringList>

// org.mpris.MediaPlayer2: who the player is, what it opens, and raising or closing it.
class MprisRoot : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ canQuit)
    Q_PROPERTY(bool CanRaise READ canRaise)
    Q_PROPERTY(bool HasTrackList READ hasTrackList)
    Q_PROPERTY(QString Identity READ identity)
    Q_PROPERTY(QString DesktopEntry READ desktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ supportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ supportedMimeTypes)

public:
    // The adaptor becomes a child of object, which deletes it, so it is to be created with new.
    MprisRoot(QObject* object, WindowActions actions);

    bool canQuit() const { return true; }
    bool canRaise() const { return true; }
    bool hasTrackList() const { return false; }
    QString identity() const;
    QString desktopEntry() const;
    QStringList supportedUriSchemes() const { return {QStringLiteral("file")}; }
    QStringList supportedMimeTypes() const;

public slots:
    // Qt exports a slot under its C++ name, hence the capital letter that the D-Bus interface asks
    // for.
    void Raise();
    void Quit();

private:
    WindowActions actions_;
};
