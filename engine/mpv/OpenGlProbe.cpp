/*
 * Brings up a short-lived EGL context on an X connection to see whether OpenGL answers. works()
 * gets and initialises the EGL display, then drawsOn() picks a config, creates a context and asks
 * it for its version string. The first step to fail makes the result false.
 */
#include "OpenGlProbe.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

namespace {

constexpr unsigned glVersion = 0x1F02; // GL_VERSION
using GetString = const unsigned char* (*)(unsigned);

// A desktop OpenGL context on the display, as mpv asks for one, made current without a surface.
bool drawsOn(EGLDisplay display) {
    const EGLint wanted[] = {EGL_SURFACE_TYPE,
                             EGL_WINDOW_BIT,
                             EGL_RENDERABLE_TYPE,
                             EGL_OPENGL_BIT,
                             EGL_RED_SIZE,
                             8,
                             EGL_GREEN_SIZE,
                             8,
                             EGL_BLUE_SIZE,
                             8,
                             EGL_NONE};
    EGLConfig config = nullptr;
    EGLint found = 0;
    // The bound API decides what kind of context eglCreateContext makes, so binding comes first.
    // eglChooseConfig can succeed with no match, hence the separate check of found.
    if (!eglBindAPI(EGL_OPENGL_API) || !eglChooseConfig(display, wanted, &config, 1, &found) ||
        found < 1)
        return false;
    const EGLContext context = eglCreateContext(display, config, EGL_NO_CONTEXT, nullptr);
    if (context == EGL_NO_CONTEXT)
        return false;
    bool drawing = false;
    // Without surfaceless context support this call fails, and drawing stays false.
    if (eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, context)) {
        const auto getString = reinterpret_cast<GetString>(eglGetProcAddress("glGetString"));
        drawing = getString && getString(glVersion) != nullptr;
        // Released first, because destroying a context that is still current only defers its
        // deletion.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
    }
    eglDestroyContext(display, context);
    return drawing;
}

} // namespace

bool OpenGlProbe::works(void* xDisplay) {
    if (!xDisplay)
        return false;
    const EGLDisplay display = eglGetPlatformDisplay(EGL_PLATFORM_X11_KHR, xDisplay, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    // Not terminated afterwards: Qt may draw through this same EGL display.
    return display != EGL_NO_DISPLAY && eglInitialize(display, &major, &minor) && drawsOn(display);
}
