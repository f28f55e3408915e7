#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QVariantMap>

#include <cstdint>
#include <optional>
#include <string>

class CoverArt;
struct FileTags;
class PlayerCore;

// org.mpris.MediaPlayer2.Player: each method does what the matching control of the main window
// does, through the core's Player; the properties read the core's state. Times are in
// microseconds on the bus and whole seconds in the player. Errors go back to the caller through
// the object it is attached to, when that is a QDBusContext (Qt keeps an adaptor's call context
// there).
class MprisPlayer : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ playbackStatus)
    Q_PROPERTY(QString LoopStatus READ loopStatus WRITE setLoopStatus)
    Q_PROPERTY(double Rate READ rate WRITE setRate)
    Q_PROPERTY(bool Shuffle READ shuffle WRITE setShuffle)
    Q_PROPERTY(QVariantMap Metadata READ metadata)
    Q_PROPERTY(double Volume READ volume WRITE setVolume)
    Q_PROPERTY(qlonglong Position READ position)
    Q_PROPERTY(double MinimumRate READ rate)
    Q_PROPERTY(double MaximumRate READ rate)
    Q_PROPERTY(bool CanGoNext READ canGoNext)
    Q_PROPERTY(bool CanGoPrevious READ canGoPrevious)
    Q_PROPERTY(bool CanPlay READ canPlay)
    Q_PROPERTY(bool CanPause READ canPause)
    Q_PROPERTY(bool CanSeek READ canSeek)
    Q_PROPERTY(bool CanControl READ canControl)

public:
    MprisPlayer(QObject* object, PlayerCore& core, const CoverArt* covers = nullptr);

    QString playbackStatus() const;
    QString loopStatus() const;
    void setLoopStatus(const QString& status);
    double rate() const { return 1.0; }
    // One speed only, as MinimumRate and MaximumRate say; 0.0 pauses, as MPRIS asks.
    void setRate(double rate);
    bool shuffle() const;
    void setShuffle(bool on);
    QVariantMap metadata() const;
    double volume() const;
    void setVolume(double volume);
    qlonglong position() const;
    bool canGoNext() const { return canControlTheList(); }
    bool canGoPrevious() const { return canControlTheList(); }
    bool canPlay() const;
    bool canPause() const { return canPlay(); }
    bool canSeek() const;
    bool canControl() const { return true; }

    // The track id of an entry, and of no entry.
    static QDBusObjectPath trackId(int entry);
    static QDBusObjectPath noTrack();

    // The local file that OpenUri opens for an address: a file address, decoded as every other
    // way in decodes it, of a file the player takes. Nothing for any other, with the refusal
    // for the caller in refusal.
    static std::optional<std::string> fileToOpen(const QString& uri, QString& refusal);

public slots:
    void Next();
    void Previous();
    void Pause();
    void PlayPause();
    void Stop();
    void Play();
    void Seek(qlonglong offset);
    void SetPosition(const QDBusObjectPath& trackId, qlonglong position);
    void OpenUri(const QString& uri);

signals:
    void Seeked(qlonglong position);

private:
    static void addTags(QVariantMap& data, const FileTags& tags);
    bool canControlTheList() const;
    // Length of the playing entry in seconds; -1 while unknown.
    std::int64_t playingLength() const;
    void refuse(const QString& text);

    PlayerCore& core_;
    const CoverArt* covers_;
};
