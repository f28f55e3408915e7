#include "Preferences.h"

void Preferences::setExtraColumns(int columns) {
    columns &= everyExtraColumn;
    if (columns == extraColumns_)
        return;
    extraColumns_ = columns;
    emit changed();
}

void Preferences::setShown(ExtraColumn column, bool shown) {
    setExtraColumns(shown ? extraColumns_ | column : extraColumns_ & ~column);
}
