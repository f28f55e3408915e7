#pragma once

#include <QProxyStyle>

// The application's own style, with the icons of tool and menu bar overflow buttons read when
// they are first drawn rather than when they are asked for.
//
// Why: every menu bar makes its overflow button as it is made, and the style reads that button's
// icon from an image file at once. Telling that image's format makes Qt load every image-format
// plugin there is: a few milliseconds on the way to the first window, for a button that a window
// with two short menus never shows.
class DeferredIconStyle : public QProxyStyle {
public:
    // Wraps the application's style (the one the desktop or the user chose) and puts itself in
    // its place. GUI thread, before the first window is made.
    static void install();

    QIcon standardIcon(StandardPixmap icon, const QStyleOption* option = nullptr,
                       const QWidget* widget = nullptr) const override;

private:
    explicit DeferredIconStyle(QStyle* applicationStyle);
};
