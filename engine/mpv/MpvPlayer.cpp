#include "MpvPlayer.h"

#include "MediaFormats.h"
#include "platform/WinTypes.h"

#include <mpv/client.h>

#include <algorithm>
#include <charconv>
#include <clocale>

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
};

void setKeyValueOption(mpv_handle* mpv, const char* name,
                       std::initializer_list<std::pair<const char*, const char*>> entries) {
    std::vector<char*> keys;
    std::vector<mpv_node> values;
    for (const auto& [key, value] : entries) {
        keys.push_back(const_cast<char*>(key));
        mpv_node node{};
        node.format = MPV_FORMAT_STRING;
        node.u.string = const_cast<char*>(value);
        values.push_back(node);
    }
    mpv_node_list list{};
    list.num = static_cast<int>(entries.size());
    list.keys = keys.data();
    list.values = values.data();
    mpv_node map{};
    map.format = MPV_FORMAT_NODE_MAP;
    map.u.list = &list;
    mpv_set_option(mpv, name, MPV_FORMAT_NODE, &map);
}

std::string decimal(double value) {
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3);
    return std::string(text, result.ptr);
}

} // namespace

MpvPlayer::MpvPlayer(const Options& options, Notice notice) : notice_(std::move(notice)) {
    // libmpv refuses to start unless numbers are formatted the C way, and a desktop
    // application's locale (Polish: decimal comma) says otherwise.
    std::setlocale(LC_NUMERIC, "C");
    mpv_ = mpv_create();
    if (!mpv_)
        return;
    configure(options);
    if (mpv_initialize(mpv_) < 0) {
        mpv_terminate_destroy(mpv_);
        mpv_ = nullptr;
        return;
    }
    video_.attach(mpv_);
    events_ = std::thread([this] { drainEvents(); });
}

MpvPlayer::~MpvPlayer() {
    if (!mpv_)
        return;
    quitting_ = true;
    mpv_wakeup(mpv_);
    events_.join();
    video_.detach();
    mpv_terminate_destroy(mpv_);
}

void MpvPlayer::configure(const Options& options) {
    for (const auto& [name, value] : lockedDownOptions)
        mpv_set_option_string(mpv_, name, value); // options this build lacks are no loss
    video_.configure(mpv_);
    setKeyValueOption(mpv_, "demuxer-lavf-o",
                      {{"protocol_whitelist", "file"}, {"format_whitelist", mediaFormatWhitelist}});
    setKeyValueOption(mpv_, "stream-lavf-o", {{"protocol_whitelist", "file"}});
    mpv_set_option_string(mpv_, "ao", options.audioOutputs.c_str());
    for (const auto& [name, value] : options.extra)
        mpv_set_option_string(mpv_, name.c_str(), value.c_str());
}

void MpvPlayer::load(const std::string& absolutePath) {
    std::lock_guard lock(lock_);
    if (!mpv_)
        return;
    path_ = absolutePath;
    medium_ = Medium::Loaded;
    noticeOwed_ = false;
    startFile(path_, 0, true);
}

void MpvPlayer::loadUnplayable() {
    std::lock_guard lock(lock_);
    if (mpv_)
        command({"stop"});
    path_.clear();
    entryId_ = 0;
    medium_ = Medium::Unplayable;
    noticeOwed_ = false;
}

void MpvPlayer::play() {
    std::lock_guard lock(lock_);
    switch (medium_) {
    case Medium::None:
        return;
    case Medium::Unplayable:
        notice_(MCI_NOTIFY_FAILURE);
        return;
    case Medium::Loaded:
        setPaused(false);
        break;
    case Medium::Ended:
        reload(0, false);
        break;
    }
    noticeOwed_ = true;
}

void MpvPlayer::pause() {
    std::lock_guard lock(lock_);
    if (medium_ == Medium::Loaded)
        setPaused(true);
    noticeOwed_ = false;
}

void MpvPlayer::stop() {
    std::lock_guard lock(lock_);
    stopLocked();
}

void MpvPlayer::stopLocked() {
    if (medium_ == Medium::Loaded) {
        setPaused(true);
        command({"seek", "0", "absolute+exact"});
    }
    // A medium that already ended starts from the beginning again anyway.
    noticeOwed_ = false;
}

// Closing the video window is the user's Stop, and the program hears of it.
void MpvPlayer::stopByClosedVideo() {
    std::lock_guard lock(lock_);
    if (medium_ != Medium::Loaded)
        return;
    stopLocked();
    notice_(MCI_NOTIFY_ABORTED);
}

void MpvPlayer::close() {
    std::lock_guard lock(lock_);
    if (mpv_ && medium_ != Medium::None)
        command({"stop"});
    medium_ = Medium::None;
    path_.clear();
    entryId_ = 0;
    noticeOwed_ = false;
}

void MpvPlayer::seek(double seconds, bool playOn) {
    seconds = std::max(seconds, 0.0); // mpv counts a negative target from the end
    std::lock_guard lock(lock_);
    switch (medium_) {
    case Medium::None:
        return;
    case Medium::Unplayable:
        if (playOn)
            notice_(MCI_NOTIFY_FAILURE);
        return;
    case Medium::Loaded: {
        const std::string target = decimal(seconds);
        command({"seek", target.c_str(), "absolute+exact"});
        setPaused(!playOn);
        break;
    }
    case Medium::Ended:
        reload(seconds, !playOn);
        break;
    }
    noticeOwed_ = playOn;
}

double MpvPlayer::position() const {
    std::lock_guard lock(lock_);
    if (medium_ != Medium::Loaded)
        return 0;
    double seconds = 0;
    if (mpv_get_property(mpv_, "time-pos", MPV_FORMAT_DOUBLE, &seconds) < 0 || seconds < 0)
        return 0;
    return seconds;
}

void MpvPlayer::setVolume(double percent) {
    if (!mpv_)
        return;
    percent = std::clamp(percent, 0.0, 100.0);
    mpv_set_property(mpv_, "volume", MPV_FORMAT_DOUBLE, &percent);
}

void MpvPlayer::drainEvents() {
    while (!quitting_) {
        const mpv_event* event = mpv_wait_event(mpv_, -1);
        if (event->event_id == MPV_EVENT_SHUTDOWN)
            return;
        video_.onEvent(*event);
        if (event->event_id == MPV_EVENT_END_FILE) {
            const auto* end = static_cast<const mpv_event_end_file*>(event->data);
            onEndFile(end->playlist_entry_id, end->reason);
        }
    }
}

void MpvPlayer::onEndFile(int64_t entryId, int reason) {
    std::lock_guard lock(lock_);
    if (entryId != entryId_ || medium_ != Medium::Loaded)
        return; // the end of a medium that was closed or replaced since
    unsigned code = 0;
    switch (reason) {
    case MPV_END_FILE_REASON_EOF:
        medium_ = Medium::Ended;
        code = MCI_NOTIFY_SUCCESSFUL;
        break;
    case MPV_END_FILE_REASON_ERROR:
    case MPV_END_FILE_REASON_REDIRECT: // a name that expands into other files is no medium
        command({"stop"});
        medium_ = Medium::Unplayable;
        code = MCI_NOTIFY_FAILURE;
        break;
    default:
        return;
    }
    if (noticeOwed_)
        notice_(code);
    noticeOwed_ = false;
}

void MpvPlayer::reload(double startSeconds, bool paused) {
    medium_ = Medium::Loaded;
    startFile(path_, startSeconds, paused);
}

void MpvPlayer::startFile(const std::string& path, double startSeconds, bool paused) {
    setPaused(paused);
    const std::string options = "start=" + decimal(startSeconds);
    // The path is one element of the argument array: mpv never parses it as a command.
    const char* words[] = {"loadfile", path.c_str(), "replace", options.c_str(), nullptr};
    mpv_node result{};
    entryId_ = 0;
    if (mpv_command_ret(mpv_, words, &result) < 0) {
        medium_ = Medium::Unplayable;
        return;
    }
    if (result.format == MPV_FORMAT_NODE_MAP) {
        for (int i = 0; i < result.u.list->num; ++i) {
            if (std::string_view(result.u.list->keys[i]) == "playlist_entry_id" &&
                result.u.list->values[i].format == MPV_FORMAT_INT64)
                entryId_ = result.u.list->values[i].u.int64;
        }
    }
    mpv_free_node_contents(&result);
}

void MpvPlayer::command(std::initializer_list<const char*> words) const {
    std::vector<const char*> arguments(words);
    arguments.push_back(nullptr);
    mpv_command(mpv_, arguments.data());
}

void MpvPlayer::setPaused(bool paused) const {
    int flag = paused ? 1 : 0;
    mpv_set_property(mpv_, "pause", MPV_FORMAT_FLAG, &flag);
}
