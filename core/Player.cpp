#include "Player.h"

#include "ResumeRule.h"

#include "MissingFiles.h"
#include "PlayerState.h"
#include "Playlist.h"
#include "RandomPick.h"
#include "engine/MediaEngine.h"

#include <algorithm>
#include <climits>

namespace {

bool playable(const Playlist::File& file) {
    return file.state != LengthState::Unreadable && file.state != LengthState::Missing;
}

// The new place of an entry after a change; one that left the list is followed by the entry
// before it, so that Next goes on with the entry that came after it (-1: none before it).
int followed(const Playlist::Moves& moves, int entry) {
    if (entry < 0 || entry >= static_cast<int>(moves.size()))
        return entry;
    for (int i = entry; i >= 0; --i) {
        if (moves[static_cast<unsigned>(i)] >= 0)
            return moves[static_cast<unsigned>(i)];
    }
    return -1;
}

// The new place of the first entry from `entry` on that stayed in the list; the first entry
// when none after it did.
int takenPlace(const Playlist::Moves& moves, int entry) {
    for (auto i = static_cast<std::size_t>(std::max(entry, 0)); i < moves.size(); ++i) {
        if (moves[i] >= 0)
            return moves[i];
    }
    return 0;
}

// How often the engine is asked whether a start has become sound: often enough that the
// desktop shows playing with the sound, not later.
constexpr int startWatchMs = 50;

} // namespace

Player::Player(Playlist& playlist) : playlist_(playlist) {
    startWatch_.setInterval(startWatchMs);
    connect(&startWatch_, &QTimer::timeout, this, [this] { watchStart(); });
    connect(&playlist_, &Playlist::entriesInserted, this, [this] { listChanged(); });
    connect(&playlist_, &Playlist::entriesReset, this, [this] { listChanged(); });
    connect(&playlist_, &Playlist::filesChanged, this, [this] {
        announceNext();
        showResumedLength();
        showAwaitedLength();
    });
}

PlayMode Player::mode() const {
    return random_ ? PlayMode::Random : repeat_ ? PlayMode::Repeat : PlayMode::Plain;
}

void Player::setRepeat(bool on) {
    if (repeat_ == on)
        return;
    repeat_ = on;
    emit modeChanged();
    announceNext();
}

void Player::setRandom(bool on) {
    if (random_ == on)
        return;
    random_ = on;
    drawnNext_.reset();
    emit modeChanged();
    announceNext();
}

void Player::setRepeatOne(bool on) {
    if (repeatOne_ == on)
        return;
    repeatOne_ = on;
    emit modeChanged();
    announceNext();
}

void Player::chooseRepeat(bool on) {
    setRepeatOne(false);
    setRepeat(on);
}

bool Player::repeatsPlayingEntry() const {
    return repeatOne_ && playing_ >= 0 && playing_ < playlist_.size();
}

bool Player::isPlaying() const {
    return stan == StanOdtwarzanie;
}

void Player::setStan(std::uint8_t value) {
    const bool wasAudible = isAudible();
    const bool changed = stan != value;
    stan = value;
    if (stan != StanOdtwarzanie) {
        audible_ = false;
        startWatch_.stop();
    } else if (!audible_) {
        // An engine already playing (a resume) is heard of at once.
        audible_ = heardStarting(Odtwarza());
        if (!audible_)
            startWatch_.start();
    }
    if (changed || wasAudible != isAudible())
        emit stateChanged();
}

void Player::watchStart() {
    if (stan != StanOdtwarzanie || audible_) {
        startWatch_.stop();
        return;
    }
    if (!heardStarting(Odtwarza()))
        return;
    audible_ = true;
    startWatch_.stop();
    emit stateChanged();
}

bool Player::heardStarting(int playing) {
    if (playing == 2 && !toldUnheard_) {
        toldUnheard_ = true;
        emit playsUnheard();
    }
    return playing != 0;
}

void Player::setPlaying(int entry) {
    if (playing_ == entry)
        return;
    playing_ = entry;
    emit playingEntryChanged(entry);
}

void Player::openFile(const std::string& path) {
    resetFailures();
    closeMedium();
    const int entry = playlist_.append(path);
    load(path);
    indeks = entry;
    setPlaying(entry);
    showLength(entry);
    setStan(StanZaladowany);
    announceNext();
}

void Player::playPause() {
    if (stan == StanOdtwarzanie)
        pause();
    else
        play();
}

void Player::play() {
    if (stan == StanZaladowany || stan == StanPauza) {
        resetFailures();
        giveResumeToEngine();
        Play();
        setStan(StanOdtwarzanie);
        announceNext();
    } else if (stan == StanNicNieOtwarto && !playlist_.empty()) {
        // A list filled by a drop or a playlist file: its current entry starts.
        resetFailures();
        indeks = std::clamp(indeks, 0, playlist_.size() - 1);
        closeMedium();
        start(indeks);
    }
}

void Player::pause() {
    if (stan != StanOdtwarzanie)
        return;
    Pause();
    setStan(StanPauza);
}

void Player::stop() {
    keepWhereLeft();
    if (resume_)
        resume_->positionMs = 0;
    Stop();
    // The engine went back to the start: one click on Play plays again.
    if (stan == StanPauza || stan == StanOdtwarzanie)
        setStan(StanZaladowany);
    announceNext();
}

void Player::next() {
    resetFailures();
    if (stan == StanNicNieOtwarto && !playlist_.empty() && queue_.empty()) {
        play(); // nothing played yet: Next starts with the current entry, not the one after it
        return;
    }
    navigate(Navigation::Direction::Next);
}

void Player::previous() {
    resetFailures();
    navigate(Navigation::Direction::Previous);
}

void Player::playEntry(int entry) {
    if (entry < 0 || entry >= playlist_.size())
        return; // a double-click on no entry plays nothing
    const std::string path = playlist_.at(entry);
    if (playlist_.file(entry).state == LengthState::Missing) {
        // The user chose this file: nothing else plays in its place, and the user hears why.
        // One that came back since it was seen missing is read again and plays.
        if (MissingFiles::gone(path)) {
            emit chosenFileMissing(path);
            return;
        }
        playlist_.readAgain({path});
    }
    queue_.remove({entry}); // chosen now, it does not play again from the queue
    resetFailures();
    closeMedium();
    load(path);
    // Told before Play, so that the main window shows playing before it hears of a file that
    // cannot be played, not after it gave up on the list.
    emit playbackStarting();
    const std::int64_t resumed = playFromWhereLeft(path, entry);
    showLength(entry);
    indeks = entry; // Next and Previous go on from the entry the user chose
    setPlaying(entry);
    tellResumed(resumed);
    announceNext();
}

void Player::seek(std::int64_t seconds) {
    const std::int64_t ms = std::clamp<std::int64_t>(seconds, 0, INT_MAX / 1000) * 1000;
    if (resume_)
        resume_->positionMs = ms;
    else if (stan == StanOdtwarzanie)
        OdtwarzajOdPozycji(static_cast<int>(ms));
    else
        UstawPozycje(static_cast<int>(ms));
    emit seeked(ms / 1000);
}

void Player::setVolume(int volume) {
    volume_ = std::clamp(volume, 0, 1000);
    Glosnosc(volume_);
    emit volumeChanged(volume_);
}

void Player::resumeAt(int entry, std::int64_t positionMs) {
    if (entry < 0 || entry >= playlist_.size())
        return;
    closeMedium();
    resume_ = Resume{playlist_.at(entry), std::max<std::int64_t>(positionMs, 0)};
    indeks = entry;
    setPlaying(entry);
    const Playlist::File& file = playlist_.file(entry);
    resume_->lengthShown = file.state == LengthState::Known;
    emit mediumShown(resume_->lengthShown ? static_cast<int>(file.seconds) : 0);
    setStan(StanPauza);
    emit seeked(resume_->positionMs / 1000);
}

int Player::position() const {
    if (resume_)
        return static_cast<int>(std::min<std::int64_t>(resume_->positionMs / 1000, INT_MAX));
    return Pozycja();
}

std::int64_t Player::positionMs() const {
    return resume_ ? resume_->positionMs : PozycjaMs();
}

void Player::closeMedium() {
    keepWhereLeft(); // the engine forgets where the medium stood once it is closed
    Zamknij();
    announced_.reset();
}

void Player::load(const std::string& path) {
    resume_.reset();
    // What the engine was told follows went with the medium it followed.
    announced_.reset();
    Laduj(path.c_str());
}

void Player::giveResumeToEngine() {
    if (!resume_)
        return;
    const Resume resume = *resume_;
    load(resume.path);
    UstawPozycje(static_cast<int>(std::min<std::int64_t>(resume.positionMs, INT_MAX)));
}

void Player::showResumedLength() {
    if (!resume_ || resume_->lengthShown || playing_ < 0 || playing_ >= playlist_.size())
        return;
    const Playlist::File& file = playlist_.file(playing_);
    if (file.state != LengthState::Known || playlist_.at(playing_) != resume_->path)
        return;
    resume_->lengthShown = true;
    emit mediumShown(static_cast<int>(file.seconds));
    emit seeked(resume_->positionMs / 1000);
}

void Player::showLength(int entry) {
    const Playlist::File& file = playlist_.file(entry);
    const bool known = file.state == LengthState::Known;
    lengthAwaited_ = known ? std::nullopt : std::optional<std::string>(playlist_.at(entry));
    emit mediumShown(known ? static_cast<int>(file.seconds) : 0);
}

void Player::showAwaitedLength() {
    if (!lengthAwaited_)
        return;
    if (playing_ < 0 || playing_ >= playlist_.size() || playlist_.at(playing_) != *lengthAwaited_) {
        lengthAwaited_.reset(); // another medium since
        return;
    }
    const Playlist::File& file = playlist_.file(playing_);
    if (file.state == LengthState::Reading)
        return;
    lengthAwaited_.reset();
    if (file.state == LengthState::Known)
        emit mediumShown(static_cast<int>(file.seconds));
}

void Player::removeEntries(const std::vector<int>& entries, Playlist::Taken* taken) {
    if (std::find(entries.begin(), entries.end(), playing_) != entries.end())
        keepWhereLeft(); // while the entry still names its file
    const Playlist::Moves moves = rearrange([&] { return playlist_.remove(entries, taken); });
    const bool playingLeft = playing_ >= 0 && playing_ < static_cast<int>(moves.size()) &&
                             moves[static_cast<unsigned>(playing_)] < 0;
    if (playingLeft) {
        // The entry that took its place is current: Play starts it, and so does Next.
        indeks = takenPlace(moves, playing_);
        closeRemoved();
    } else {
        indeks = playlist_.empty() ? 0 : followed(moves, indeks);
        if (playing_ >= 0 && playing_ < static_cast<int>(moves.size()))
            setPlaying(moves[static_cast<unsigned>(playing_)]);
    }
    announceNext();
}

Playlist::Moves Player::moveEntries(const std::vector<int>& entries, int before) {
    return keepPlaces(rearrange([&] { return playlist_.move(entries, before); }));
}

Playlist::Moves Player::insertEntries(Playlist::Taken taken) {
    return keepPlaces(rearrange([&] { return playlist_.insert(std::move(taken)); }));
}

Playlist::Moves Player::reorderEntries(const std::vector<int>& order) {
    return keepPlaces(rearrange([&] { return playlist_.reorder(order); }));
}

Playlist::Moves Player::keepPlaces(Playlist::Moves moves) {
    indeks = followed(moves, indeks);
    setPlaying(followed(moves, playing_));
    announceNext();
    return moves;
}

void Player::queueEntries(const std::vector<int>& entries) {
    std::vector<int> listed = entries;
    std::erase_if(listed, [this](int entry) { return entry >= playlist_.size(); });
    queue_.add(listed);
    announceNext();
}

void Player::unqueueEntries(const std::vector<int>& entries) {
    queue_.remove(entries);
    announceNext();
}

void Player::clearEntries(Playlist::Taken* taken) {
    keepWhereLeft();
    rearrange([&] { return playlist_.clear(taken); });
    indeks = 0;
    if (stan != StanNicNieOtwarto || resume_)
        closeRemoved();
    setPlaying(-1);
    announceNext();
}

void Player::closeRemoved() {
    // A medium whose entry left the list is closed, not left playing with nothing to show for
    // it: the player stands as before anything was opened, and Play starts the current entry.
    Zamknij();
    announced_.reset();
    resume_.reset();
    drawnNext_.reset();
    setPlaying(-1);
    emit mediumShown(0);
    setStan(StanNicNieOtwarto);
}

Playlist::Moves Player::rearrange(const std::function<Playlist::Moves()>& change) {
    // The list's notice comes before the current entry has found its new place: what follows
    // is told once that is done.
    rearranging_ = true;
    drawnNext_.reset();
    Playlist::Moves moves;
    try {
        moves = change();
    } catch (...) {
        rearranging_ = false;
        throw;
    }
    rearranging_ = false;
    queue_.follow(moves);
    return moves;
}

void Player::onNotice(unsigned code, long medium) {
    if (medium != NumerNosnika())
        return; // about a medium that the user has left since
    if (code == MCI_NOTIFY_SUCCESSFUL) {
        resetFailures();
        if (repeatsPlayingEntry()) {
            closeMedium(); // the engine keeps it playing: it followed itself without a gap
            start(playing_);
        } else
            navigate(Navigation::Direction::Next);
    } else if (code == MCI_NOTIFY_FAILURE) {
        afterFailure();
    } else if (code == MCI_NOTIFY_ABORTED) {
        // The user closed the video window; the engine stopped as Stop does.
        if (stan == StanPauza || stan == StanOdtwarzanie)
            setStan(StanZaladowany);
        announceNext();
    }
}

void Player::onPlaybackShown() {
    setStan(StanOdtwarzanie);
    announceNext();
}

void Player::navigate(Navigation::Direction direction) {
    if (playlist_.empty())
        return;
    closeMedium();
    const bool useDrawn =
        direction == Navigation::Direction::Next && drawnNext_ && *drawnNext_ < playlist_.size();
    const int drawn = useDrawn ? *drawnNext_ : -1;
    drawnNext_.reset();
    const Navigation::Step step = Navigation::decide(
        direction, mode(), playlist_.size(), indeks,
        [this, drawn](int size) { return drawn >= 0 ? drawn : drawRandom(size); }, queue_.first());
    if (step.kind == Navigation::Step::BackToTheStart) {
        backToTheStart();
        return;
    }
    if (step.kind == Navigation::Step::PlayQueued)
        queue_.takeFirst();
    if (step.becomesCurrent)
        indeks = step.entry;
    start(step.entry);
}

void Player::start(int entry) {
    const std::string path = playlist_.at(entry);
    load(path);
    const std::int64_t resumed = playFromWhereLeft(path, entry);
    setStan(StanOdtwarzanie);
    showLength(entry);
    setPlaying(entry);
    tellResumed(resumed);
    announceNext();
}

std::int64_t Player::playFromWhereLeft(const std::string& path, int entry) {
    const std::int64_t at = resumePointOf(path, entry);
    if (at > 0)
        OdtwarzajOdPozycji(static_cast<int>(std::min<std::int64_t>(at, INT_MAX)));
    else
        Play();
    return at;
}

void Player::tellResumed(std::int64_t positionMs) {
    if (positionMs <= 0)
        return;
    emit seeked(positionMs / 1000);
    emit resumedAt(positionMs);
}

std::int64_t Player::resumePointOf(const std::string& path, int entry) const {
    if (!resumesLongFiles_ || !resumeMemory_.leftAt || entry < 0 || entry >= playlist_.size())
        return 0;
    const Playlist::File& file = playlist_.file(entry);
    if (file.state != LengthState::Known || file.seconds <= ResumeRule::longerThanSeconds)
        return 0; // no store lookup for the many short files
    const std::int64_t at = resumeMemory_.leftAt(path);
    return ResumeRule::worthResuming(at, file.seconds) ? at : 0;
}

void Player::keepWhereLeft() {
    if (!resumeMemory_.keep || playing_ < 0 || playing_ >= playlist_.size() ||
        stan == StanNicNieOtwarto)
        return;
    const Playlist::File& file = playlist_.file(playing_);
    if (file.state != LengthState::Known || file.seconds <= ResumeRule::longerThanSeconds)
        return;
    const std::int64_t at = positionMs();
    resumeMemory_.keep(playlist_.at(playing_),
                       ResumeRule::worthResuming(at, file.seconds) ? at : 0);
}

void Player::backToTheStart() {
    setStan(StanZaladowany);
    indeks = 0;
    const std::string path = playlist_.first();
    load(path);
    showLength(0);
    setPlaying(0);
    announceNext();
}

void Player::afterFailure() {
    if (playlist_.empty())
        return;
    ++failuresInARow_;
    if (failuresInARow_ >= std::min(playlist_.size(), mostFailuresInARow)) {
        resetFailures();
        setStan(StanZaladowany);
        emit gaveUpOnList();
        announceNext();
        return;
    }
    navigate(Navigation::Direction::Next);
}

int Player::drawRandom(int size) {
    return RandomPick::position(size);
}

std::optional<int> Player::entryAfterThis() {
    if (playlist_.empty())
        return std::nullopt;
    if (repeatsPlayingEntry())
        return playing_;
    // Random mode draws ahead, and Next takes the entry drawn.
    const Navigation::Step step = Navigation::decide(
        Navigation::Direction::Next, mode(), playlist_.size(), indeks,
        [this](int size) {
            if (!drawnNext_ || *drawnNext_ >= size)
                drawnNext_ = drawRandom(size);
            return *drawnNext_;
        },
        queue_.first());
    if (step.kind != Navigation::Step::PlayEntry && step.kind != Navigation::Step::PlayQueued)
        return std::nullopt; // plain mode at the end: the list stops there
    return step.entry;
}

void Player::announceNext() {
    std::string next; // empty: nothing follows
    if (stan == StanOdtwarzanie || stan == StanPauza) {
        const std::optional<int> entry = entryAfterThis();
        // A long file left midway is started where it was left, not followed from its start.
        if (entry && playable(playlist_.file(*entry)) &&
            resumePointOf(playlist_.at(*entry), *entry) == 0)
            next = playlist_.at(*entry);
    }
    if (announced_ && *announced_ == next)
        return;
    announced_ = next;
    ZapowiedzNastepny(next.empty() ? nullptr : next.c_str());
}

void Player::listChanged() {
    if (rearranging_)
        return;
    if (playlist_.empty())
        indeks = 0;
    drawnNext_.reset();
    announceNext();
}
