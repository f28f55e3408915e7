#include "WindowAccessibility.h"

#include <QAccessibleWidget>
#include <QWidget>

namespace {

// Asked for each class of an object from its own up; Qt's own interfaces come after ours, so
// only a plain widget's, which would be a filler, is taken over here. Popups, tool tips and
// the like are no windows a person moves between.
QAccessibleInterface* plainWindow(const QString& className, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (!widget || widget->windowType() != Qt::Window || className != QLatin1String("QWidget"))
        return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

} // namespace

void WindowAccessibility::install() {
    QAccessible::removeFactory(plainWindow); // once, however often asked
    QAccessible::installFactory(plainWindow);
}
