#pragma once

#include "Navigation.h"
#include "PlayQueue.h"
#include "Playlist.h"
#include "ResumeRule.h"

#include <QObject>
#include <QTimer>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

// Playback over the engine's functions: the state (stan, indeks), what the user's controls do,
// the way through the list, and the reaction to the engine's notices. Windows call the public
// functions and follow the signals; every way in (buttons, keys, D-Bus, a second start) goes
// through here, so that each behaves the same.
class Player : public QObject {
    Q_OBJECT

public:
    explicit Player(Playlist& playlist);

    Playlist& playlist() const { return playlist_; }

    bool repeat() const { return repeat_; }
    bool random() const { return random_; }
    void setRepeat(bool on);
    void setRandom(bool on);
    PlayMode mode() const;
    // The entry that played to its end plays again, whatever the mode says comes next; Next and
    // Previous still move by the mode. Asked for from the desktop's media controls.
    bool repeatOne() const { return repeatOne_; }
    void setRepeatOne(bool on);
    // What the window's repeat box shows: on while the list or one entry repeats.
    bool repeatsAnything() const { return repeat_ || repeatOne_; }
    // The repeat box chosen: the list repeats or not, and a repeat of one entry ends either way.
    void chooseRepeat(bool on);

    // The entry whose medium is loaded or playing, -1 when none (or it left the list).
    int playingEntry() const { return playing_; }
    bool isPlaying() const;
    // Playing, and the engine has started the sound: a start takes it a moment (the engine
    // loading, the file opening, the sound output starting). stateChanged tells of it too.
    bool isAudible() const { return isPlaying() && audible_; }

    // The user's actions.
    void openFile(const std::string& path); // adds the file and loads it, not playing
    void playPause();
    void play();  // plays, resumes, or starts the current entry of a fresh list
    void pause(); // only while playing
    void stop();
    void next();
    void previous();
    // The user chose this entry: it plays and becomes current. One whose file was seen missing
    // and is still gone does not play (chosenFileMissing).
    void playEntry(int entry);
    void seek(std::int64_t seconds);
    void setVolume(int volume); // 0 to 1000
    int volume() const { return volume_; }

    // Where the last run stopped: the entry current and paused at the position. The engine is
    // given the file only when it is wanted (Play), so that a start never waits for the engine.
    void resumeAt(int entry, std::int64_t positionMs);
    // Where the current medium stands, in seconds: a resumed one not yet given to the engine
    // stands where it was left.
    int position() const;
    // The same in milliseconds.
    std::int64_t positionMs() const;

    // Changes to the list that keep the current and the playing entry where they were. When the
    // entry that plays leaves the list, its medium is closed and the player stands as before
    // anything was opened, with the entry that took its place current.
    // What puts removed entries back goes to `taken` when one is given (Playlist::remove).
    void removeEntries(const std::vector<int>& entries, Playlist::Taken* taken = nullptr);
    // These three answer where each entry went (Playlist::Moves).
    Playlist::Moves moveEntries(const std::vector<int>& entries, int before);
    void clearEntries(Playlist::Taken* taken = nullptr);
    // Entries taken out before come back (Playlist::insert); the list in a new order
    // (Playlist::reorder).
    Playlist::Moves insertEntries(Playlist::Taken taken);
    Playlist::Moves reorderEntries(const std::vector<int>& order);

    // The entries to play next, before the list goes on ("Odtwórz jako następny").
    const PlayQueue& queue() const { return queue_; }
    void queueEntries(const std::vector<int>& entries);
    void unqueueEntries(const std::vector<int>& entries);

    // The engine's notice (code, medium number).
    void onNotice(unsigned code, long medium);
    // The main window heard that a medium the user chose is starting.
    void onPlaybackShown();

    // Where the user left long files (ResumeRule.h).
    void setResumeMemory(ResumeMemory memory) { resumeMemory_ = std::move(memory); }
    void setResumesLongFiles(bool on) { resumesLongFiles_ = on; }
    // Keeps where the playing file stands when it is a long one left midway, else that it is not
    // to be resumed. The player does it whenever the user leaves a file; start-up at the end.
    void keepWhereLeft();

    // Most failures in a row before the list gives up.
    static constexpr int mostFailuresInARow = 10;

signals:
    void stateChanged();          // stan changed
    void mediumShown(int length); // a medium was loaded: the seek bar shows it from 0
    void playingEntryChanged(int entry);
    void playbackStarting(); // a medium the user chose is about to play
    // No entry of the list would play, one after another, and playback stopped; the user is
    // to be told.
    void gaveUpOnList();
    void modeChanged();
    void volumeChanged(int volume);
    void seeked(std::int64_t seconds);
    // The entry the user chose to play names a file that is not there; nothing changed.
    void chosenFileMissing(const std::string& path);
    // The engine plays, but no sound server or device took its sound; told once a run.
    void playsUnheard();
    // The entry just started (playingEntryChanged came first) goes on where the user left it.
    void resumedAt(std::int64_t positionMs);

private:
    void setStan(std::uint8_t value);
    // Asks the engine, while it starts, whether it plays yet.
    void watchStart();
    // What the engine's Odtwarza said: whether it plays; that it plays unheard is told once.
    bool heardStarting(int playing);
    void setPlaying(int entry);
    void navigate(Navigation::Direction direction);
    // Starts the entry on a closed engine (closeMedium).
    void start(int entry);
    // Every way of leaving a medium: where a long file was left is kept first, then the engine
    // closes it.
    void closeMedium();
    // The engine takes this file; a resume waiting for it is dropped.
    void load(const std::string& path);
    // A resume waiting for the engine is handed over: the file, at its position.
    void giveResumeToEngine();
    // A resumed file's length came in: the seek bar shows it, at the position.
    void showResumedLength();
    // The seek bar shows the entry's length as the list knows it. One still being read is shown
    // when it comes in (showAwaitedLength): reading it here would hold the window meanwhile.
    void showLength(int entry);
    void showAwaitedLength();
    void backToTheStart();
    // Plays the medium just loaded, from where the user left it when that is worth it; returns
    // that place (0: its start), which tellResumed then tells the windows of.
    std::int64_t playFromWhereLeft(const std::string& path, int entry);
    void tellResumed(std::int64_t positionMs);
    // Where the entry's file is to go on from; 0 for its start.
    std::int64_t resumePointOf(const std::string& path, int entry) const;
    void closeRemoved();
    void afterFailure();
    void resetFailures() { failuresInARow_ = 0; }
    int drawRandom(int size);
    // Tells the engine what follows the playing medium, or that nothing does.
    void announceNext();
    std::optional<int> entryAfterThis();
    bool repeatsPlayingEntry() const;
    void listChanged();
    Playlist::Moves rearrange(const std::function<Playlist::Moves()>& change);
    // The current and the playing entry go where the change took them.
    Playlist::Moves keepPlaces(Playlist::Moves moves);

    Playlist& playlist_;
    PlayQueue queue_;
    bool repeat_ = false;
    bool random_ = false;
    bool repeatOne_ = false;
    bool audible_ = false;
    bool toldUnheard_ = false;
    QTimer startWatch_;
    int playing_ = -1;
    int failuresInARow_ = 0;
    // Random mode draws the next entry ahead, so that it can be queued without a gap.
    std::optional<int> drawnNext_;
    // What the engine was last told follows; nothing told since the last load.
    std::optional<std::string> announced_;
    // A resumed file the engine has not been given yet, and where it is to go on from.
    struct Resume {
        std::string path;
        std::int64_t positionMs = 0;
        bool lengthShown = false;
    };
    std::optional<Resume> resume_;
    // The file loaded whose length the seek bar waits for.
    std::optional<std::string> lengthAwaited_;
    int volume_ = 1000;
    bool rearranging_ = false;
    ResumeMemory resumeMemory_;
    bool resumesLongFiles_ = true;
};
