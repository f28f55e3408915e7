#include "MpvPlayer.h"

#include "AudioFormat.h"
#include "engine/length/AllocationCeiling.h"
#include "engine/length/CoverDecoding.h"
#include "engine/length/MediaFormats.h"
#include "engine/length/MediaLength.h"
#include "platform/AppIdentity.h"
#include "platform/WinTypes.h"

#include <mpv/client.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Options that keep mpv to the one local file it is given: no configuration, scripts, helpers
// or key bindings of its own, no neighbouring or referenced files, no network. mpv's own
// playlist, EDL and CUE parsers are bypassed (demuxer=lavf), and libavformat may open only local
// files with the media demuxers.
const std::pair<const char*, const char*> lockedDownOptions[] = {
    {"config", "no"},
    {"load-scripts", "no"},
    {"ytdl", "no"},
    {"osc", "no"},
    {"load-stats-overlay", "no"},
    {"load-osd-console", "no"},
    {"load-auto-profiles", "no"},
    {"input-default-bindings", "no"},
    {"input-builtin-bindings", "no"},
    {"input-vo-keyboard", "no"},
    {"input-terminal", "no"},
    {"terminal", "no"},
    {"sub-auto", "no"},
    {"audio-file-auto", "no"},
    {"cover-art-auto", "no"},
    {"autoload-files", "no"},
    {"access-references", "no"},
    {"load-unsafe-playlists", "no"},
    {"demuxer", "lavf"},
    {"idle", "yes"},
    {"keep-open", "no"},
    {"force-window", "no"},
    {"pause", "yes"},
    {"volume-max", "100"},
    {"volume", "100"},
    // A song's cover is no picture to show: mpv would decode it, whatever its size, for a video
    // window that sound never opens.
    {"audio-display", "no"},
    // Seeks, and the start position of a file, land on the very sample asked for.
    {"hr-seek", "yes"},
    // The sound output stays open from one file of the playlist to the next while the format
    // stays the same, and is reopened in the file's own format where it changes. The engine
    // queues a successor only where it stays the same (see setSuccessor), so a change never
    // happens at a join: "yes" would give a whole run of files the first one's channels too,
    // and mpv 0.35 can wait for ever when it reopens the output at a join.
    {"gapless-audio", "weak"},
    // Every file's sound is resampled to one rate, that of nearly every sound server's output
    // (PulseAudio's and PipeWire's default), so that a file of another rate follows without
    // the output being reopened: that left 80 to 120 ms of silence at a join of 44.1 and 48 kHz.
    {"audio-samplerate", "48000"},
    // PulseAudio is handed a quarter of a second at a time rather than mpv's tenth: the sound
    // output wakes, and the server with it, less than half as often. The volume still moves
    // within that quarter; a pause, a seek and a stop empty the buffer at once.
    {"pulse-buffer", "250"},
};

// A file whose length is under this ends without having played anything one could hear: a WAV
// of a header and a few samples.
constexpr double audibleLength = 0.01;

// A medium that stands still this close to the end of what it holds has played all of it: mpv's
// last position is that of the last frame it heard, a little short of the file's length.
constexpr double endTolerance = 0.5;

// How often the position of what plays is read, to tell a stall and how far the file got. Read
// when wanted rather than observed: mpv would announce each of its many small moves a second.
constexpr std::chrono::milliseconds positionLook{250};
constexpr double positionLookSeconds = 0.25;

// After a seek, mpv's position may read a little early until the sound has started from there.
constexpr double seekTolerance = 0.05;

mpv_node stringNode(const char* text) {
    mpv_node node{};
    node.format = MPV_FORMAT_STRING;
    node.u.string = const_cast<char*>(text);
    return node;
}

// A map node over the list, which must outlive it.
mpv_node mapNode(mpv_node_list& list) {
    mpv_node node{};
    node.format = MPV_FORMAT_NODE_MAP;
    node.u.list = &list;
    return node;
}

void setKeyValueOption(mpv_handle* mpv, const char* name,
                       std::initializer_list<std::pair<const char*, const char*>> entries) {
    std::vector<char*> keys;
    std::vector<mpv_node> values;
    for (const auto& [key, value] : entries) {
        keys.push_back(const_cast<char*>(key));
        values.push_back(stringNode(value));
    }
    mpv_node_list list{static_cast<int>(entries.size()), values.data(), keys.data()};
    mpv_node map = mapNode(list);
    mpv_set_option(mpv, name, MPV_FORMAT_NODE, &map);
}

std::string decimal(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

// Runs "loadfile" with named arguments, which every mpv since 0.29 reads alike, and gives the
// playlist entry id it made; 0 when mpv refused. The path is one argument: mpv never parses it.
// A start position makes mpv seek when the file opens, and a seek empties the sound output:
// a file queued to follow another gets none, or the end of the other would be cut off.
int64_t loadFile(mpv_handle* mpv, const std::string& path, const char* flags,
                 const std::optional<std::string>& start) {
    char* optionKeys[] = {const_cast<char*>("start")};
    mpv_node optionValues[] = {stringNode(start ? start->c_str() : "")};
    mpv_node_list optionList{1, optionValues, optionKeys};
    const mpv_node options = mapNode(optionList);

    char* keys[] = {const_cast<char*>("name"), const_cast<char*>("url"), const_cast<char*>("flags"),
                    const_cast<char*>("options")};
    mpv_node values[] = {stringNode("loadfile"), stringNode(path.c_str()), stringNode(flags),
                         options};
    mpv_node_list list{start ? 4 : 3, values, keys};
    mpv_node arguments = mapNode(list);

    mpv_node result{};
    if (mpv_command_node(mpv, &arguments, &result) < 0)
        return 0;
    int64_t id = 0;
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                id = result.u.list->values[i].u.int64;
        }
    }
    mpv_free_node_contents(&result);
    return id;
}

} // namespace

MpvPlayer::MpvPlayer(const Options& options, Notice notice)
    : notice_(std::move(notice)), stallLimit_(options.stallLimit), closeGrace_(options.closeGrace) {
    // libmpv refuses to start unless numbers are formatted the C way, and a desktop
    // application's locale (Polish: decimal comma) says otherwise.
    std::setlocale(LC_NUMERIC, "C");
    AllocationCeiling::apply();
    mpv_ = mpv_create();
    if (!mpv_)
        return;
    configure(options);
    if (mpv_initialize(mpv_) < 0) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    // Holds each file just opened until its length is read: a short file may be over before a
    // later look could see it.
    mpv_hook_add(mpv_, 0, "on_preloaded", 0);
    // Holds each file before it is opened, until it is known not to be refused.
    mpv_hook_add(mpv_, 0, "on_load", 0);
    alive_ = true;
    video_.attach(mpv_);
    events_ = std::thread([this] { drainEvents(); });
    successors_ = std::thread([this] { readSuccessors(); });
}

MpvPlayer::~MpvPlayer() {
    if (!mpv_)
        return;
    {
        std::lock_guard lock(lock_);
        quitting_ = true;
    }
    successorAsked_.notify_all();
    mpv_wakeup(mpv_);
    events_.join();
    successors_.join();
    video_.detach();
    mpv_terminate_destroy(mpv_);
}

namespace {

// The sound server shows the stream, its icon and keeps its volume and device under the player's
// own names, not as "mpv" beside every other program built on it. mpv gives its client name to
// PulseAudio as the stream's icon and the client's name, and to PipeWire as the application's
// id, name and icon: the desktop id, the icon's name. The name people read and the id under
// which PulseAudio keeps the volume are the client's properties, which libpulse takes from
// PULSE_PROP_OVERRIDE when mpv connects; one the user set is left as it is. One variable, set
// once, so that the environment, which other threads may be reading, changes as little as it
// can. The stream is named after what plays.
void nameTheStream(mpv_handle* mpv) {
    mpv_set_option_string(mpv, "audio-client-name", AppIdentity::desktopId);
    mpv_set_option_string(mpv, "title", "${media-title}");
    static const bool named = [] {
        const std::string id = AppIdentity::desktopId;
        const std::string properties = std::string("application.name='") + AppIdentity::name +
                                       "' application.id='" + id + "' application.icon_name='" +
                                       id + "'";
        return setenv("PULSE_PROP_OVERRIDE", properties.c_str(), 0) == 0;
    }();
    (void)named;
}

} // namespace

void MpvPlayer::configure(const Options& options) {
    for (const auto& [name, value] : lockedDownOptions)
        mpv_set_option_string(mpv_, name, value); // options this build lacks are no loss
    nameTheStream(mpv_);
    wantsSound_ = options.audioOutputs != "null";
    video_.configure(mpv_);
    setKeyValueOption(mpv_, "demuxer-lavf-o",
                      {{"protocol_whitelist", "file"},
                       {"format_whitelist", mediaFormatWhitelist},
                       {"codec_whitelist", CoverDecoding::detailDecoders().c_str()}});
    setKeyValueOption(mpv_, "stream-lavf-o", {{"protocol_whitelist", "file"}});
    mpv_set_option_string(mpv_, "ao", options.audioOutputs.c_str());
    for (const auto& [name, value] : options.extra)
        mpv_set_option_string(mpv_, name.c_str(), value.c_str());
}

bool MpvPlayer::ready() const {
    std::lock_guard lock(lock_);
    return alive_;
}

long MpvPlayer::medium() const {
    std::lock_guard lock(lock_);
    return number_;
}

bool MpvPlayer::load(const std::string& absolutePath) {
    std::lock_guard lock(lock_);
    if (adopt(absolutePath))
        return true;
    movedOnTo_.reset(); // the new file replaces it
    queued_.reset();
    stopOwedSince_.reset(); // and whatever close left playing: "replace" ends it in mpv
    number_ = ++lastNumber_;
    noticeOwed_ = false;
    if (!alive_) {
        medium_ = Medium::Unplayable;
        return false;
    }
    path_ = absolutePath;
    medium_ = Medium::Loaded;
    startFile(0, true);
    return true;
}

void MpvPlayer::loadUnplayable() {
    std::lock_guard lock(lock_);
    movedOnTo_.reset();
    queued_.reset();
    stopOwedSince_.reset();
    command({"stop"});
    number_ = ++lastNumber_;
    path_.clear();
    entryId_ = 0;
    medium_ = Medium::Unplayable;
    noticeOwed_ = false;
}

void MpvPlayer::play() {
    Pending pending;
    {
        std::lock_guard lock(lock_);
        dropMovedOnTo();
        switch (medium_) {
        case Medium::None:
            return;
        case Medium::Unplayable:
            pending = failure();
            break;
        case Medium::Loaded:
            setPaused(false);
            noticeOwed_ = true;
            break;
        case Medium::Ended:
            startFile(0, false);
            noticeOwed_ = medium_ == Medium::Loaded;
            if (!noticeOwed_)
                pending = failure();
            break;
        }
        markMoving();
    }
    deliver(pending);
}

void MpvPlayer::pause() {
    std::lock_guard lock(lock_);
    dropMovedOnTo();
    if (medium_ == Medium::Loaded)
        setPaused(true);
    noticeOwed_ = false;
}

void MpvPlayer::stop() {
    std::lock_guard lock(lock_);
    stopLocked();
}

void MpvPlayer::stopLocked() {
    dropMovedOnTo();
    if (medium_ == Medium::Loaded)
        moveTo(0, true);
    // A medium that already ended starts from the beginning again anyway.
    noticeOwed_ = false;
}

// Closing the video window is the user's Stop, and the program hears of it.
void MpvPlayer::stopByClosedVideo() {
    Pending pending;
    {
        std::lock_guard lock(lock_);
        if (medium_ != Medium::Loaded)
            return;
        stopLocked();
        pending = {MCI_NOTIFY_ABORTED, number_};
    }
    deliver(pending);
}

// Nothing here waits for mpv: a stop would wait for its core, which may be busy with the file.
// The usual close is followed at once by the next Laduj, whose "replace" ends the file in mpv
// without a stop; a close with nothing after it is stopped by the event thread a moment later.
// Either way the closed medium gives no notice, as its number and entry are no longer current.
void MpvPlayer::close() {
    bool owesStop = false;
    {
        std::lock_guard lock(lock_);
        if (movedOnTo_ && !closedAfterMove_ && alive_) {
            // The usual answer to the end notice, "Zamknij; Laduj(next); Play", is on its way:
            // the successor plays on until the Laduj that adopts it.
            closedAfterMove_ = true;
        } else if (movedOnTo_ || (medium_ != Medium::None && medium_ != Medium::Ended)) {
            // A medium that played to its end has left mpv idle already: it needs no stop.
            movedOnTo_.reset();
            owesStop = alive_;
        }
        if (owesStop && !stopOwedSince_)
            stopOwedSince_ = std::chrono::steady_clock::now();
        successorWanted_.reset();
        queued_.reset(); // still in mpv's list, but never adopted: see onStartFile
        medium_ = Medium::None;
        path_.clear();
        entryId_ = 0;
        noticeOwed_ = false;
        heldPosition_.reset();
    }
    if (owesStop)
        mpv_wakeup(mpv_); // so that the event thread counts the grace from now
}

double MpvPlayer::stopWhenLeftClosed() {
    if (!stopOwedSince_)
        return positionLookSeconds;
    const auto due = *stopOwedSince_ + closeGrace_;
    const auto now = std::chrono::steady_clock::now();
    if (now < due)
        return std::min(positionLookSeconds, std::chrono::duration<double>(due - now).count());
    // Under the lock, so that a load that comes meanwhile goes to mpv after the stop.
    stopOwedSince_.reset();
    command({"stop"});
    return positionLookSeconds;
}

void MpvPlayer::seek(double seconds, bool playOn) {
    seconds = std::max(seconds, 0.0); // mpv counts a negative target from the end
    Pending pending;
    {
        std::lock_guard lock(lock_);
        dropMovedOnTo();
        switch (medium_) {
        case Medium::None:
            return;
        case Medium::Unplayable:
            if (playOn)
                pending = failure();
            break;
        case Medium::Loaded:
            moveTo(seconds, !playOn);
            noticeOwed_ = playOn && medium_ == Medium::Loaded;
            break;
        case Medium::Ended:
            startFile(seconds, !playOn);
            noticeOwed_ = playOn && medium_ == Medium::Loaded;
            break;
        }
        markMoving();
    }
    deliver(pending);
}

void MpvPlayer::moveTo(double seconds, bool paused) {
    if (paused)
        setPaused(true); // before the move, so that nothing more is heard from here
    // Until mpv has opened the file a seek is refused: the file starts there instead.
    const std::string target = decimal(seconds);
    if (openedEntry_ == entryId_ && command({"seek", target.c_str(), "absolute+exact"}))
        heldPosition_ = seconds;
    else
        startFile(seconds, paused);
    if (!paused)
        setPaused(false);
}

double MpvPlayer::position() {
    std::lock_guard lock(lock_);
    if (medium_ != Medium::Loaded || !alive_)
        return 0;
    double seconds = -1;
    if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0)
        seconds = -1;
    if (heldPosition_) {
        // Paused after a seek, mpv reads the position less the sound it holds ready (0.97 s for
        // a seek to 1 s in an MP3); the target is where playing will go on.
        if (paused_ || seconds < *heldPosition_ - seekTolerance)
            return *heldPosition_;
        heldPosition_.reset();
    }
    return std::max(seconds, 0.0);
}

bool MpvPlayer::unheard() const {
    std::lock_guard lock(lock_);
    if (!alive_ || !wantsSound_)
        return false;
    char* output = mpv_get_property_string(mpv_, "current-ao");
    const bool none = output && std::string_view(output) == "null";
    mpv_free(output);
    return none;
}

bool MpvPlayer::playing() const {
    std::lock_guard lock(lock_);
    if (medium_ != Medium::Loaded || paused_ || !alive_ || openedEntry_ != entryId_)
        return false;
    int idle = 1;
    return mpv_get_property(mpv_, "core-idle", MPV_FORMAT_FLAG, &idle) >= 0 && !idle;
}

void MpvPlayer::setVolume(double percent) {
    std::lock_guard lock(lock_);
    if (!alive_)
        return;
    percent = std::clamp(percent, 0.0, 100.0);
    mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvPlayer::setSuccessor(const std::optional<std::string>& absolutePath) {
    {
        std::lock_guard lock(lock_);
        if (closedAfterMove_)
            dropMovedOnTo();
        if (!absolutePath || medium_ != Medium::Loaded || !alive_) {
            successorWanted_.reset();
            withdrawQueued();
            return;
        }
        if (queued_ && queued_->path == *absolutePath) {
            successorWanted_.reset();
            return;
        }
        if (successorWanted_ && successorWanted_->path == *absolutePath &&
            successorWanted_->medium == number_)
            return;
        // What followed so far no longer does, whether or not the new one can.
        withdrawQueued();
        successorWanted_ = SuccessorWanted{*absolutePath, path_, number_};
    }
    successorAsked_.notify_one();
}

bool MpvPlayer::successorSettled() const {
    std::lock_guard lock(lock_);
    return !successorWanted_ && !readingSuccessor_;
}

// The successors' formats are read here, without the lock: the files may take a moment, and
// neither the caller nor the events wait for them.
void MpvPlayer::readSuccessors() {
    std::unique_lock lock(lock_);
    for (;;) {
        successorAsked_.wait(lock, [this] { return quitting_ || successorWanted_; });
        if (quitting_)
            return;
        const SuccessorWanted wanted = *successorWanted_;
        successorWanted_.reset();
        readingSuccessor_ = true;
        lock.unlock();
        const std::optional<AudioFormat> currentFormat = AudioFormat::ofAudioFile(wanted.current);
        const std::optional<AudioFormat> nextFormat = AudioFormat::ofAudioFile(wanted.path);
        lock.lock();
        readingSuccessor_ = false;
        // Another medium or another successor since: its own request is on its way.
        if (number_ != wanted.medium || medium_ != Medium::Loaded || successorWanted_ || !alive_)
            continue;
        withdrawQueued();
        if (currentFormat && nextFormat && currentFormat->channels == nextFormat->channels)
            queue(wanted.path); // the sample rate is one for all (audio-samplerate)
    }
}

void MpvPlayer::queue(const std::string& absolutePath) {
    const int64_t id = alive_ ? loadFile(mpv_, absolutePath, "append", std::nullopt) : 0;
    if (id > 0)
        queued_ = Entry{absolutePath, id};
}

void MpvPlayer::withdrawQueued() {
    if (!queued_)
        return;
    queued_.reset();
    command({"playlist-clear"}); // all but the entry playing
}

bool MpvPlayer::adopt(const std::string& absolutePath) {
    if (!movedOnTo_ || movedOnTo_->path != absolutePath || !alive_)
        return false;
    number_ = ++lastNumber_;
    path_ = absolutePath;
    entryId_ = movedOnTo_->id;
    medium_ = Medium::Loaded;
    noticeOwed_ = false; // owed again from its Play, as for any medium loaded
    heldPosition_.reset();
    movedOnTo_.reset();
    markMoving();
    return true;
}

void MpvPlayer::dropMovedOnTo() {
    if (!movedOnTo_)
        return;
    movedOnTo_.reset();
    command({"stop"});
}

void MpvPlayer::startFile(double startSeconds, bool paused) {
    setPaused(paused);
    entryId_ = alive_ ? loadFile(mpv_, path_, "replace", decimal(startSeconds)) : 0;
    if (entryId_ == 0) {
        medium_ = Medium::Unplayable;
        return;
    }
    medium_ = Medium::Loaded;
    heldPosition_ = startSeconds;
    // "replace" empties mpv's playlist: the successor goes back after the file.
    if (queued_) {
        const std::string successor = queued_->path;
        queued_.reset();
        queue(successor);
    }
}

void MpvPlayer::drainEvents() {
    double wait = positionLookSeconds;
    for (;;) {
        // The timeout lets the position be read, a stall be seen and a stop owed be sent while
        // mpv has nothing to say.
        const mpv_event* event = mpv_wait_event(mpv_, wait);
        if (event->event_id == MPV_EVENT_HOOK &&
            std::string_view(static_cast<const mpv_event_hook*>(event->data)->name) == "on_load") {
            deliver(onLoadHook(static_cast<const mpv_event_hook*>(event->data)->id));
            continue;
        }
        Pending pending;
        std::optional<Stall> stall;
        bool ended = false;
        {
            std::lock_guard lock(lock_);
            if (quitting_)
                return;
            pending = onEvent(*event);
            ended = !alive_;
            if (!ended)
                lookAtPosition();
            if (pending.code == 0)
                stall = stalled();
            wait = stopWhenLeftClosed();
        }
        if (stall)
            pending = endStall(*stall);
        deliver(pending);
        if (ended)
            return;
    }
}

MpvPlayer::Pending MpvPlayer::onEvent(const mpv_event& event) {
    video_.onEvent(event);
    switch (event.event_id) {
    case MPV_EVENT_SHUTDOWN:
        return endEngine();
    case MPV_EVENT_START_FILE:
        onStartFile(static_cast<const mpv_event_start_file*>(event.data)->playlist_entry_id);
        break;
    case MPV_EVENT_FILE_LOADED:
        openedEntry_ = playingEntry_;
        break;
    case MPV_EVENT_HOOK:
        return onOpenedHook(static_cast<const mpv_event_hook*>(event.data)->id);
    case MPV_EVENT_END_FILE: {
        const auto* end = static_cast<const mpv_event_end_file*>(event.data);
        return onEndFile(end->playlist_entry_id, end->reason);
    }
    default:
        break;
    }
    return {};
}

void MpvPlayer::onStartFile(int64_t entryId) {
    playingEntry_ = entryId;
    playingLength_ = 0;
    lastPosition_ = -1; // no position of this file yet
    const bool expected = entryId <= entryId_ || (movedOnTo_ && entryId == movedOnTo_->id) ||
                          (queued_ && entryId == queued_->id);
    if (!expected) {
        // A successor taken back just as mpv moved on to it: it must not play.
        movedOnTo_.reset();
        queued_.reset();
        command({"stop"});
    }
}

MpvPlayer::Pending MpvPlayer::onOpenedHook(uint64_t hookId) {
    double length = 0;
    if (mpv_get_property(mpv_, "duration", MPV_FORMAT_DOUBLE, &length) >= 0)
        playingLength_ = std::max(playingLength_, length);
    const Tracks found = tracks();
    // The first video waits here while its window and renderer are made.
    if (!found.movingPicture || !video_.continueOnceReady(hookId))
        mpv_hook_continue(mpv_, hookId);
    if (found.playable || playingEntry_ != entryId_)
        return {};
    // What the length reader gives no length does not play either: resampled to the output's
    // rate, two seconds at a stated 28 Hz would drone on for 52 minutes.
    queued_.reset();
    command({"stop"});
    medium_ = Medium::Unplayable;
    const bool owed = noticeOwed_;
    noticeOwed_ = false;
    return owed ? failure() : Pending{};
}

// The file is looked at without the lock, as the events go on meanwhile; mpv waits for the
// answer before it opens the file.
MpvPlayer::Pending MpvPlayer::onLoadHook(uint64_t hookId) {
    char* path = mpv_get_property_string(mpv_, "path");
    const bool refused = path && MediaLength::refused(path);
    mpv_free(path);
    Pending pending;
    {
        std::lock_guard lock(lock_);
        if (refused && !quitting_)
            pending = refuseOpening();
    }
    mpv_hook_continue(mpv_, hookId);
    return pending;
}

// Stopped before the hook lets mpv go on, so that libavformat never starts on the file.
MpvPlayer::Pending MpvPlayer::refuseOpening() {
    queued_.reset();
    movedOnTo_.reset();
    command({"stop"});
    if (playingEntry_ != entryId_ || medium_ != Medium::Loaded)
        return {}; // a successor: the Laduj that would adopt it opens it afresh, and fails
    medium_ = Medium::Unplayable;
    const bool owed = noticeOwed_;
    noticeOwed_ = false;
    return owed ? failure() : Pending{};
}

MpvPlayer::Tracks MpvPlayer::tracks() const {
    // At this hook the tracks are known but none is chosen yet: the file is of no use when it has
    // tracks and none of them a picture or sound at a real rate.
    int64_t count = 0;
    if (mpv_get_property(mpv_, "track-list/count", MPV_FORMAT_INT64, &count) < 0 || count <= 0)
        return {true, false};
    Tracks found{false, false};
    for (int64_t i = 0; i < count; ++i) {
        const std::string track = "track-list/" + std::to_string(i) + "/";
        char* type = mpv_get_property_string(mpv_, (track + "type").c_str());
        const bool sound = type && std::string_view(type) == "audio";
        const bool picture = type && std::string_view(type) == "video";
        mpv_free(type);
        int coverArt = 0;
        mpv_get_property(mpv_, (track + "albumart").c_str(), MPV_FORMAT_FLAG, &coverArt);
        int64_t rate = 0;
        if (picture || (sound && (mpv_get_property(mpv_, (track + "demux-samplerate").c_str(),
                                                   MPV_FORMAT_INT64, &rate) < 0 ||
                                  rate <= 0 || rate >= lowestPlayableRate)))
            found.playable = true;
        found.movingPicture = found.movingPicture || (picture && !coverArt);
    }
    return found;
}

void MpvPlayer::lookAtPosition() {
    // Only what plays moves; the sound of a paused or stopped medium stands still.
    const auto now = std::chrono::steady_clock::now();
    if (medium_ != Medium::Loaded || paused_ || now - lastLook_ < positionLook)
        return;
    lastLook_ = now;
    double seconds = 0;
    if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) >= 0)
        onPosition(seconds);
}

void MpvPlayer::onPosition(double seconds) {
    playingLength_ = std::max(playingLength_, seconds);
    if (seconds != lastPosition_) {
        lastPosition_ = seconds;
        markMoving();
    }
}

MpvPlayer::Pending MpvPlayer::onEndFile(int64_t entryId, int reason) {
    if (movedOnTo_ && entryId == movedOnTo_->id) {
        movedOnTo_.reset(); // over before anyone adopted it; a Laduj of it starts it afresh
        return {};
    }
    if (entryId != entryId_ || medium_ != Medium::Loaded)
        return {}; // the end of a medium that was closed or replaced since
    const bool ended = reason == MPV_END_FILE_REASON_EOF;
    if (!ended && reason != MPV_END_FILE_REASON_ERROR && reason != MPV_END_FILE_REASON_REDIRECT)
        return {};
    if (reason == MPV_END_FILE_REASON_REDIRECT) {
        // A name that expands into other files is no medium, and what it names must not play.
        queued_.reset();
        command({"stop"});
    }
    const bool heard = ended && playingLength_ >= audibleLength;
    Pending pending{heard ? unsigned{MCI_NOTIFY_SUCCESSFUL} : unsigned{MCI_NOTIFY_FAILURE},
                    number_};
    if (!noticeOwed_)
        pending = {};
    medium_ = ended ? Medium::Ended : Medium::Unplayable;
    noticeOwed_ = false;
    if (queued_) {
        // mpv has gone on to the successor without a gap; it plays until adopted.
        movedOnTo_ = queued_;
        closedAfterMove_ = false;
        queued_.reset();
    } else if (!ended) {
        command({"stop"});
    }
    return pending;
}

std::optional<MpvPlayer::Stall> MpvPlayer::stalled() const {
    if (medium_ != Medium::Loaded || !noticeOwed_ || paused_ ||
        std::chrono::steady_clock::now() - lastMoved_ < stallLimit_)
        return std::nullopt;
    return Stall{number_, path_, lastPosition_};
}

// Playing, yet going nowhere. Where the position stands at the end of the sound the file holds,
// all of it has been heard and mpv only reads on through what follows it (gigabytes of zeros
// after an MP3): a normal end. Anywhere else it is a damaged file on which the decoder goes
// round in circles. The file is measured without the lock: that may take a moment.
MpvPlayer::Pending MpvPlayer::endStall(const Stall& stall) {
    const std::optional<double> length = MediaLength::measure(stall.path);
    std::lock_guard lock(lock_);
    const std::optional<Stall> still = stalled();
    if (!still || still->medium != stall.medium)
        return {}; // it moved on meanwhile, or the user did
    const bool atEnd = length && stall.position >= *length - endTolerance;
    queued_.reset();
    command({"stop"});
    medium_ = atEnd ? Medium::Ended : Medium::Unplayable;
    noticeOwed_ = false;
    return atEnd ? Pending{MCI_NOTIFY_SUCCESSFUL, number_} : failure();
}

MpvPlayer::Pending MpvPlayer::endEngine() {
    // mpv shut down on its own: nothing will play any more.
    const Pending pending = noticeOwed_ ? failure() : Pending{};
    alive_ = false;
    if (medium_ != Medium::None)
        medium_ = Medium::Unplayable;
    noticeOwed_ = false;
    queued_.reset();
    movedOnTo_.reset();
    return pending;
}

MpvPlayer::Pending MpvPlayer::failure() const {
    return {MCI_NOTIFY_FAILURE, number_};
}

void MpvPlayer::deliver(const Pending& pending) const {
    if (pending.code != 0)
        notice_(pending.code, pending.medium);
}

bool MpvPlayer::command(std::initializer_list<const char*> words) const {
    if (!alive_)
        return false; // mpv has shut down: its handle only waits to be destroyed
    std::vector<const char*> arguments(words);
    arguments.push_back(nullptr);
    return mpv_command(mpv_, arguments.data()) >= 0;
}

void MpvPlayer::setPaused(bool paused) {
    paused_ = paused;
    if (!alive_)
        return;
    int flag = paused ? 1 : 0;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &flag);
}

void MpvPlayer::markMoving() {
    lastMoved_ = std::chrono::steady_clock::now();
}
