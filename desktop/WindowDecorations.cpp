#include "WindowDecorations.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QVersionNumber>

#include <wayland-client.h>

#include <cstring>

namespace {

constexpr char decorationManager[] = "zxdg_decoration_manager_v1";
constexpr char qtSetting[] = "QT_WAYLAND_DISABLE_WINDOWDECORATION";

void noteGlobal(void* data, wl_registry*, uint32_t, const char* interface, uint32_t) {
    if (std::strcmp(interface, decorationManager) == 0)
        *static_cast<bool*>(data) = true;
}

void ignoreRemoval(void*, wl_registry*, uint32_t) {}

constexpr wl_registry_listener registryListener = {noteGlobal, ignoreRemoval};

// Qt 6.8 decorates a window drawn without OpenGL without starting EGL.
bool qtStartsEglToDecorate() {
    return QLibraryInfo::version() < QVersionNumber(6, 8);
}

// Only Qt's xdg-shell (its choice unless told otherwise) asks the compositor for title bars.
bool qtAsksForThem() {
    const QByteArray shell = qgetenv("QT_WAYLAND_SHELL_INTEGRATION");
    return shell.isEmpty() || shell == "xdg-shell";
}

} // namespace

void WindowDecorations::leaveToCompositorWhereOffered() {
    if (!QGuiApplication::platformName().startsWith(QLatin1String("wayland")))
        return;
    if (!qtStartsEglToDecorate() || !qtAsksForThem() || qEnvironmentVariableIsSet(qtSetting))
        return;
    if (compositorOffersThem())
        qputenv(qtSetting, "1");
}

bool WindowDecorations::compositorOffersThem() {
    // A connection of its own, closed again: the registry's list of globals is all it asks.
    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return false;
    bool offered = false;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &offered);
    const bool answered = wl_display_roundtrip(display) >= 0;
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return answered && offered;
}
