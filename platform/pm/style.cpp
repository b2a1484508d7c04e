// The layer's widget style: the platform's own, except that the standard
// icons the layer's widgets ask for at creation are read as the PNG files
// they are. The base style reads them through a reader that guesses their
// format, which loads every image plugin (and the SVG module) into a
// program that shows no such image.
#include "internal.h"
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QProxyStyle>
#include <QStyleOption>

namespace pm {

namespace {

class LayerStyle : public QProxyStyle {
public:
    QIcon standardIcon(StandardPixmap sp, const QStyleOption *option, const QWidget *widget) const override
    {
        // Every menu bar makes its extension button at once.
        if (sp == SP_ToolBarHorizontalExtensionButton || sp == SP_ToolBarVerticalExtensionButton) {
            bool rtl = (option ? option->direction : QGuiApplication::layoutDirection()) == Qt::RightToLeft;
            bool horizontal = sp == SP_ToolBarHorizontalExtensionButton;
            // Made once: each menu bar would convert the three images to
            // pixmaps again.
            QIcon &icon = extension_icons_[horizontal ? (rtl ? 2 : 1) : 0];
            if (icon.isNull()) {
                std::string prefix = horizontal ? (rtl ? "toolbar-ext-h-rtl-" : "toolbar-ext-h-") : "toolbar-ext-v-";
                const int sizes[2][3] = {{5, 10, 20}, {8, 16, 32}};
                for (int size : sizes[horizontal]) {
                    QImage image = load_image(":/qt-project.org/styles/commonstyle/images/" + prefix + std::to_string(size) + ".png");
                    if (!image.isNull())
                        icon.addPixmap(QPixmap::fromImage(image));
                }
            }
            if (!icon.isNull())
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
