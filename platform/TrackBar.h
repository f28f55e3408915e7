#pragma once

#include <QSlider>

#include <functional>

// A horizontal bar with ticks below that reports every change of its position through OnChange:
// each step of a drag, a click or key, the release at the end (twice: as the final position and
// as the end of tracking), and every different position the program gives it, including a new
// maximum below the position, which pulls the position down.
class TTrackBar : public QSlider {
public:
    explicit TTrackBar(QWidget* parent);

    std::function<void()> OnChange;

    int Position() const { return value(); }
    // Held within the range; reports a change only when the position moves.
    void SetPosition(int position) { setValue(position); }
    // A maximum below 0 is ignored and the old range stays.
    void SetMax(int maximum);
    // Tick spacing; 0 leaves the ticks to the bar.
    void SetFrequency(int frequency) { setTickInterval(frequency); }

private:
    void reportChange();
};
