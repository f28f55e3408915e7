#pragma once

#include "VideoOutput.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct mpv_handle;

// One medium at a time played through libmpv, with the end-of-media notice.
//
// Who may call what: every method but the notice runs on the caller's (GUI) thread. mpv's events
// are drained on a thread of this class's own, which touches nothing of the program: it only
// calls the notice, and it does so while holding lock_. Every method that changes the current
// medium takes lock_ too, so a notice is either given before the change or found stale and
// dropped; a stale end is told from the current one by mpv's playlist entry id.
class MpvPlayer {
public:
    struct Options {
        // Tried in order; "null" at the end keeps playback running in real time, silently, on a
        // machine without a sound device.
        std::string audioOutputs = "pipewire,pulse,alsa,null";
        // Further mpv options, set last (tests send sound to a file this way).
        std::vector<std::pair<std::string, std::string>> extra;
    };

    // Notice codes: MCI_NOTIFY_SUCCESSFUL (played to its end), MCI_NOTIFY_FAILURE (asked to
    // play, could not) or MCI_NOTIFY_ABORTED (the user closed the video window; the player has
    // stopped). Called on the engine's thread, within play(), or on the GUI thread.
    using Notice = std::function<void(unsigned code)>;

    MpvPlayer(const Options& options, Notice notice);
    ~MpvPlayer();
    MpvPlayer(const MpvPlayer&) = delete;
    MpvPlayer& operator=(const MpvPlayer&) = delete;

    bool ready() const { return mpv_ != nullptr; }

    // Loads the file paused at its start: an absolute path of a regular file (LocalFile).
    void load(const std::string& absolutePath);
    // Makes the current medium one that cannot be played: Play then reports a failure.
    void loadUnplayable();
    void play();
    void pause();
    // Pauses and returns to the start.
    void stop();
    void close();
    void seek(double seconds, bool playOn);
    double position() const;
    // 0 to 100.
    void setVolume(double percent);

private:
    enum class Medium { None, Unplayable, Loaded, Ended };

    void configure(const Options& options);
    void drainEvents();
    void onEndFile(int64_t entryId, int reason);
    // Starts the current file again from the given second, for a medium that already ended.
    void reload(double startSeconds, bool paused);
    void startFile(const std::string& path, double startSeconds, bool paused);
    void command(std::initializer_list<const char*> words) const;
    void setPaused(bool paused) const;
    void stopLocked();
    void stopByClosedVideo();

    VideoOutput video_{[this] { stopByClosedVideo(); }};
    mpv_handle* mpv_ = nullptr;
    Notice notice_;
    std::thread events_;

    std::atomic<bool> quitting_{false};
    mutable std::mutex lock_;
    Medium medium_ = Medium::None;
    std::string path_;
    int64_t entryId_ = 0;     // mpv's playlist entry of the current medium
    bool noticeOwed_ = false; // playing by Play or seek-and-play; the end is to be reported
};
