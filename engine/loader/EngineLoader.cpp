#include "EngineLoader.h"

#include "EngineModule.h"
#include "engine/mpv/XConnectionGuard.h"

#include <dlfcn.h>
#include <pthread.h>
#include <unistd.h>

#include <climits>
#include <filesystem>

#ifndef ENGINE_MODULE_DIR
#define ENGINE_MODULE_DIR "../lib/odtwarzacz"
#endif

namespace {

const EngineHost host{&PostMessageA, &XConnectionGuard::install};

std::string programFolder() {
    char path[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0)
        return ".";
    return std::filesystem::path(std::string(path, static_cast<std::size_t>(length)))
        .parent_path()
        .string();
}

template <typename Function>
bool take(void* module, const char* name, Function*& slot, std::string& missing) {
    slot = reinterpret_cast<Function*>(dlsym(module, name));
    if (!slot)
        missing = name;
    return slot != nullptr;
}

bool takeAll(void* module, EngineLoader::Functions& f, std::string& missing) {
    return take(module, "uchwyt", f.uchwyt, missing) && take(module, "Laduj", f.Laduj, missing) &&
           take(module, "Play", f.Play, missing) && take(module, "Pause", f.Pause, missing) &&
           take(module, "Stop", f.Stop, missing) && take(module, "Zamknij", f.Zamknij, missing) &&
           take(module, "Dlugosc", f.Dlugosc, missing) &&
           take(module, "Pozycja", f.Pozycja, missing) &&
           take(module, "UstawPozycje", f.UstawPozycje, missing) &&
           take(module, "OdtwarzajOdPozycji", f.OdtwarzajOdPozycji, missing) &&
           take(module, "Glosnosc", f.Glosnosc, missing) &&
           take(module, "NumerNosnika", f.NumerNosnika, missing) &&
           take(module, "ZapowiedzNastepny", f.ZapowiedzNastepny, missing) &&
           take(module, "DlugoscLubBlad", f.DlugoscLubBlad, missing) &&
           take(module, "Zakoncz", f.Zakoncz, missing);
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
    if (state_.load() != State::NotStarted)
        return;
    state_ = State::Loading;
    thread_ = std::thread([this] { load(); });
    pthread_setname_np(thread_.native_handle(), "engine-loader");
}

const EngineLoader::Functions* EngineLoader::wait() {
    // Once loaded, every length read passes here: no lock on the way.
    if (const State now = state_.load(); now == State::Loaded || now == State::Failed)
        return loaded();
    std::unique_lock lock(lock_);
    finished_.wait(lock, [this] {
        const State now = state_.load();
        return now == State::Loaded || now == State::Failed;
    });
    return state_.load() == State::Loaded ? &functions_ : nullptr;
}

const EngineLoader::Functions* EngineLoader::loaded() const {
    return state_.load() == State::Loaded ? &functions_ : nullptr;
}

std::string EngineLoader::failure() const {
    std::lock_guard lock(lock_);
    return failure_;
}

void EngineLoader::finish() {
    std::thread loading;
    {
        std::lock_guard lock(lock_);
        if (state_.load() == State::NotStarted) {
            failure_ = "silnik zakończył pracę";
            state_ = State::Failed;
        }
        loading.swap(thread_);
    }
    finished_.notify_all();
    if (loading.joinable())
        loading.join();
}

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
    std::string why = "nie ma pliku " + candidates.front();
    for (const std::string& place : candidates) {
        if (access(place.c_str(), F_OK) == 0) {
            loaded = open(place, why);
            break;
        }
    }
    {
        std::lock_guard lock(lock_);
        failure_ = loaded ? std::string() : why;
        state_ = loaded ? State::Loaded : State::Failed;
    }
    finished_.notify_all();
    if (finished)
        finished();
}

bool EngineLoader::open(const std::string& path, std::string& why) {
    // Every symbol is bound now, on this thread, rather than on the first call of each function
    // on the GUI thread.
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        why = dlerror();
        return false;
    }
    const auto attach = reinterpret_cast<EngineModuleAttach>(dlsym(module, ENGINE_MODULE_ATTACH));
    Functions functions{};
    std::string missing = ENGINE_MODULE_ATTACH;
    if (!attach || !takeAll(module, functions, missing)) {
        why = path + " nie ma funkcji " + missing;
        return false;
    }
    attach(&host);
    functions_ = functions;
    return true;
}
