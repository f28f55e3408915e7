/*
 * Brings the engine module in on a thread and publishes its table through an atomic state. start()
 * moves the state from NotStarted to Loading, and load() ends it in Loaded or Failed; finish()
 * turns a load never started straight into Failed. table_ is written before the state becomes
 * Loaded, so whoever sees Loaded may read it without the lock. The condition variable wakes those
 * in wait().
 */
#include "EngineLoader.h"

#include "EngineModule.h"
#include "engine/mpv/XConnectionGuard.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <filesystem>
#include <optional>

#ifndef ENGINE_MODULE_DIR
#define ENGINE_MODULE_DIR "../lib/odtwarzacz"
#endif

namespace {

// The module keeps the pointer it gets in attach, so this must outlive every call it makes.
const EngineHost host{&PostMessageA, &XConnectionGuard::install};

std::string programFolder() {
    char path[PATH_MAX];
    // readlink writes no ending zero, so the text is built from the length it returns.
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    return std::filesystem::path(std::string(path, static_cast<std::size_t>(length)))
        .parent_path()
        .string();
}

// Why the table is not one this program can use, or nothing when it is.
std::optional<EngineLoadFailure> refusal(const EngineModuleTable* table) {
    using Reason = EngineLoadFailure::Reason;
    // The order matters: version and size mean something only behind the right magic, and the
    // function fields are read only once the size shows that the layout agrees.
    if (!table || table->magic != engineModuleMagic)
        return EngineLoadFailure{Reason::NotOurs, {}, {}, 0, 0};
    if (table->version != engineModuleVersion)
        return EngineLoadFailure{Reason::OtherVersion, {}, {}, table->version, engineModuleVersion};
    if (table->size != sizeof(EngineModuleTable))
        return EngineLoadFailure{
            Reason::OtherTableSize, {}, {}, table->size, sizeof(EngineModuleTable)};
    if (!table->attach)
        return EngineLoadFailure{Reason::MissingFunction, {}, "attach", 0, 0};
#define ENGINE_FUNCTION_PRESENT(name, result, parameters, arguments, withoutEngine)                \
    if (!table->name)                                                                              \
        return EngineLoadFailure{Reason::MissingFunction, {}, #name, 0, 0};
    // Expands to one null check for each engine function; the first one missing is named in the
    // failure.
    MEDIA_ENGINE_FUNCTIONS(ENGINE_FUNCTION_PRESENT)
#undef ENGINE_FUNCTION_PRESENT
    return std::nullopt;
}

} // namespace

EngineLoader& EngineLoader::instance() {
    static EngineLoader loader;
    return loader;
}

EngineLoader::~EngineLoader() {
    finish();
}

void EngineLoader::useModule(const std::string& path) {
    std::lock_guard lock(lock_);
    module_ = path;
}

void EngineLoader::whenFinished(std::function<void()> finished) {
    std::lock_guard lock(lock_);
    whenFinished_ = std::move(finished);
}

void EngineLoader::start() {
    if (state_.load() != State::NotStarted)
        return;
    std::lock_guard lock(lock_);
    // Asked again under the lock, as two threads may both have passed the first test and only one
    // may make the thread.
    if (state_.load() != State::NotStarted)
        return;
    state_ = State::Loading;
    // load() begins by taking lock_, so it gets no further until thread_ is assigned and named
    // here.
    thread_ = std::thread([this] { load(); });
    pthread_setname_np(thread_.native_handle(), "engine-loader");
}

const EngineModuleTable* EngineLoader::wait() {
    // Once loaded, every length read passes here: no lock on the way.
    if (const State now = state_.load(); now == State::Loaded || now == State::Failed)
        return loaded();
    std::unique_lock lock(lock_);
    // NotStarted is waited through as well, so a caller may come before start(); finish() also
    // releases it.
    finished_.wait(lock, [this] {
        const State now = state_.load();
        return now == State::Loaded || now == State::Failed;
    });
    return state_.load() == State::Loaded ? table_ : nullptr;
}

const EngineModuleTable* EngineLoader::loaded() const {
    return state_.load() == State::Loaded ? table_ : nullptr;
}

EngineLoadFailure EngineLoader::failure() const {
    std::lock_guard lock(lock_);
    return failure_;
}

void EngineLoader::finish() {
    std::thread loading;
    {
        std::lock_guard lock(lock_);
        // With the state at Failed, a later start() does nothing. The failure stays blank, as no
        // load was tried.
        if (state_.load() == State::NotStarted) {
            failure_ = EngineLoadFailure{};
            state_ = State::Failed;
        }
        // Taken out under the lock, so that of two callers only one joins the thread. The join
        // itself comes after the lock is released, because load() needs the lock to end.
        loading.swap(thread_);
    }
    finished_.notify_all();
    if (loading.joinable())
        loading.join();
}

// Reads module_, so the caller holds lock_. A program in /usr/bin with the default folder looks
// first for /usr/bin/../lib/odtwarzacz/libodtwarzacz-silnik.so, then for the same file in
// /usr/bin.
std::vector<std::string> EngineLoader::places() const {
    if (!module_.empty())
        return {module_};
    const std::string folder = programFolder();
    return {folder + "/" ENGINE_MODULE_DIR "/" ENGINE_MODULE_FILE, folder + "/" ENGINE_MODULE_FILE};
}

void EngineLoader::load() {
    std::vector<std::string> candidates;
    std::function<void()> finished;
    {
        std::lock_guard lock(lock_);
        candidates = places();
        finished = whenFinished_;
    }
    bool loaded = false;
    // Stands as the answer when no candidate exists, and so lists every place looked at.
    EngineLoadFailure why{EngineLoadFailure::Reason::NoModule, candidates, {}, 0, 0};
    for (const std::string& place : candidates) {
        // The first file that exists decides: if it is refused, the next place is not tried.
        if (access(place.c_str(), F_OK) == 0) {
            loaded = open(place, why);
            break;
        }
    }
    {
        std::lock_guard lock(lock_);
        failure_ = loaded ? EngineLoadFailure{} : why;
        state_ = loaded ? State::Loaded : State::Failed;
    }
    finished_.notify_all();
    // Called without the lock, so the callback may itself ask for failure(), which takes it.
    if (finished)
        finished();
}

bool EngineLoader::open(const std::string& path, EngineLoadFailure& why) {
    // Every symbol is bound now, on this thread, rather than on the first call of each function
    // on the GUI thread. A module refused stays mapped: unmapping libraries that may have started
    // threads or registered handlers on loading is riskier than the memory they take.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        why = {EngineLoadFailure::Reason::NotLoadable, {path}, dlerror(), 0, 0};
        return false;
    }
    const auto entry = reinterpret_cast<EngineModuleEntry>(dlsym(module, ENGINE_MODULE_ENTRY));
    if (!entry) {
        why = {EngineLoadFailure::Reason::NoEntryPoint, {path}, ENGINE_MODULE_ENTRY, 0, 0};
        return false;
    }
    const EngineModuleTable* table = entry();
    if (std::optional<EngineLoadFailure> refused = refusal(table)) {
        why = std::move(*refused);
        // refusal() knows only the table, so the path is added here.
        why.places = {path};
        return false;
    }
    // Must come before the table is given out, as the module's functions reach the program through
    // this host.
    table->attach(&host);
    table_ = table;
    return true;
}
