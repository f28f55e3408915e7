#pragma once

// Who draws the windows' title bars on a Wayland desktop. Qt before 6.8 starts EGL, and with it
// the graphics driver (Mesa's LLVM where there is no GPU), for every window it decorates itself,
// even one drawn without OpenGL as all of the player's are. Where the compositor offers to draw
// the title bars (xdg-decoration: KDE Plasma, sway and the other wlroots desktops), the player
// leaves them to it and loads no driver. Where it does not (GNOME, Weston), Qt draws them.
class WindowDecorations {
public:
    // Once the application object is made and before any window is: on Qt's wayland platform,
    // tells Qt to draw no title bars when the compositor draws them. A choice the user made in
    // QT_WAYLAND_DISABLE_WINDOWDECORATION stands.
    static void leaveToCompositorWhereOffered();

private:
    // Whether the compositor of WAYLAND_DISPLAY offers xdg-decoration; false when none answers.
    static bool compositorOffersThem();
};
