/*
 * Holds the user's display choices and signals only real changes, so setting the current value
 * again is silent.
 */
#include "Preferences.h"

#include "TagText.h"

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

void Preferences::setTagEncoding(TextEncoding::Encoding encoding) {
    if (encoding == tagEncoding_)
        return;
    tagEncoding_ = encoding;
    // Chosen before the signals go out, so that tags decoded again in answer to them already get
    // the new encoding.
    TagText::choose(encoding);
    emit tagEncodingChanged();
    emit changed();
}

void Preferences::setResumesLongFiles(bool on) {
    if (on == resumesLongFiles_)
        return;
    resumesLongFiles_ = on;
    emit changed();
}
