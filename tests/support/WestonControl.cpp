// A Weston module for the tests: what a person does to a desktop, asked for through a named pipe,
// on a headless Weston that has no input devices and no way to look at or close another client's
// windows. tests/support/wayland_display.sh loads it and names the pipe in WESTON_CONTROL.
//
// Each request is one line, "ID VERB ARGUMENTS"; the answer goes to the file "$WESTON_CONTROL.ID",
// whole (written aside, then renamed), so the asker waits until it is there:
//   windows                  one line per mapped top-level window:
//                            TITLE, X, Y, WIDTH, HEIGHT (the window as the user sees it, its
//                            decoration included), FULL SCREEN (0 or 1), separated by tabs
//   close TITLE              asks the window so titled to close, as the compositor does for its
//                            close button: "closed", or "none" when no window has that title
//   click X Y COUNT TITLE    moves the pointer to X, Y within that window and presses the left
//                            button COUNT times (2: a double-click): "clicked" or "none"
//   press X Y TITLE          moves the pointer there and holds the left button down, as the
//                            start of a drag: "pressed" or "none"
//   move X Y TITLE           moves the pointer there, the button as it is: "moved" or "none"
//   release                  lets the left button go (a drag's drop): "released"
//   key CODE                 presses and releases the key of that evdev code, to the window that
//                            has the keyboard (the last one clicked): "pressed"
#include <libweston-desktop/libweston-desktop.h>
#include <libweston/libweston.h>

#include <linux/input-event-codes.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <sstream>
#include <string>

// Exported by libweston 10, declared only in its private headers: how a backend hands on input.
extern "C" {
void weston_seat_init(struct weston_seat* seat, struct weston_compositor* compositor,
                      const char* name);
int weston_seat_init_pointer(struct weston_seat* seat);
int weston_seat_init_keyboard(struct weston_seat* seat, struct xkb_keymap* keymap);
void notify_motion_absolute(struct weston_seat* seat, const struct timespec* time, double x,
                            double y);
void notify_button(struct weston_seat* seat, const struct timespec* time, int32_t button,
                   enum wl_pointer_button_state state);
void notify_pointer_frame(struct weston_seat* seat);
void notify_key(struct weston_seat* seat, const struct timespec* time, uint32_t key,
                enum wl_keyboard_key_state state, enum weston_key_state_update update);
}

namespace {

struct Control {
    weston_compositor* compositor = nullptr;
    weston_seat seat{};
    std::string pipe;
    std::string pending; // what came without its line's end yet
};

timespec now() {
    timespec time{};
    clock_gettime(CLOCK_MONOTONIC, &time);
    return time;
}

// The mapped top-level windows, in the order the compositor stacks them.
template <typename Visit> void forEachWindow(Control& control, Visit visit) {
    weston_view* view = nullptr;
    wl_list_for_each(view, &control.compositor->view_list, link) {
        weston_surface* surface = view->surface;
        if (!weston_view_is_mapped(view) || !weston_surface_is_desktop_surface(surface))
            continue;
        weston_desktop_surface* window = weston_surface_get_desktop_surface(surface);
        const char* title = weston_desktop_surface_get_title(window);
        if (visit(view, window, std::string(title ? title : "")))
            return;
    }
}

std::string listWindows(Control& control) {
    std::ostringstream lines;
    forEachWindow(control,
                  [&](weston_view* view, weston_desktop_surface* window, const std::string& title) {
                      const weston_geometry shape = weston_desktop_surface_get_geometry(window);
                      float x = 0;
                      float y = 0;
                      weston_view_to_global_float(view, static_cast<float>(shape.x),
                                                  static_cast<float>(shape.y), &x, &y);
                      lines << title << '\t' << static_cast<int>(x) << '\t' << static_cast<int>(y)
                            << '\t' << shape.width << '\t' << shape.height << '\t'
                            << (weston_desktop_surface_get_fullscreen(window) ? 1 : 0) << '\n';
                      return false;
                  });
    return lines.str();
}

std::string closeWindow(Control& control, const std::string& wanted) {
    bool found = false;
    forEachWindow(control,
                  [&](weston_view*, weston_desktop_surface* window, const std::string& title) {
                      if (title != wanted)
                          return false;
                      weston_desktop_surface_close(window);
                      found = true;
                      return true;
                  });
    return found ? "closed\n" : "none\n";
}

void setButton(Control& control, wl_pointer_button_state state) {
    const timespec time = now();
    notify_button(&control.seat, &time, BTN_LEFT, state);
    notify_pointer_frame(&control.seat);
}

// Moves the pointer to X, Y within the window so titled; false when no window has that title.
bool pointAt(Control& control, double x, double y, const std::string& wanted) {
    bool found = false;
    forEachWindow(
        control, [&](weston_view* view, weston_desktop_surface* window, const std::string& title) {
            if (title != wanted)
                return false;
            const weston_geometry shape = weston_desktop_surface_get_geometry(window);
            float globalX = 0;
            float globalY = 0;
            weston_view_to_global_float(view, static_cast<float>(shape.x + x),
                                        static_cast<float>(shape.y + y), &globalX, &globalY);
            const timespec time = now();
            notify_motion_absolute(&control.seat, &time, globalX, globalY);
            notify_pointer_frame(&control.seat);
            found = true;
            return true;
        });
    return found;
}

std::string click(Control& control, double x, double y, int count, const std::string& wanted) {
    if (!pointAt(control, x, y, wanted))
        return "none\n";
    for (int i = 0; i < count; ++i) {
        setButton(control, WL_POINTER_BUTTON_STATE_PRESSED);
        setButton(control, WL_POINTER_BUTTON_STATE_RELEASED);
    }
    return "clicked\n";
}

std::string pressKey(Control& control, uint32_t code) {
    for (const auto state : {WL_KEYBOARD_KEY_STATE_PRESSED, WL_KEYBOARD_KEY_STATE_RELEASED}) {
        const timespec time = now();
        notify_key(&control.seat, &time, code, state, STATE_UPDATE_AUTOMATIC);
    }
    return "pressed\n";
}

std::string answer(Control& control, const std::string& verb, std::istringstream& arguments) {
    std::string rest;
    if (verb == "windows")
        return listWindows(control);
    if (verb == "close") {
        std::getline(arguments >> std::ws, rest);
        return closeWindow(control, rest);
    }
    if (verb == "click") {
        double x = 0;
        double y = 0;
        int count = 1;
        arguments >> x >> y >> count;
        std::getline(arguments >> std::ws, rest);
        return click(control, x, y, count, rest);
    }
    if (verb == "press" || verb == "move") {
        double x = 0;
        double y = 0;
        arguments >> x >> y;
        std::getline(arguments >> std::ws, rest);
        if (!pointAt(control, x, y, rest))
            return "none\n";
        if (verb == "move")
            return "moved\n";
        setButton(control, WL_POINTER_BUTTON_STATE_PRESSED);
        return "pressed\n";
    }
    if (verb == "release") {
        setButton(control, WL_POINTER_BUTTON_STATE_RELEASED);
        return "released\n";
    }
    if (verb == "key") {
        uint32_t code = 0;
        arguments >> code;
        return pressKey(control, code);
    }
    return "unknown request\n";
}

void reply(const Control& control, const std::string& id, const std::string& text) {
    const std::string path = control.pipe + "." + id;
    const std::string aside = path + ".part";
    if (FILE* file = std::fopen(aside.c_str(), "w")) {
        std::fputs(text.c_str(), file);
        std::fclose(file);
        std::rename(aside.c_str(), path.c_str());
    }
}

void take(Control& control, const std::string& line) {
    std::istringstream words(line);
    std::string id;
    std::string verb;
    if (words >> id >> verb)
        reply(control, id, answer(control, verb, words));
}

int onReadable(int pipe, uint32_t, void* data) {
    auto& control = *static_cast<Control*>(data);
    char buffer[4096];
    ssize_t got = 0;
    while ((got = read(pipe, buffer, sizeof buffer)) > 0)
        control.pending.append(buffer, static_cast<std::size_t>(got));
    std::size_t end = 0;
    while ((end = control.pending.find('\n')) != std::string::npos) {
        const std::string line = control.pending.substr(0, end);
        control.pending.erase(0, end + 1);
        take(control, line);
    }
    return 0;
}

} // namespace

extern "C" WL_EXPORT int wet_module_init(weston_compositor* compositor, int*, char**) {
    const char* pipe = std::getenv("WESTON_CONTROL");
    if (!pipe || (mkfifo(pipe, 0600) != 0 && errno != EEXIST))
        return -1;
    // Open for writing too, so that the pipe never reads as ended between two askers.
    const int fd = open(pipe, O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    auto* control = new Control; // lives as long as the compositor
    control->compositor = compositor;
    control->pipe = pipe;
    weston_seat_init(&control->seat, compositor, "control");
    weston_seat_init_pointer(&control->seat);
    weston_seat_init_keyboard(&control->seat, nullptr);
    wl_event_loop_add_fd(wl_display_get_event_loop(compositor->wl_display), fd, WL_EVENT_READABLE,
                         onReadable, control);
    return 0;
}
