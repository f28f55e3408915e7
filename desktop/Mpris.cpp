/*
 * Connects the player to the session bus and tells clients what has changed. The constructor
 * attaches the two adaptors, registers the object and a name, records the current properties and
 * only then starts to listen to the core. From there a signal from the core only starts the timer;
 * its timeout reads the properties and sends those that differ from announced_.
 */
#include "Mpris.h"

#include "CoverArt.h"
#include "MprisPlayer.h"
#include "MprisRoot.h"
#include "core/PlayerCore.h"
#include "platform/AppIdentity.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QFile>
#include <QMetaProperty>

#include <sys/stat.h>

namespace {

const char* const playerInterface = "org.mpris.MediaPlayer2.Player";

} // namespace

Mpris::Mpris(PlayerCore& core, WindowActions actions, QDBusConnection bus, const CoverArt* covers)
    : core_(core), bus_(std::move(bus)) {
    new MprisRoot(this, std::move(actions));
    // The adaptor becomes a child of this object, which deletes it; player_ only borrows it.
    player_ = new MprisPlayer(this, core_, covers);
    if (covers)
        connect(covers, &CoverArt::changed, this, [this] { changes_.start(); });
    changes_.setSingleShot(true);
    // Signals emitted before control returns to the event loop restart the same timer, so they end
    // in one timeout.
    changes_.setInterval(0);
    connect(&changes_, &QTimer::timeout, this, &Mpris::announceChanges);
    // The object goes up before the name, so a client that sees the name appear finds the object
    // in place. Each early return leaves service_ empty, which active() reads as not registered.
    if (!bus_.isConnected() || !bus_.registerObject(objectPath, this))
        return;
    QString name = QString::fromLatin1(AppIdentity::mprisService);
    if (!bus_.registerService(name)) {
        // With the usual name taken, process 4242 asks for that name with ".instance4242"
        // appended.
        name += QStringLiteral(".instance%1").arg(QCoreApplication::applicationPid());
        if (!bus_.registerService(name)) {
            bus_.unregisterObject(objectPath);
            return;
        }
    }
    service_ = name;
    // The baseline for the first comparison, so it has to be read before the first announcement.
    announced_ = playerProperties();
    followCore();
}

bool Mpris::sessionBusExpected() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    struct stat info {};
    return !runtime.isEmpty() &&
           ::stat(QFile::encodeName(runtime + QStringLiteral("/bus")).constData(), &info) == 0 &&
           S_ISSOCK(info.st_mode);
}

Mpris::~Mpris() {
    if (!active())
        return;
    bus_.unregisterService(service_);
    bus_.unregisterObject(objectPath);
}

void Mpris::followCore() {
    const auto changed = [this] { changes_.start(); };
    Player& player = core_.player;
    connect(&player, &Player::stateChanged, this, changed);
    connect(&player, &Player::modeChanged, this, changed);
    connect(&player, &Player::volumeChanged, this, changed);
    connect(&player, &Player::playingEntryChanged, this, changed);
    connect(&player, &Player::mediumShown, this, changed);
    connect(&player.queue(), &PlayQueue::changed, this, changed);
    Playlist& playlist = core_.playlist;
    connect(&playlist, &Playlist::entriesInserted, this, changed);
    connect(&playlist, &Playlist::entriesReset, this, changed);
    connect(&playlist, &Playlist::filesChanged, this, changed);
}

QVariantMap Mpris::playerProperties() const {
    QVariantMap properties;
    const QMetaObject* meta = player_->metaObject();
    // Starting at propertyOffset() leaves out what QObject declares, such as objectName. A
    // Q_PROPERTY added to MprisPlayer is announced without a change here.
    for (int i = meta->propertyOffset(); i < meta->propertyCount(); ++i) {
        const QMetaProperty property = meta->property(i);
        if (QLatin1String(property.name()) != QLatin1String("Position"))
            properties.insert(QString::fromLatin1(property.name()), property.read(player_));
    }
    return properties;
}

void Mpris::announceChanges() {
    const QVariantMap now = playerProperties();
    QVariantMap changed;
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        // Values are compared, not signals counted: a volume moved and put back before the timeout
        // sends nothing.
        if (announced_.value(it.key()) != it.value())
            changed.insert(it.key(), it.value());
    }
    announced_ = now;
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(
        objectPath, QStringLiteral("org.freedesktop.DBus.Properties"), "PropertiesChanged");
    // The empty last list names the properties invalidated without a value; here the new values
    // travel along.
    signal << QString::fromLatin1(playerInterface) << changed << QStringList();
    bus_.send(signal);
}
