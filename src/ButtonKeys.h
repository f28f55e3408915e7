#pragma once

#include <QObject>

class QWidget;

// Space and Enter press the focused button or tick the focused box, over the player's Space:
// the control with the focus answers its own keys first. Qt's buttons take Space themselves
// once the shortcut leaves it to them; Enter presses only a dialog's buttons, so it is done
// here.
class ButtonKeys : public QObject {
public:
    // For every button and check box the window holds now.
    explicit ButtonKeys(QWidget& window);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
