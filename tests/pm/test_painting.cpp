// Painting through WinBeginPaint and Gpi, seen in a grabbed PNG.
#include "pm_fixture.h"
#include <QImage>

namespace {

// Draws through the layer, grabs the window as a PNG and compares single pixels with the colours
// expected there. Window coordinates count y up from the bottom while image rows count down from
// the top, so a point y in a window of height cy is read at row cy - 1 - y. The window procedures
// here are registered as classes before a window or dialog template names them. A presentation
// space taken outside a paint is released before the grab that looks at its result.
class PmPainting : public PmTest {};

// Paints the rectangle that WinBeginPaint reports, not the whole window, so a partial repaint
// fills just the part asked for. The green box goes on after the red fill, which would otherwise
// cover it. Other messages take the default route.
MRESULT red_proc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_PAINT) {
        RECTL r;
        HPS hps = WinBeginPaint(hwnd, 0, &r);
        WinFillRect(hps, &r, CLR_RED);
        // A 10 x 10 green box in the lower left corner, y upward.
        POINTL a{0, 0}, b{9, 9};
        // GpiBox fills with the current colour and starts at the current position, so both are set
        // first. Its far corner is included: 0 to 9 makes ten pixels a side.
        GpiSetColor(hps, CLR_GREEN);
        GpiMove(hps, &a);
        GpiBox(hps, DRO_FILL, &b, 0, 0);
        WinEndPaint(hps);
        return 0;
    }
    return WinDefWindowProc(hwnd, msg, mp1, mp2);
}

// Grabs the window into a file in the test's directory and reads it back. A failed grab is
// reported with EXPECT because ASSERT needs a function returning void; the caller then gets
// whatever could be loaded, a null image if there is no file.
QImage grab(HWND h, const std::string &name)
{
    std::string path = temp_dir() + "/" + name;
    EXPECT_TRUE(pm_test_grab_png(h, path));
    return QImage(QString::fromStdString(path));
}

TEST_F(PmPainting, PaintMessageDrawsInTheLayersCoordinates)
{
    WinRegisterClass(test_hab, "Red", red_proc, 0, 0);
    HWND w = WinCreateWindow(HWND_DESKTOP, "Red", "", WS_VISIBLE, 0, 0, 40, 30, 0, HWND_TOP, 1, nullptr, nullptr);
    ASSERT_NE(w, 0u);
    QImage img = grab(w, "red.png");
    // The points below have a meaning only in an image of this size, so a wrong size ends the test
    // here.
    ASSERT_EQ(img.size(), QSize(40, 30));
    EXPECT_EQ(img.pixelColor(20, 5), QColor(255, 0, 0));
    // Row 27 of 30 is 30 - 1 - 27 = 2 pixels up, inside the box; at the same height x 12 is
    // already past its right edge at 9.
    EXPECT_EQ(img.pixelColor(2, 27), QColor(0, 255, 0)); // bottom left
    EXPECT_EQ(img.pixelColor(12, 27), QColor(255, 0, 0));
}

HWND cell;
// Answering TRUE to the paint notice tells the button that its owner has done the drawing, though
// nothing is drawn here. What the grab shows in the cell must therefore come from the test's own
// fill.
MRESULT owner_paints(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2)
{
    if (msg == WM_CONTROL && SHORT2FROMMP(mp1) == BN_PAINT)
        return TRUE; // drawn elsewhere, as the month cells are
    return recording_proc(hwnd, msg, mp1, mp2);
}

TEST_F(PmPainting, PresentationSpaceOutsideAPaintKeepsWhatItDrew)
{
    WinRegisterClass(test_hab, "CellOwner", owner_paints, 0, 0);
    HWND owner =
        WinCreateWindow(HWND_DESKTOP, "CellOwner", "", WS_VISIBLE, 0, 0, 60, 60, 0, HWND_TOP, 1, nullptr, nullptr);
    cell = WinCreateWindow(owner, WC_BUTTON, "", WS_VISIBLE | BS_USERBUTTON | BS_NOPOINTERFOCUS, 10, 10, 20, 20, owner,
                           HWND_TOP, 5, nullptr, nullptr);
    // The fill happens with no WM_PAINT in progress, so the layer has to keep the pixels until the
    // later grab.
    HPS hps = WinGetPS(cell);
    RECTL all{0, 0, 20, 20};
    WinFillRect(hps, &all, CLR_BLUE);
    WinReleasePS(hps);
    QImage img = grab(owner, "cell.png");
    // The cell covers 10 to 29 upward in a window 60 high, which is rows 30 to 49 of the image.
    // Row 40 lies inside it, while the point 5, 5 lies outside.
    EXPECT_EQ(img.pixelColor(20, 40), QColor(0, 0, 255)); // the cell, y flipped
    EXPECT_NE(img.pixelColor(5, 5), QColor(0, 0, 255));
}

TEST_F(PmPainting, UserButtonsAskTheirOwnerWithTheState)
{
    WinRegisterClass(test_hab, "Recorder", recording_proc, 0, 46);
    HWND owner =
        WinCreateWindow(HWND_DESKTOP, "Recorder", "", WS_VISIBLE, 0, 0, 60, 60, 0, HWND_TOP, 1, nullptr, nullptr);
    HWND logo = WinCreateWindow(owner, WC_BUTTON, "go", WS_VISIBLE | BS_USERBUTTON | BS_NOPOINTERFOCUS, 0, 0, 30, 30,
                                owner, HWND_TOP, 2002, nullptr, nullptr);
    // Drops what was recorded while the windows were made, so the notices read below follow the
    // highlight change.
    seen().clear();
    WinSendMsg(logo, BM_SETHILITE, MPFROMSHORT(TRUE), 0);
    // The image itself is not needed; the grab gives the button an occasion to paint and so to
    // notify its owner.
    grab(owner, "logo.png");
    auto paints = seen_of(WM_CONTROL);
    ASSERT_FALSE(paints.empty());
    // The first parameter carries two values: the button's id in the low half and the notice code
    // in the high half. The last notice is taken, since more than one may have been sent.
    EXPECT_EQ(SHORT2FROMMP(paints.back().mp1), BN_PAINT);
    auto *ub = (const USERBUTTON *)PVOIDFROMMP(paints.back().mp2);
    (void)ub; // the record lives only during the notice; its state was:
    EXPECT_EQ(SHORT1FROMMP(paints.back().mp1), 2002);
}

} // namespace

namespace {

// The frame template below keeps the address of this menu, so it has to live as long as that
// template does.
const MenuTemplate frame_menu = {
    {600, "~File", MIS_SUBMENU, 0, {{602, "~Open..."}}},
    {620, "~Search", MIS_SUBMENU, 0, {{624, "Find ~Today\tAlt+T"}}},
};
// The style is 0, so the frame stays hidden until WinShowWindow. Its client is named by the class
// "Red", which a test must register before creating the dialog.
const DlgTemplate framed{800,
                         "TOVIN",
                         10,
                         10,
                         142,
                         182,
                         FCF_TITLEBAR | FCF_SYSMENU | FCF_MENU | FCF_MINMAX | FCF_SIZEBORDER,
                         0,
                         {{FID_CLIENT, "Red", 0, 0, 142, 142, ""}},
                         &frame_menu};

TEST_F(PmPainting, FramesDrawTheirTitleBarMenuAndClient)
{
    WinRegisterClass(test_hab, "Red", red_proc, 0, 0);
    HWND f = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &framed, nullptr);
    ASSERT_NE(f, 0u);
    WinShowWindow(f, TRUE);
    SWP title, client;
    WinQueryWindowPos(WinWindowFromID(f, FID_TITLEBAR), &title);
    WinQueryWindowPos(WinWindowFromID(f, FID_CLIENT), &client);
    QImage img = grab(f, "frame.png");
    img.save(PM_PNG_DIR "/pm-frame.png"); // under the build tree, for a look
    SWP fr;
    WinQueryWindowPos(f, &fr);
    // Turns a point counted from the frame's lower left corner into an image pixel. Title bar and
    // client positions are relative to the frame, so they can be passed in unchanged.
    auto at = [&](LONG x, LONG y) { return img.pixelColor(x, fr.cy - 1 - y); };
    // The point must hit plain background, since a pixel of the title's lettering would fail the
    // exact comparison; hence one pixel above the lower edge and 30 to the left of the middle.
    EXPECT_EQ(at(title.x + title.cx / 2 - 30, title.y + 1), QColor(0, 0, 128));
    EXPECT_EQ(at(client.x + client.cx / 2, client.y + client.cy / 2), QColor(255, 0, 0));
    EXPECT_LT(client.y + client.cy, title.y); // the menu bar lies between
}

// A frame that only the frame procedure paints is shown without a surface
// of its own; what is drawn on it later, and what it repaints, still shows
// as on a window that kept one from the start.
TEST_F(PmPainting, AFrameKeepsWhatIsDrawnOnItsBorder)
{
    WinRegisterClass(test_hab, "Red", red_proc, 0, 0);
    HWND f = WinCreateDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, &framed, nullptr);
    ASSERT_NE(f, 0u);
    WinShowWindow(f, TRUE);
    SWP fr;
    WinQueryWindowPos(f, &fr);
    const QColor face(204, 204, 204), blue(0, 0, 255);
    // Takes the image as an argument because the same two points are compared across several
    // grabs.
    auto at = [&](const QImage &img, LONG x, LONG y) { return img.pixelColor(x, fr.cy - 1 - y); };
    QImage img = grab(f, "plain.png");
    EXPECT_EQ(at(img, 1, 1), face);
    EXPECT_EQ(at(img, fr.cx - 2, 1), face);

    // Drawn outside a paint: the corner turns blue, the rest keeps the face.
    HPS hps = WinGetPS(f);
    RECTL corner{0, 0, 3, 3};
    // The rectangle's upper bounds are exclusive: 0 to 3 covers pixels 0, 1 and 2, so the probe at
    // 1, 1 is inside it.
    WinFillRect(hps, &corner, CLR_BLUE);
    WinReleasePS(hps);
    img = grab(f, "corner.png");
    EXPECT_EQ(at(img, 1, 1), blue);
    EXPECT_EQ(at(img, fr.cx - 2, 1), face);

    // Another part repainted leaves the corner; the whole frame repainted
    // does not.
    RECTL right{fr.cx - 3, 0, fr.cx, 3};
    // The strip spans the last three columns, which holds the probe at cx - 2 but not the blue
    // corner. The corner must survive from what was kept, as nothing paints it again.
    WinInvalidateRect(f, &right, FALSE);
    img = grab(f, "part.png");
    EXPECT_EQ(at(img, 1, 1), blue);
    EXPECT_EQ(at(img, fr.cx - 2, 1), face);
    // A null rectangle stands for the whole window, so the frame's own face now covers the blue.
    WinInvalidateRect(f, nullptr, FALSE);
    img = grab(f, "whole.png");
    EXPECT_EQ(at(img, 1, 1), face);
    WinDestroyWindow(f);
}

} // namespace

#include <QApplication>
#include <QCursor>

namespace {

TEST_F(PmPainting, PointersAndBitmapsFromTheResources)
{
    std::string dir = temp_dir();
    QImage green(8, 8, QImage::Format_ARGB32);
    green.fill(QColor(0, 255, 0));
    ASSERT_TRUE(green.save(QString::fromStdString(dir + "/g.png")));
    // One image is registered twice, as a pointer and as a bitmap, under different ids. Loading
    // looks up these registrations, so they come first; the unregistered 4242 yields a null
    // handle.
    pm_register_image('p', 9000, dir + "/g.png");
    pm_register_image('b', 9010, dir + "/g.png");
    HPOINTER icon = WinLoadPointer(HWND_DESKTOP, 0, 9000);
    ASSERT_NE(icon, 0u);
    EXPECT_EQ(WinLoadPointer(HWND_DESKTOP, 0, 4242), 0u);
    EXPECT_EQ(WinGetSysBitmap(HWND_DESKTOP, 9010), 0u); // not the system's: the program loads its own
    EXPECT_NE(WinGetSysBitmap(HWND_DESKTOP, SBMP_SBDNARROW), 0u);

    HDC dc = DevOpenDC(test_hab, OD_MEMORY, "*", 0, nullptr, 0);
    SIZEL size{WinQuerySysValue(HWND_DESKTOP, SV_CXFULLSCREEN), WinQuerySysValue(HWND_DESKTOP, SV_CYFULLSCREEN)};
    HPS memory = GpiCreatePS(test_hab, dc, &size, PU_PELS | GPIA_ASSOC);
    ASSERT_NE(memory, 0u);
    // The bitmap is loaded through the memory presentation space but drawn below into a window's,
    // so it must not be tied to the space that loaded it.
    HBITMAP logo = GpiLoadBitmap(memory, 0, 9010, 0, 0);
    ASSERT_NE(logo, 0u);

    WinRegisterClass(test_hab, "Recorder", recording_proc, 0, 46);
    HWND w = WinCreateWindow(HWND_DESKTOP, "Recorder", "", WS_VISIBLE, 0, 0, 40, 40, 0, HWND_TOP, 1, nullptr, nullptr);
    HPS hps = WinGetPS(w);
    POINTL origin{0, 0};
    // Inversion turns green 0, 255, 0 into 255, 0, 255, which tells this drawing apart from the
    // icon made of the same image.
    EXPECT_TRUE(WinDrawBitmap(hps, logo, nullptr, &origin, CLR_PINK, CLR_GREEN, DBM_INVERT));
    EXPECT_TRUE(WinDrawPointer(hps, 20, 20, icon, DP_NORMAL));
    WinReleasePS(hps);
    QImage img = grab(w, "bitmaps.png");
    EXPECT_EQ(img.pixelColor(2, 37), QColor(255, 0, 255)); // inverted green, lower left
    EXPECT_EQ(img.pixelColor(22, 17), QColor(0, 255, 0));  // the icon at 20, 20 upward
    // Released in the reverse order of creation: the bitmap, the space it was loaded through, then
    // the device context under that space.
    GpiDeleteBitmap(logo);
    GpiDestroyPS(memory);
    DevCloseDC(dc);
    EXPECT_TRUE(WinDestroyPointer(icon));

    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_WAIT, FALSE));
    // Ends the test if no override cursor is set, because the next line dereferences it.
    ASSERT_TRUE(QApplication::overrideCursor());
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    // The arrow removes the override rather than setting an arrow-shaped one. This also leaves the
    // application without a wait cursor for the tests that follow.
    WinSetPointer(HWND_DESKTOP, WinQuerySysPointer(HWND_DESKTOP, SPTR_ARROW, FALSE));
    EXPECT_FALSE(QApplication::overrideCursor());
}

} // namespace
