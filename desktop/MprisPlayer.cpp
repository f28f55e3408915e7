/*
 * Translates between the bus and the core. The getters keep no copy: each read works its answer
 * out from the core and the shared state stan, and Mpris reads the same getters to find out what
 * to announce. Setters and slots check or convert their argument, then act on the core inside
 * guarded(). OpenUri takes a longer way: fileToOpen() turns the address into a path or a refusal,
 * the core's requests open the path, and refuse() sends a complaint back to the caller.
 */
#include "MprisPlayer.h"

#include "CoverArt.h"
#include "LocalFileName.h"
#include "core/EntryText.h"
#include "core/PlayerCore.h"
#include "core/PlayerState.h"
#include "engine/MediaEngine.h"
#include "messages/Messages.h"
#include "platform/Guarded.h"
#include "text/FileUri.h"

#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>

#include <algorithm>
#include <cmath>

namespace {

constexpr qlonglong microsecondsPerSecond = 1'000'000;
constexpr qlonglong microsecondsPerMillisecond = 1'000;

} // namespace

MprisPlayer::MprisPlayer(QObject* object, PlayerCore& core, const CoverArt* covers)
    : QDBusAbstractAdaptor(object), core_(core), covers_(covers) {
    // The player reports whole seconds, so a seek to 90 goes out as 90'000'000.
    connect(&core_.player, &Player::seeked, this,
            [this](std::int64_t seconds) { emit Seeked(seconds * microsecondsPerSecond); });
}

// The id holds the entry's index in the list, not the file's identity: entry 7 ends in "/entry/7"
// whichever file stands there.
QDBusObjectPath MprisPlayer::trackId(int entry) {
    return QDBusObjectPath(QStringLiteral("/io/github/zelwarin/Odtwarzacz/entry/%1").arg(entry));
}

QDBusObjectPath MprisPlayer::noTrack() {
    return QDBusObjectPath(QStringLiteral("/org/mpris/MediaPlayer2/TrackList/NoTrack"));
}

QString MprisPlayer::playbackStatus() const {
    switch (stan) {
    case StanOdtwarzanie:
        // Not before the sound: until then the player is only on its way to playing.
        return core_.player.isAudible() ? QStringLiteral("Playing") : QStringLiteral("Stopped");
    case StanPauza:
        return QStringLiteral("Paused");
    default:
        return QStringLiteral("Stopped");
    }
}

QString MprisPlayer::loopStatus() const {
    // Asked first because both repeats can be on at once; "Track" then hides the list's repeat.
    if (core_.player.repeatOne())
        return QStringLiteral("Track");
    return core_.player.repeat() ? QStringLiteral("Playlist") : QStringLiteral("None");
}

void MprisPlayer::setLoopStatus(const QString& status) {
    // "Track" comes on top of the list's repeat, which keeps its state (the window's repeat box
    // shows both); "Playlist" or "None" end it.
    const bool track = status == QLatin1String("Track");
    // An unknown word, or a known one in another case such as "track", is ignored without an
    // error.
    if (!track && status != QLatin1String("Playlist") && status != QLatin1String("None"))
        return;
    guarded([&] {
        if (track)
            core_.player.setRepeatOne(true);
        else
            core_.player.chooseRepeat(status == QLatin1String("Playlist"));
    });
}

void MprisPlayer::setRate(double rate) {
    // Any other rate, say 1.5, changes nothing, and the next read still gives 1.0.
    if (rate == 0.0)
        Pause();
}

bool MprisPlayer::shuffle() const {
    return core_.player.random();
}

void MprisPlayer::setShuffle(bool on) {
    guarded([&] { core_.player.setRandom(on); });
}

// An empty tag leaves its key out instead of sending an empty value. Artist and genre go out as
// lists because MPRIS defines them so, even with one name in them.
void MprisPlayer::addTags(QVariantMap& data, const FileTags& tags) {
    if (!tags.artist.empty())
        data.insert(QStringLiteral("xesam:artist"),
                    QStringList{QString::fromStdString(tags.artist)});
    if (!tags.album.empty())
        data.insert(QStringLiteral("xesam:album"), QString::fromStdString(tags.album));
    // "3/12" is the third of twelve.
    bool isNumber = false;
    // The part before the slash is taken, so "3/12" gives 3 and a plain "7" gives 7. "A1" fails
    // the conversion and "0" fails the test below, and both leave the number out.
    const int track =
        QString::fromStdString(tags.track).section(QLatin1Char('/'), 0, 0).toInt(&isNumber);
    if (isNumber && track > 0)
        data.insert(QStringLiteral("xesam:trackNumber"), track);
    if (!tags.genre.empty())
        data.insert(QStringLiteral("xesam:genre"), QStringList{QString::fromStdString(tags.genre)});
}

QVariantMap MprisPlayer::metadata() const {
    const int entry = core_.player.playingEntry();
    // With no playing entry, or an index outside the list, the map holds only the NoTrack id; at()
    // and file() below rely on this check.
    if (entry < 0 || entry >= core_.playlist.size())
        return {{QStringLiteral("mpris:trackid"), QVariant::fromValue(noTrack())}};
    const std::string& path = core_.playlist.at(entry);
    const Playlist::File& file = core_.playlist.file(entry);
    QVariantMap data{
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(trackId(entry))},
        {QStringLiteral("xesam:url"), QString::fromStdString(FileUri::fromLocalPath(path))},
        {QStringLiteral("xesam:title"), QString::fromStdString(EntryText::title(file, path))},
    };
    // Until the length is known the key is missing, not zero. A file of 245 seconds gives
    // 245'000'000.
    if (file.state == LengthState::Known)
        data.insert(QStringLiteral("mpris:length"),
                    static_cast<qlonglong>(file.seconds) * microsecondsPerSecond);
    if (file.tags)
        addTags(data, *file.tags);
    if (covers_ && !covers_->fileUrl().isEmpty())
        data.insert(QStringLiteral("mpris:artUrl"), covers_->fileUrl());
    return data;
}

double MprisPlayer::volume() const {
    // The player counts volume in thousandths: 750 there is 0.75 on the bus.
    return core_.player.volume() / 1000.0;
}

void MprisPlayer::setVolume(double volume) {
    // NaN is caught first, since clamp would let it through and it has no integer to round to; it
    // becomes silence. Then 1.7 is held to 1.0 and set as 1000, and 0.7506 is rounded to 751.
    const double held = std::isnan(volume) ? 0.0 : std::clamp(volume, 0.0, 1.0);
    guarded([&] { core_.player.setVolume(static_cast<int>(std::lround(held * 1000))); });
}

qlonglong MprisPlayer::position() const {
    // Finer than a seek can land: 12'345 ms reads as 12'345'000, while Seek and SetPosition go to
    // whole seconds.
    return stan == StanNicNieOtwarto ? 0 : core_.player.positionMs() * microsecondsPerMillisecond;
}

bool MprisPlayer::canControlTheList() const {
    // Only an empty list turns next and previous off; both stay available at the first and last
    // entry.
    return !core_.playlist.empty();
}

bool MprisPlayer::canPlay() const {
    // Something already open can be played even when the list is empty.
    return stan != StanNicNieOtwarto || !core_.playlist.empty();
}

bool MprisPlayer::canSeek() const {
    return stan != StanNicNieOtwarto;
}

// Seek and SetPosition take the -1 as having no upper bound to check against.
std::int64_t MprisPlayer::playingLength() const {
    const int entry = core_.player.playingEntry();
    if (entry < 0 || entry >= core_.playlist.size())
        return -1;
    const Playlist::File& file = core_.playlist.file(entry);
    return file.state == LengthState::Known ? file.seconds : -1;
}

// The adaptor exports public slots under their C++ names, so renaming one of these changes the bus
// interface.
void MprisPlayer::Next() {
    guarded([this] { core_.player.next(); });
}

void MprisPlayer::Previous() {
    guarded([this] { core_.player.previous(); });
}

void MprisPlayer::Pause() {
    guarded([this] { core_.player.pause(); });
}

void MprisPlayer::PlayPause() {
    guarded([this] { core_.player.playPause(); });
}

void MprisPlayer::Stop() {
    guarded([this] { core_.player.stop(); });
}

void MprisPlayer::Play() {
    guarded([this] { core_.player.play(); });
}

void MprisPlayer::Seek(qlonglong offset) {
    if (!canSeek())
        return;
    // The offset is relative and may be negative. At 50 s of a 60 s entry, +15 s gives 65 s and
    // moves to the next entry, while -70 s gives -20 s and is held to 0. The division drops the
    // fraction, so 12.7 s seeks to 12.
    const qlonglong target = position() + offset;
    const std::int64_t length = playingLength();
    guarded([&] {
        // Past the end is the next entry, as the end of the entry itself would be.
        if (length >= 0 && target > length * microsecondsPerSecond)
            core_.player.next();
        else
            core_.player.seek(std::max<qlonglong>(target, 0) / microsecondsPerSecond);
    });
}

void MprisPlayer::SetPosition(const QDBusObjectPath& track, qlonglong position) {
    // A request about an entry that has stopped playing since it was sent is stale.
    const int entry = core_.player.playingEntry();
    if (!canSeek() || entry < 0 || track != trackId(entry) || position < 0)
        return;
    const std::int64_t length = playingLength();
    // Unlike Seek, a position past the end is ignored and does not move to the next entry; one
    // exactly at the end is still accepted.
    if (length >= 0 && position > length * microsecondsPerSecond)
        return;
    guarded([&] { core_.player.seek(position / microsecondsPerSecond); });
}

std::optional<std::string> MprisPlayer::fileToOpen(const QString& uri, QString& refusal) {
    const QByteArray bytes = uri.toUtf8();
    // Only a view into bytes, which has to live as long as address is used.
    const std::string_view address(bytes.constData(), bytes.size());
    // LocalFileName::resolve() would also accept a bare absolute path; this test comes first so
    // that OpenUri takes addresses only.
    if (!FileUri::isFileUri(address)) {
        refusal = QString::fromUtf8("Odtwarzacz otwiera tylko pliki z tego komputera (adresy "
                                    "file://), a nie „%1”.")
                      .arg(uri);
        return std::nullopt;
    }
    LocalFileName::Resolved resolved = LocalFileName::resolve(address, "/");
    if (!resolved.ok()) {
        // Both texts go in with one arg() call: an address may hold percent codes such as %1F,
        // which a second call would take for a place marker.
        refusal =
            QString::fromUtf8("„%1”: %2.").arg(uri, QString::fromStdString(resolved.complaint));
        return std::nullopt;
    }
    return std::move(resolved.path);
}

void MprisPlayer::OpenUri(const QString& uri) {
    QString refusal;
    const std::optional<std::string> path = fileToOpen(uri, refusal);
    if (!path) {
        refuse(refusal);
        return;
    }
    std::vector<PlaylistReport> reports;
    guarded([&] { reports = core_.requests.open({*path}, false); });
    // One path was asked for and a call has one reply, so the first report is the one sent.
    // Without a report the caller gets the ordinary empty reply.
    if (!reports.empty())
        refuse(Messages::playlistReport(reports.front()));
}

void MprisPlayer::refuse(const QString& text) {
    // The call context belongs to the object the adaptor is attached to, not to the adaptor. If
    // the parent is no QDBusContext, or the slot was called from within the program, there is no
    // caller to answer and the text is dropped.
    const auto* context = dynamic_cast<const QDBusContext*>(parent());
    if (context && context->calledFromDBus())
        context->sendErrorReply(QDBusError::InvalidArgs, text);
}
