// The layer's widget style: the platform's own, except that the standard
// icons the layer's widgets ask for at creation are read as the PNG files
// they are. The base style reads them through a reader that guesses their
// format, which loads every image plugin (and the SVG module) into a
// program that shows no such image.
#include "internal.h"
#include <QGuiApplication>
#include <QIcon>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>
#include <algorithm>
#include <iterator>

namespace pm {

namespace {

// The extension icon of a menu bar, decoded when it is first drawn: every
// menu bar makes its extension button at once, and it shows only when an
// item fits no row, which the bar's wrapping leaves for a frame too narrow
// for any item.
class ExtensionIconEngine : public QIconEngine {
public:
    explicit ExtensionIconEngine(std::string prefix, const int (&sizes)[3]) : prefix_(std::move(prefix))
    {
        std::copy(std::begin(sizes), std::end(sizes), sizes_);
    }
    QIconEngine *clone() const override { return new ExtensionIconEngine(*this); }
    QString key() const override { return QStringLiteral("pm-extension"); }
    bool isNull() override { return false; }
    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State state) override
    {
        icon().paint(painter, rect, Qt::AlignCenter, mode, state);
    }
    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().pixmap(size, mode, state);
    }
    QSize actualSize(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        return icon().actualSize(size, mode, state);
    }
    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return icon().availableSizes(mode, state);
    }

private:
    const QIcon &icon()
    {
        if (!decoded_) {
            decoded_ = true;
            for (int size : sizes_) {
                QImage image =
                    load_image(":/qt-project.org/styles/commonstyle/images/" + prefix_ + std::to_string(size) + ".png");
                if (!image.isNull())
                    icon_.addPixmap(QPixmap::fromImage(image));
            }
        }
        return icon_;
    }
    std::string prefix_;
    int sizes_[3];
    bool decoded_ = false;
    QIcon icon_;
};

class LayerStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap sp, const QStyleOption *option, const QWidget *widget) const override
    {
        if (sp == SP_ToolBarHorizontalExtensionButton || sp == SP_ToolBarVerticalExtensionButton) {
            bool rtl = (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
            bool horizontal = sp == SP_ToolBarHorizontalExtensionButton;
            // One icon for all menu bars.
            QIcon &icon = extension_icons_[horizontal ? (rtl ? 2 : 1) : 0];
            if (icon.isNull()) {
                std::string prefix = horizontal ? (rtl ? "toolbar-ext-h-rtl-" : "toolbar-ext-h-") : "toolbar-ext-v-";
                static const int sizes[2][3] = {{5, 10, 20}, {8, 16, 32}};
                icon = QIcon(new ExtensionIconEngine(prefix, sizes[horizontal]));
            }
            return icon;
        }
        return QProxyStyle::standardIcon(sp, option, widget);
    }

private:
    mutable QIcon extension_icons_[3]; // vertical, horizontal, horizontal right to left
};

} // namespace

QStyle *new_layer_style() { return new LayerStyle; }

} // namespace pm
