#pragma once

#include <QList>
#include <QObject>

class QWidget;

// Keys a control keeps for itself while it has the focus, over the window's shortcuts (the
// player's keys): the list its Up and Down, to move between rows; the seek and volume bars their
// arrows. With any modifier, so that Shift+Down still widens the selection.
class KeptKeys : public QObject {
public:
    KeptKeys(QWidget& control, QList<int> keys);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<int> keys_;
};
