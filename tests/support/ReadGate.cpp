/*
 * Blocks worker threads inside the read functions it hands out until the test lets them pass,
 * counting as they go. Length reads and playlist reads share one state, and so one allowance and
 * one set of counts, all kept under its mutex.
 */
#include "ReadGate.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

struct ReadGate::State {
    LengthReader::Read answer;
    mutable std::mutex lock;
    std::condition_variable changed;
    int allowance = 0; // reads that may still pass; -1 for all
    int held = 0;
    int passed = 0;
    std::map<std::string, int> readsOf;
    std::chrono::milliseconds perRead{0};

    Playlist::Length read(const std::string& path) {
        pass(path);
        return answer(path);
    }

    // Waits at the gate until let through, then as long as each read is to take.
    void pass(const std::string& path) {
        std::chrono::milliseconds delay{0};
        {
            std::unique_lock hold(lock);
            ++held;
            changed.notify_all();
            // Zero holds a read here. With three held, letThrough(2) lets two pass: held drops to
            // 1, passed rises by 2 and the allowance is back at 0.
            changed.wait(hold, [this] { return allowance != 0; });
            --held;
            if (allowance > 0)
                --allowance;
            ++passed;
            ++readsOf[path];
            delay = perRead;
            changed.notify_all();
        }
        // Sleeps after the lock is released, so slow reads overlap and the counters stay readable
        // meanwhile.
        std::this_thread::sleep_for(delay);
    }
};

ReadGate::ReadGate(LengthReader::Read answer) : state_(std::make_shared<State>()) {
    state_->answer = std::move(answer);
}

LengthReader::Read ReadGate::read() const {
    // The copied pointer keeps the state alive even when the function outlives the gate.
    return [state = state_](const std::string& path) { return state->read(path); };
}

PlaylistLoader::ReadFile ReadGate::playlistRead() const {
    return [state = state_](const std::string& path) {
        state->pass(path);
        return PlaylistLoader::readNow(path);
    };
}

void ReadGate::letThrough(int reads) {
    std::lock_guard hold(state_->lock);
    // Once opened the allowance stays -1; adding to it would close or limit the gate again.
    if (state_->allowance >= 0)
        state_->allowance += reads;
    state_->changed.notify_all();
}

void ReadGate::open() {
    std::lock_guard hold(state_->lock);
    state_->allowance = -1;
    state_->changed.notify_all();
}

void ReadGate::slowDown(std::chrono::milliseconds perRead) {
    std::lock_guard hold(state_->lock);
    state_->perRead = perRead;
}

int ReadGate::reads() const {
    std::lock_guard hold(state_->lock);
    return state_->passed;
}

int ReadGate::readsOf(const std::string& path) const {
    std::lock_guard hold(state_->lock);
    const auto found = state_->readsOf.find(path);
    return found == state_->readsOf.end() ? 0 : found->second;
}

int ReadGate::held() const {
    std::lock_guard hold(state_->lock);
    return state_->held;
}
