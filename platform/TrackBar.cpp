/*
 * Sets up the slider and sends Qt's value and release signals through one path to OnChange, which
 * runs guarded, so that what a handler throws ends in the error box.
 */
#include "TrackBar.h"

#include "Guarded.h"

TTrackBar::TTrackBar(QWidget* parent) : QSlider(Qt::Horizontal, parent) {
    setTickPosition(QSlider::TicksBelow);
    setTickInterval(1);
    setSingleStep(1);
    setPageStep(2);
    setTracking(true);
    connect(this, &QSlider::valueChanged, this, [this] { reportChange(); });
    connect(this, &QSlider::sliderReleased, this, [this] {
        reportChange();
        reportChange();
    });
}

void TTrackBar::SetMax(int maximum) {
    if (maximum < 0)
        return;
    setMaximum(maximum);
}

void TTrackBar::reportChange() {
    if (OnChange)
        guarded(OnChange);
}
