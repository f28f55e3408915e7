#pragma once

#include "VideoOutput.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct mpv_handle;
struct mpv_event;

// One medium at a time played through libmpv, with its end-of-media notice, and the file that
// follows it queued in mpv's own playlist so that one goes into the other without a gap.
//
// Who may call what: every method runs on the caller's (GUI) thread. mpv's events are drained on
// a thread of this class's own, which touches nothing of the program: it only calls the notice.
// Both take lock_ around the player's state, and the notice is always called after lock_ is
// released, so the notice may call back into the player. Each medium has a number of its own;
// every notice carries the number of the medium it speaks of, so that a notice that arrives
// after its medium was replaced can be told apart.
class MpvPlayer {
public:
    struct Options {
        // Tried in order; "null" at the end keeps playback running in real time, silently, on a
        // machine without a sound device.
        std::string audioOutputs = "pipewire,pulse,alsa,null";
        // A medium whose position stands still this long while it plays counts as failed
        // (a damaged file on which the decoder goes round in circles), or as ended when it
        // stands at the end of the sound the file holds (zeros after the last frame).
        std::chrono::milliseconds stallLimit = std::chrono::seconds(6);
        // Further mpv options, set last (tests send sound to a file this way).
        std::vector<std::pair<std::string, std::string>> extra;
        // A medium closed with no other loaded after it is stopped this long after the close,
        // on the engine's thread; a load before then replaces it in mpv instead (see close).
        std::chrono::milliseconds closeGrace = std::chrono::milliseconds(100);
    };

    // Notice codes: MCI_NOTIFY_SUCCESSFUL (played to its end), MCI_NOTIFY_FAILURE (could not be
    // played, ended without playing any of its length, or stalled) or MCI_NOTIFY_ABORTED (the
    // user closed the video window; the player has stopped), with the medium's number.
    using Notice = std::function<void(unsigned code, long medium)>;

    MpvPlayer(const Options& options, Notice notice);
    // Ends the engine's thread and mpv. No notice is given from here on.
    ~MpvPlayer();
    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;

    // False when mpv could not be started or has shut down on its own; every call then does
    // nothing but report the current medium unplayable.
    bool ready() const;
    // The number of the current (or last) medium: 0 before the first load, then a number no
    // other medium of this player had before.
    long medium() const;

    // Makes the file (an absolute path of a regular file, LocalFile) the current medium, paused
    // at its start. When the file is the queued successor that mpv already moved on to, it is
    // adopted as it plays instead. False, and an unplayable medium, when the player is not ready.
    bool load(const std::string& absolutePath);
    // Makes the current medium one that cannot be played: Play then reports a failure.
    void loadUnplayable();
    void play();
    void pause();
    // Pauses and returns to the start.
    void stop();
    void close();
    void seek(double seconds, bool playOn);
    // Seconds into the current medium; where a seek asked while paused, that target.
    double position();
    // The current medium has been opened and plays: mpv's core runs (not paused, not opening
    // the file, not waiting for the sound output).
    bool playing() const;
    // The sound goes nowhere: none of the outputs asked for (a sound server, a device) could be
    // opened, and mpv fell back to its null output, which plays in silence.
    bool unheard() const;
    // 0 to 100.
    void setVolume(double percent);

    // The file that follows the current medium when it ends (an absolute path of a regular
    // file), or nothing to withdraw it. It is queued only when it can go on without reopening
    // the sound output: an audio-only file of the current one's channels (all are resampled to
    // one rate). The files are read for that on a thread of the player's own: the call returns
    // at once, and the successor is queued a moment later.
    void setSuccessor(const std::optional<std::string>& absolutePath);
    // The successor asked for last has been read, and queued or not.
    bool successorSettled() const;

private:
    enum class Medium { None, Unplayable, Loaded, Ended };
    struct Entry {
        std::string path;
        int64_t id = 0; // mpv's playlist entry
    };
    // A medium standing still while it plays: which, and where.
    struct Stall {
        long medium = 0;
        std::string path;
        double position = 0;
    };
    // What a file just opened holds, as mpv lists its tracks.
    struct Tracks {
        bool playable = true; // no tracks at all, or a picture or sound at a real rate among them
        bool movingPicture = false; // video, not a cover picture
    };
    // A notice to give once lock_ is released; code 0 for none.
    struct Pending {
        unsigned code = 0;
        long medium = 0;
    };

    // The successor to read the formats of, for the medium of that number.
    struct SuccessorWanted {
        std::string path;
        std::string current;
        long medium = 0;
    };

    void configure(const Options& options);
    void drainEvents();
    void readSuccessors();
    // Before mpv opens a file: one whose header would hold libavformat too long is refused.
    Pending onLoadHook(uint64_t hookId);
    Pending refuseOpening();
    Pending onEvent(const mpv_event& event);
    void stopLocked();
    // The stop that close left to the next load, given here when none came within closeGrace;
    // how long the event thread may wait for mpv before it looks again.
    double stopWhenLeftClosed();
    void stopByClosedVideo();
    Pending onEndFile(int64_t entryId, int reason);
    void onStartFile(int64_t entryId);
    Pending onOpenedHook(uint64_t hookId);
    // The tracks of the file at the hook; playable is false when it has tracks but neither a
    // picture nor sound at a real rate (lowestPlayableRate).
    Tracks tracks() const;
    // Reads where what plays stands, at most every positionLook.
    void lookAtPosition();
    void onPosition(double seconds);
    std::optional<Stall> stalled() const;
    Pending endStall(const Stall& stall);
    Pending endEngine();
    void deliver(const Pending& pending) const;

    Pending failure() const;
    bool adopt(const std::string& absolutePath);
    // Stops the successor that mpv moved on to, unless the call is the one that adopts it.
    void dropMovedOnTo();
    void queue(const std::string& absolutePath);
    void withdrawQueued();
    void moveTo(double seconds, bool paused);
    void startFile(double startSeconds, bool paused);
    bool command(std::initializer_list<const char*> words) const;
    void setPaused(bool paused);
    void markMoving();

    VideoOutput video_{[this] { stopByClosedVideo(); }};
    mpv_handle* mpv_ = nullptr;
    Notice notice_;
    std::chrono::milliseconds stallLimit_;
    std::chrono::milliseconds closeGrace_;
    std::thread events_;

    mutable std::mutex lock_;
    bool alive_ = false;
    bool wantsSound_ = true; // a real output was asked for, not "null" alone
    bool quitting_ = false;
    Medium medium_ = Medium::None;
    long number_ = 0;
    long lastNumber_ = 0;
    std::string path_;
    int64_t entryId_ = 0;      // mpv's playlist entry of the current medium
    int64_t openedEntry_ = 0;  // the last entry that mpv opened
    int64_t playingEntry_ = 0; // the entry mpv started last
    double playingLength_ = 0; // its length as mpv read it on opening, or the furthest it got
    bool paused_ = true;
    bool noticeOwed_ = false; // playing by Play or seek-and-play; the end is to be reported
    std::optional<double> heldPosition_;
    double lastPosition_ = -1;
    std::chrono::steady_clock::time_point lastMoved_;
    std::chrono::steady_clock::time_point lastLook_;

    std::optional<SuccessorWanted> successorWanted_; // not read yet
    bool readingSuccessor_ = false;
    std::condition_variable successorAsked_;
    std::thread successors_;

    std::optional<Entry> queued_;    // appended after the current medium in mpv's playlist
    std::optional<Entry> movedOnTo_; // what mpv moved on to when the current medium ended
    bool closedAfterMove_ = false;   // Zamknij came after the move: only its Laduj may follow
    // Closed while mpv still had it: the next load replaces it, or the event thread stops it.
    std::optional<std::chrono::steady_clock::time_point> stopOwedSince_;
};
