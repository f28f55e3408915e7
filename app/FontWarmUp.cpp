#include "FontWarmUp.h"

#include <QFontDatabase>
#include <QStringList>

#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// While the application connects, the display server and the GUI thread want the processor, and
// on two cores the three would slow each other down: the configuration is read at a lower
// priority. Not the lowest: fontconfig takes locks on the way that the GUI thread may wait for.
constexpr int configurationNice = 10;

void loadConfiguration() {
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), configurationNice);
    FcInit();
}

} // namespace

FontWarmUp::FontWarmUp() : configuration_(loadConfiguration) {}

FontWarmUp::~FontWarmUp() {
    finish();
}

void FontWarmUp::applicationMade() {
    // At the GUI thread's own priority: Qt fills its list under a lock the GUI thread takes too.
    if (!qtList_.joinable())
        qtList_ = std::thread([] { (void)QFontDatabase::families(); });
}

void FontWarmUp::finish() {
    for (std::thread* thread : {&configuration_, &qtList_}) {
        if (thread->joinable())
            thread->join();
    }
}
