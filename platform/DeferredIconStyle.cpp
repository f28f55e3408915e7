#include "DeferredIconStyle.h"

#include <QApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace {

// A standard icon of the style that is made the first time it is drawn or measured.
class DeferredStandardIcon : public QIconEngine {
public:
    DeferredStandardIcon(const QStyle* style, QStyle::StandardPixmap icon, const QWidget* widget)
        : style_(const_cast<QStyle*>(style)), icon_(icon), widget_(const_cast<QWidget*>(widget)) {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        made().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return made().pixmap(size, mode, state);
    }
    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State state,
                         qreal scale) override {
        return made().pixmap(size, scale, mode, state);
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        return made().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override {
        return made().availableSizes(mode, state);
    }
    QIconEngine* clone() const override { return new DeferredStandardIcon(*this); }
    QString key() const override { return QStringLiteral("DeferredStandardIcon"); }

private:
    const QIcon& made() {
        // The widget only tells the direction of writing, and may be gone by now; a style that
        // was replaced since gives nothing.
        if (!made_)
            made_ = style_ ? style_->standardIcon(icon_, nullptr, widget_.data()) : QIcon();
        return *made_;
    }

    QPointer<QStyle> style_;
    QStyle::StandardPixmap icon_;
    QPointer<QWidget> widget_;
    std::optional<QIcon> made_;
};

bool isOverflowButton(QStyle::StandardPixmap icon) {
    return icon == QStyle::SP_ToolBarHorizontalExtensionButton ||
           icon == QStyle::SP_ToolBarVerticalExtensionButton;
}

} // namespace

void DeferredIconStyle::install() {
    if (dynamic_cast<DeferredIconStyle*>(QApplication::style()))
        return;
    QApplication::setStyle(new DeferredIconStyle(QApplication::style()));
}

// The proxy owns the style it wraps from here on, so setting it does not delete that style.
DeferredIconStyle::DeferredIconStyle(QStyle* applicationStyle) : QProxyStyle(applicationStyle) {}

QIcon DeferredIconStyle::standardIcon(StandardPixmap icon, const QStyleOption* option,
                                      const QWidget* widget) const {
    if (option || !isOverflowButton(icon))
        return QProxyStyle::standardIcon(icon, option, widget);
    return QIcon(new DeferredStandardIcon(baseStyle(), icon, widget));
}
