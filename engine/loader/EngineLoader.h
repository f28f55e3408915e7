#pragma once

#include "EngineModule.h"
#include "engine/EngineFailure.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Loads the engine module (ENGINE_MODULE_FILE) on a thread of its own and gives out its table of
// functions, once the table has shown itself to be of this very build (EngineModule.h). libmpv and
// libavformat pull in some three hundred libraries; loaded before main(), they kept the main window
// off the screen for the time it takes to map and relocate them all. Loaded here, they come in
// while the windows are being built and shown, and only a call that needs them waits for them.
//
// The module is looked for next to the program: in the folder the installation puts it in,
// relative to the program's own (ENGINE_MODULE_DIR), then beside the program, as in the build
// tree. Nothing from the environment or the current folder is ever loaded.
class EngineLoader {
public:
    static EngineLoader& instance();
    ~EngineLoader();
    EngineLoader(const EngineLoader&) = delete;
    EngineLoader& operator=(const EngineLoader&) = delete;

    // Loads this file instead of looking next to the program (tests). Before start().
    void useModule(const std::string& path);
    // Called on the loading thread once the load has ended, well or not. Before start().
    void whenFinished(std::function<void()> finished);

    // Starts the load on its thread; later calls do nothing. Any thread.
    void start();
    // The module's functions, waiting for the load to end, which someone must have started or
    // must start; null when the module could not be loaded. Any thread.
    const EngineModuleTable* wait();
    // The module's functions if the load has ended well, else null; never waits. Any thread.
    const EngineModuleTable* loaded() const;
    // The load has ended and the module could not be loaded.
    bool failed() const { return state_.load() == State::Failed; }
    // Why it could not be loaded, once failed() holds.
    EngineLoadFailure failure() const;
    // Ends loading for good: a load under way is waited for (the program must not end while a
    // thread maps libraries), and none starts later. Any thread.
    void finish();

private:
    enum class State { NotStarted, Loading, Loaded, Failed };

    EngineLoader() = default;
    void load();
    // Opens the module and takes its table; on failure says why.
    bool open(const std::string& path, EngineLoadFailure& why);
    std::vector<std::string> places() const;

    mutable std::mutex lock_;
    std::condition_variable finished_;
    std::atomic<State> state_{State::NotStarted};
    const EngineModuleTable* table_ = nullptr;
    EngineLoadFailure failure_;
    std::string module_; // empty: next to the program
    std::function<void()> whenFinished_;
    std::thread thread_;
};
