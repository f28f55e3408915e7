#include "FontWarmUp.h"

#include <QFontDatabase>

#include <fontconfig/fontconfig.h>
#include <pthread.h>
#include <sched.h>

namespace {

void setPolicy(int policy) {
    sched_param parameters{};
    pthread_setschedparam(pthread_self(), policy, &parameters);
}

} // namespace

FontWarmUp::FontWarmUp() : thread_([this](std::stop_token stop) { run(std::move(stop)); }) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::applicationMade() {
    {
        std::lock_guard guard(lock_);
        made_ = true;
    }
    madeOrStopped_.notify_all();
}

void FontWarmUp::finish() {
    if (!thread_.joinable())
        return;
    thread_.request_stop();
    thread_.join();
}

void FontWarmUp::run(std::stop_token stop) {
    // While the application connects, the display server and the GUI thread want the processor,
    // and on two cores the three of them would slow each other down: this only takes what they
    // leave. Nothing the GUI thread waits for is held meanwhile (the configuration is loaded by
    // whoever asks first, without a lock).
    setPolicy(SCHED_IDLE);
    FcInit();
    {
        std::unique_lock guard(lock_);
        if (!madeOrStopped_.wait(guard, stop, [this] { return made_; }))
            return;
    }
    // Qt's list is filled under a lock the GUI thread takes too: at its own priority from here.
    setPolicy(SCHED_OTHER);
    (void)QFontDatabase::families();
}
