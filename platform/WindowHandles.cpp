#include "WindowHandles.h"

#include "PostedMessage.h"

#include <QCoreApplication>
#include <QObject>
#include <QVariant>

#include <mutex>
#include <unordered_map>

namespace {

const char* const handleProperty = "odtwarzaczWindowHandle";

// The lock is held while an event is queued, and the destroyed() handler takes it before the
// object goes on dying: so a post either finds the object alive (and Qt drops the queued event
// when the object dies) or does not find it at all.
std::mutex registryLock;
std::unordered_map<uintptr_t, QObject*> registry;
uintptr_t lastHandle = 0;

} // namespace

HWND WindowHandles::handleOf(QObject* object) {
    const QVariant known = object->property(handleProperty);
    if (known.isValid())
        return reinterpret_cast<HWND>(known.value<quintptr>());

    uintptr_t handle = 0;
    {
        std::lock_guard lock(registryLock);
        handle = ++lastHandle;
        registry.emplace(handle, object);
    }
    object->setProperty(handleProperty, QVariant::fromValue<quintptr>(handle));
    QObject::connect(object, &QObject::destroyed, [handle] {
        std::lock_guard lock(registryLock);
        registry.erase(handle);
    });
    return reinterpret_cast<HWND>(handle);
}

QObject* WindowHandles::objectOf(HWND handle) {
    std::lock_guard lock(registryLock);
    const auto found = registry.find(reinterpret_cast<uintptr_t>(handle));
    return found == registry.end() ? nullptr : found->second;
}

bool WindowHandles::post(HWND handle, UINT message, WPARAM wParam, LPARAM lParam) {
    std::lock_guard lock(registryLock);
    const auto found = registry.find(reinterpret_cast<uintptr_t>(handle));
    if (found == registry.end())
        return false;
    QCoreApplication::postEvent(found->second,
                                new PostedMessage(MSG{handle, message, wParam, lParam}));
    return true;
}

extern "C" BOOL PostMessageA(HWND hWnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    return WindowHandles::post(hWnd, msg, wParam, lParam) ? 1 : 0;
}
