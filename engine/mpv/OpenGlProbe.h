#pragma once

// Whether OpenGL really works on an X display, asked the way mpv's OpenGL output reaches it
// there: through EGL (mpv as Debian builds it has no GLX).
//
// A context made current with a working driver behind it is the proof; a server without the
// extensions, a missing or broken driver or an unusable remote display all answer false here, at
// no risk, instead of failing inside mpv's video output. A software renderer counts as working.
class OpenGlProbe {
public:
    // GUI thread. The display is the application's own Xlib connection; it is used, not closed:
    // EGL keeps state by connection, and a closed one whose address comes back was what broke
    // mpv's later connections.
    static bool works(void* xDisplay);
};
