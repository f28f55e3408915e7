#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void ScreenFit::keepOnScreen(QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame (title bar and borders) must fit as well as the client area.
    const QRect frame = window->frameGeometry();
    const QMargins margins(
        window->geometry().left() - frame.left(), window->geometry().top() - frame.top(),
        frame.right() - window->geometry().right(), frame.bottom() - window->geometry().bottom());
    const QSize room = area.size().shrunkBy(margins);
    QSize size = window->size().boundedTo(room).expandedTo(window->minimumSize());
    if (size != window->size() && window->minimumSize() != window->maximumSize())
        window->resize(size);
    size = window->frameGeometry().size();
    const int left = std::clamp(frame.left(), area.left(),
                                std::max(area.left(), area.right() - size.width() + 1));
    const int top = std::clamp(frame.top(), area.top(),
                               std::max(area.top(), area.bottom() - size.height() + 1));
    if (left != frame.left() || top != frame.top())
        window->move(left, top);
}
