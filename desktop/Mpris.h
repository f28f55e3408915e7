#pragma once

#include "WindowActions.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QObject>
#include <QTimer>
#include <QVariantMap>

class CoverArt;
class MprisPlayer;
class PlayerCore;

// The player on the session bus as an MPRIS2 media player, so that the desktop's media keys,
// sound menu and widgets control it. After each change in the core the player's properties are
// read anew and compared with those last announced, and only the ones that differ go out in
// PropertiesChanged (Position never does: clients follow it from Seeked and the rate). It is
// the object on the bus that the two interfaces are attached to.
class Mpris : public QObject, public QDBusContext {
    Q_OBJECT

public:
    // Registers on the bus; without one (or when the bus refuses) the player runs as before,
    // and active() says so.
    // The covers, when given, go out as mpris:artUrl; they must outlive this object.
    Mpris(PlayerCore& core, WindowActions actions, QDBusConnection bus,
          const CoverArt* covers = nullptr);
    ~Mpris() override;
    Mpris(const Mpris&) = delete;
    Mpris& operator=(const Mpris&) = delete;

    bool active() const { return !service_.isEmpty(); }
    // The bus name taken: the usual one, or one with this process's number when another
    // player of ours holds it already.
    QString service() const { return service_; }

    static constexpr char objectPath[] = "/org/mpris/MediaPlayer2";

    // Whether the desktop runs a session bus: its address is given, or the user's runtime
    // folder holds one. Without either, asking for the session bus would only start a new,
    // empty one for the rest of the session (D-Bus's autolaunch), which no desktop listens on.
    static bool sessionBusExpected();

private:
    void followCore();
    QVariantMap playerProperties() const;
    void announceChanges();

    PlayerCore& core_;
    QDBusConnection bus_;
    MprisPlayer* player_;
    QString service_;
    QVariantMap announced_;
    QTimer changes_; // one announcement for all the changes of one action
};
