#include "ScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <array>
#include <climits>
#include <optional>

namespace {

QScreen* screenOf(const QWidget* window) {
    QScreen* screen = QGuiApplication::screenAt(window->geometry().center());
    return screen ? screen : QGuiApplication::primaryScreen();
}

// The place nearest to `wanted` where a frame of `size` lies within the area, as far as it can.
QPoint within(const QPoint& wanted, const QSize& size, const QRect& area) {
    return {
        std::clamp(wanted.x(), area.left(), std::max(area.left(), area.right() - size.width() + 1)),
        std::clamp(wanted.y(), area.top(),
                   std::max(area.top(), area.bottom() - size.height() + 1))};
}

long long overlap(const QRect& a, const QRect& b) {
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : static_cast<long long>(common.width()) * common.height();
}

} // namespace

void ScreenFit::keepOnScreen(QWidget* window) {
    QScreen* screen = screenOf(window);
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

void ScreenFit::placeBeside(QWidget* window, QWidget* other) {
    QScreen* screen = screenOf(other);
    if (!screen)
        return;
    const QRect otherFrame = other->frameGeometry();
    const QSize frameExtra = otherFrame.size() - other->size();
    const Placement placement =
        beside(otherFrame, window->size() + frameExtra, window->minimumSize() + frameExtra,
               screen->availableGeometry());
    if (placement.otherAt != otherFrame.topLeft())
        other->move(placement.otherAt);
    window->resize(placement.frame.size() - frameExtra);
    window->move(placement.frame.topLeft());
}

namespace {

// The room on each side of `other` in the area, past the gap, in the order they are tried.
std::array<QRect, 4> roomsBeside(const QRect& other, const QRect& area) {
    const int gap = ScreenFit::gap;
    return {QRect(QPoint(other.right() + 1 + gap, area.top()), area.bottomRight()),
            QRect(QPoint(area.left(), other.bottom() + 1 + gap), area.bottomRight()),
            QRect(area.topLeft(), QPoint(other.left() - gap - 1, area.bottom())),
            QRect(area.topLeft(), QPoint(area.right(), other.top() - gap - 1))};
}

// Beside `other` on one of its sides, in a room that holds at least `smallest`; at `size`
// where the room has it.
std::optional<QRect> besideShrunk(const QRect& other, const QSize& size, const QSize& smallest,
                                  const QRect& area) {
    const std::array<QRect, 4> rooms = roomsBeside(other, area);
    for (std::size_t side = 0; side < rooms.size(); ++side) {
        const QRect& room = rooms[side];
        if (room.width() < smallest.width() || room.height() < smallest.height())
            continue;
        const QSize fitted = size.boundedTo(room.size());
        // Against the other window, along its edge from its top or left corner.
        const std::array<QPoint, 4> wanted = {
            QPoint(room.left(), other.top()), QPoint(other.left(), room.top()),
            QPoint(room.right() + 1 - fitted.width(), other.top()),
            QPoint(other.left(), room.bottom() + 1 - fitted.height())};
        return QRect(within(wanted[side], fitted, room), fitted);
    }
    return std::nullopt;
}

} // namespace

ScreenFit::Placement ScreenFit::beside(const QRect& other, const QSize& size, const QSize& smallest,
                                       const QRect& area) {
    const QPoint place = besidePlace(other, size, area);
    if (!QRect(place, size).intersects(other))
        return {QRect(place, size), other.topLeft()};
    if (const auto shrunk = besideShrunk(other, size, smallest, area))
        return {*shrunk, other.topLeft()};
    // The other window up against the top edge, and against the left one too if it must.
    for (const QPoint otherAt : {QPoint(other.left(), area.top()), area.topLeft()}) {
        const QRect moved(otherAt, other.size());
        if (const auto shrunk = besideShrunk(moved, size, smallest, area))
            return {*shrunk, otherAt};
    }
    // At its smallest, it covers the least.
    return {QRect(besidePlace(other, smallest, area), smallest), other.topLeft()};
}

QPoint ScreenFit::besidePlace(const QRect& other, const QSize& size, const QRect& area) {
    const int rightOf = other.right() + 1 + gap;
    const int leftOf = other.left() - gap - size.width();
    const int below = other.bottom() + 1 + gap;
    const int above = other.top() - gap - size.height();
    const std::array<QPoint, 4> sides = {QPoint(rightOf, other.top()), QPoint(other.left(), below),
                                         QPoint(leftOf, other.top()), QPoint(other.left(), above)};
    for (const QPoint& side : sides) {
        const QPoint place = within(side, size, area);
        // Kept on its side: only slid along it, not pushed back over the other window.
        if (!QRect(place, size).intersects(other) && area.contains(QRect(place, size)))
            return place;
    }
    // No side has room: the corners and edges of the area and the sides, whichever covers
    // the least of the other window.
    const std::array<int, 4> xs = {rightOf, leftOf, area.left(), area.right()};
    const std::array<int, 4> ys = {below, above, area.top(), area.bottom()};
    QPoint best = within(sides[0], size, area);
    long long least = LLONG_MAX;
    for (const int y : ys) {
        for (const int x : xs) {
            const QPoint place = within({x, y}, size, area);
            const long long covered = overlap(QRect(place, size), other);
            if (covered < least) {
                least = covered;
                best = place;
            }
        }
    }
    return best;
}
