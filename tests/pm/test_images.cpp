// The layer's own images (the arrows, the message boxes' icons, the menu
// bar's extension button) are read as the PNG files they are: a program
// that shows them loads no image plugin and no SVG module. A program of
// its own, so that nothing else has loaded one first.
#include "platform/pm/internal.h"
#include "pm_fixture.h"

#include <QApplication>
#include <QDirIterator>
#include <QIcon>
#include <QImage>
#include <QImageReader>
#include <QStyle>
#include <QStyleOption>

#include <fstream>
#include <string>
#include <vector>

namespace {

// The libraries of this process that read images: plugins and Qt's SVG.
std::string image_libraries_loaded()
{
    std::ifstream maps("/proc/self/maps");
    std::string line, found;
    while (std::getline(maps, line))
        if ((line.find("/imageformats/") != std::string::npos || line.find("/iconengines/") != std::string::npos ||
             line.find("libQt6Svg") != std::string::npos) &&
            found.find(line.substr(line.find('/'))) == std::string::npos)
            found += line.substr(line.find('/')) + "\n";
    return found;
}

const MenuTemplate menu = {{600, "~File", MIS_SUBMENU, 0, {{602, "~Open..."}}}};
const DlgTemplate framed{800,
                         "TOVIN",
                         10,
                         10,
                         142,
                         182,
                         FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_SIZEBORDER,
                         0,
                         {{FID_CLIENT, "Recorder", 0, 0, 142, 142, ""}},
                         &menu};

// Answers the message box that is up with Cancel.
MRESULT answerer(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_USER)
        WinPostMsg(WinQueryActiveWindow(HWND_DESKTOP), WM_COMMAND, MPFROMSHORT(MBID_CANCEL),
                   MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
    return 0;
}

class PmImages : public PmTest {};

TEST_F(PmImages, TheLayersImagesLoadNoImagePlugin)
{
    HWND client = 0;
    make_frame(&client); // registers the client's class
    HWND frame = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &framed, nullptr);
    ASSERT_NE(frame, 0u);
    WinShowWindow(frame, TRUE);
    WinUpdateWindow(frame);
    QApplication::processEvents();
    for (ULONG id : {SBMP_UPARROW, SBMP_DNARROW, SBMP_SBUPARROW, SBMP_SBDNARROW})
        EXPECT_NE(WinGetSysBitmap(HWND_DESKTOP, id), 0u) << id;
    WinRegisterClass(test_hab, "Answerer", answerer, 0, 0);
    HWND helper = WinCreateWindow(HWND_OBJECT, "Answerer", "", 0, 0, 0, 0, 0, 0, HWND_TOP, 1, nullptr, nullptr);
    for (ULONG icon : {MB_QUERY, MB_WARNING, MB_INFORMATION, MB_CRITICAL}) {
        WinPostMsg(helper, WM_USER, 0, 0);
        EXPECT_EQ(WinMessageBox(HWND_DESKTOP, frame, "Text", "Caption", 0, MB_OKCANCEL | icon), (ULONG)MBID_CANCEL);
    }
    EXPECT_EQ(image_libraries_loaded(), "");
    // And the images are there to be shown.
    for (const char *name : {"msgbox-question", "msgbox-warning", "msgbox-information", "msgbox-critical", "sysbmp-33",
                             "sysbmp-34", "sysbmp-35", "sysbmp-36"}) {
        QImageReader reader(QString(":/pm/") + name + ".png", "png");
        reader.setAutoDetectImageFormat(false);
        QImage image = reader.read();
        EXPECT_FALSE(image.isNull()) << name;
        EXPECT_GE(image.width(), 8) << name;
    }
    WinDestroyWindow(helper);
    WinDestroyWindow(frame);
}

// Compiled-in PNG files are decoded by libpng itself where the two agree:
// every one the program carries (the layer's, Qt's own, some with colour
// space chunks) comes out as Qt's reader gives it.
TEST(PmImageDecoding, CompiledInImagesDecodeAsQtsReaderDecodesThem)
{
    int compared = 0;
    QDirIterator it(":/", {"*.png"}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QString name = it.next();
        QImageReader reader(name, "png");
        reader.setAutoDetectImageFormat(false);
        QImage expected = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        QImage got = pm::load_image(name.toStdString());
        ASSERT_FALSE(expected.isNull()) << name.toStdString();
        EXPECT_EQ(got.format(), expected.format()) << name.toStdString();
        EXPECT_TRUE(got == expected) << name.toStdString();
        ++compared;
    }
    EXPECT_GE(compared, 8);
}

// The menu bars' extension icon is decoded only when it is drawn; drawn,
// it is its images, at each of their sizes and in either direction.
TEST_F(PmImages, TheExtensionIconIsItsImagesWhenDrawn)
{
    struct Case {
        QStyle::StandardPixmap sp;
        Qt::LayoutDirection direction;
        const char *prefix;
        std::vector<int> sizes;
    };
    const Case cases[] = {
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::LeftToRight, "toolbar-ext-h-", {8, 16, 32}},
        {QStyle::SP_ToolBarHorizontalExtensionButton, Qt::RightToLeft, "toolbar-ext-h-rtl-", {8, 16, 32}},
        {QStyle::SP_ToolBarVerticalExtensionButton, Qt::LeftToRight, "toolbar-ext-v-", {5, 10, 20}},
    };
    for (const Case &c : cases) {
        QStyleOption option;
        option.direction = c.direction;
        QIcon icon = QApplication::style()->standardIcon(c.sp, &option);
        ASSERT_FALSE(icon.isNull()) << c.prefix;
        for (int size : c.sizes) {
            QImageReader reader(QString(":/qt-project.org/styles/commonstyle/images/%1%2.png").arg(c.prefix).arg(size),
                                "png");
            reader.setAutoDetectImageFormat(false);
            QImage want = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            ASSERT_FALSE(want.isNull()) << c.prefix << size;
            QImage drawn = icon.pixmap(want.size()).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
            EXPECT_EQ(drawn, want) << c.prefix << size;
        }
    }
    EXPECT_EQ(image_libraries_loaded(), "");
}

} // namespace
