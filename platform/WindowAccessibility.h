#pragma once

// Qt tells screen readers that a window made of a plain widget (the playlist window, the video
// window) is a filler, a part of something else, which they then neither announce nor list
// among the program's windows. Every such window is a window to them from here on, named by its
// title as Qt names windows.
class WindowAccessibility {
public:
    // Once before the first window is shown; asking again changes nothing.
    static void install();
};
