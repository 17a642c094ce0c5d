#include <windows.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KWin32App.h"
#include "TestSupport.h"

namespace
{
const char kWindowClass[] = "CanvasTestWindow";

// A plain top-level window standing in for the game's main window.
class TestWindow
{
public:
    TestWindow()
    {
        WNDCLASSA windowClass     = {};
        windowClass.lpfnWndProc   = DefWindowProcA;
        windowClass.hInstance     = GetModuleHandleA(nullptr);
        windowClass.lpszClassName = kWindowClass;
        windowClass.hbrBackground = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
        RegisterClassA(&windowClass);
        m_window = CreateWindowExA(0, kWindowClass, "canvas test", WS_VISIBLE | WS_CAPTION | WS_SYSMENU, 0, 0, 200,
                                   150, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
        g_SetMainHWnd(m_window);
        g_SetDrawHWnd(m_window);
        Pump();
    }
    ~TestWindow()
    {
        g_SetMainHWnd(nullptr);
        g_SetDrawHWnd(nullptr);
        DestroyWindow(m_window);
        Pump();
    }
    HWND Handle() const { return m_window; }
    static void Pump()
    {
        MSG message;
        for (int i = 0; i < 50; ++i)
        {
            while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE))
                DispatchMessageA(&message);
            Sleep(5);
        }
    }

private:
    HWND m_window;
};

RECT WindowRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    return rect;
}

std::vector<unsigned char> Screenshot(HWND window, int width, int height)
{
    const std::string shot = tq::Screenshot(window, width, height);
    return std::vector<unsigned char>(shot.begin(), shot.end());
}

struct Rgb
{
    int r, g, b;
};

Rgb ShotPixel(const std::vector<unsigned char>& shot, int width, int x, int y)
{
    const size_t at = (static_cast<size_t>(y) * width + x) * 3;
    if (at + 2 >= shot.size())
        return {-1, -1, -1};
    return {shot[at], shot[at + 1], shot[at + 2]};
}

// A window and a windowed display device of the given view size.
struct Desktop
{
    Desktop(int width, int height)
    {
        device.Mode(0, width, height);
        started = device.Init(0) == 1;
    }
    TestWindow  window;
    KDirectDraw device;
    bool        started;
};

// One canvas pixel, without the unused top byte of a 32-bit pixel.
unsigned long CanvasPixel(KCanvas& canvas, int x, int y)
{
    int pitch = 0;
    const unsigned char* pixels = static_cast<const unsigned char*>(canvas.LockCanvas(pitch));
    if (!pixels)
        return ~0ul;
    const int bytes = static_cast<int>(g_pDirectDraw->GetRGBBitCount()) / 8;
    unsigned long value = 0;
    memcpy(&value, pixels + y * pitch + x * bytes, bytes);
    canvas.UnlockCanvas();
    return value & (bytes == 4 ? 0xFFFFFFul : 0xFFFFul);
}

std::string RenderLog(unsigned long processId)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    return tq::ReadWholeFile(std::string(temp) + "TQ-render-" + std::to_string(processId) + ".log");
}
}

TEST(DirectDraw, WindowedInitKeepsTheDesktopModeAndPlacesTheWindow)
{
    Desktop desktop(800, 600);
    ASSERT_TRUE(desktop.started);
    const RECT rect = WindowRect(desktop.window.Handle());
    EXPECT_EQ(rect.left, 0);
    EXPECT_EQ(rect.top, 0);
    EXPECT_EQ(rect.right - rect.left, 806);
    EXPECT_EQ(rect.bottom - rect.top, 625);
    EXPECT_EQ(desktop.device.GetScreenMode(), 1u);
    EXPECT_EQ(desktop.device.GetScreenWidth(), static_cast<unsigned long>(GetSystemMetrics(SM_CXSCREEN)));
    EXPECT_EQ(desktop.device.GetScreenHeight(), static_cast<unsigned long>(GetSystemMetrics(SM_CYSCREEN)));
    const unsigned long bits = desktop.device.GetRGBBitCount();
    ASSERT_TRUE(bits == 16 || bits == 32) << bits;
    if (const char* expected = getenv("TQ_EXPECT_BITS"))
    {
        EXPECT_EQ(bits, strtoul(expected, nullptr, 10));
    }
    EXPECT_EQ(desktop.device.GetRGBBitMask16(), bits == 32 ? 0xFFFFFFul : 0xFFFFul);
    EXPECT_EQ(desktop.device.GetRGBBitMask32(), 0x07E0F81Ful);
    EXPECT_EQ(g_RGB, &g_RGB565);
    EXPECT_GE(desktop.device.GetScreenPitch(), desktop.device.GetScreenWidth() * bits / 8);
    EXPECT_TRUE(tq::TakeShownBoxes().empty());
}

TEST(DirectDraw, WindowStylesTileTheDesktop)
{
    TestWindow window;
    KDirectDraw device;
    const struct
    {
        int width, height, style;
        long x, y;
    } cases[] = {
        {800, 600, 2, 806, 0},   {800, 600, 3, 0, 625},   {800, 600, 4, 806, 625}, {800, 600, 5, 0, 0},
        {400, 300, 2, 403, 0},   {400, 300, 3, 806, 0},   {400, 300, 4, 1209, 0},  {400, 300, 5, 0, 325},
        {400, 300, 6, 403, 325}, {400, 300, 8, 1209, 325}, {400, 300, 9, 0, 0},    {500, 300, 2, 0, 0},
    };
    for (const auto& c : cases)
    {
        device.Mode(0, c.width, c.height);
        ASSERT_EQ(device.Init(c.style), 1);
        const RECT rect = WindowRect(window.Handle());
        EXPECT_EQ(rect.left, c.x) << c.width << " style " << c.style;
        EXPECT_EQ(rect.top, c.y) << c.width << " style " << c.style;
        EXPECT_EQ(rect.right - rect.left, c.width + 6);
    }
}

TEST(DirectDraw, SurfacesLocksAndRestore)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    EXPECT_EQ(desktop.device.RestoreSurface(), 1);
    LPDIRECTDRAWSURFACE surface = desktop.device.CreateSurface(64, 32);
    ASSERT_NE(surface, nullptr);
    surface->Release();
    ASSERT_NE(desktop.device.LockBackBuffer(), nullptr);
    desktop.device.UnLockBackBuffer();
    ASSERT_NE(desktop.device.LockPrimaryBuffer(), nullptr);
    desktop.device.UnLockPrimaryBuffer();
    desktop.device.Exit();
    EXPECT_EQ(desktop.device.RestoreSurface(), 0);
    EXPECT_EQ(desktop.device.CreateSurface(64, 32), nullptr);
    EXPECT_EQ(desktop.device.LockPrimaryBuffer(), nullptr);
}

TEST(Canvas, InitNeedsAWidthThatIsAMultipleOfFour)
{
    Desktop desktop(800, 600);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    EXPECT_FALSE(canvas.Init(802, 600));
    EXPECT_TRUE(canvas.Init(800, 600));
    EXPECT_EQ(canvas.GetWidth(), 800);
    RECT clip;
    canvas.GetClipRect(&clip);
    EXPECT_EQ(clip.right, 800);
    EXPECT_EQ(clip.bottom, 600);
    EXPECT_TRUE(canvas.PrepareFrame());
    int pitch = 0;
    void* pixels = canvas.LockCanvas(pitch);
    ASSERT_NE(pixels, nullptr);
    EXPECT_GE(pitch, 800 * static_cast<int>(desktop.device.GetRGBBitCount()) / 8);
    canvas.UnlockCanvas();
    canvas.Terminate();
    EXPECT_FALSE(canvas.PrepareFrame());
    EXPECT_EQ(canvas.LockCanvas(pitch), nullptr);
}

// The fills take a 16-bit colour like the other colour members: the display's own pixel of it, on
// a 32-bit canvas too.
TEST(Canvas, FillsAreInTheDisplaysColourAndClearFillsOnlyItsRectangle)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    ASSERT_TRUE(canvas.Init(64, 32));
    const bool wide = desktop.device.GetRGBBitCount() == 32;
    canvas.FillCanvas(g_RGB(0, 0, 255));
    EXPECT_EQ(CanvasPixel(canvas, 63, 31), wide ? 0xF8u : 0x1Fu);
    canvas.FillCanvas(0);
    canvas.Clear(10, 5, 4, 3, g_RGB(255, 0, 0));
    const unsigned long red = wide ? 0xF80000 : 0xF800;
    EXPECT_EQ(CanvasPixel(canvas, 10, 5), red);
    EXPECT_EQ(CanvasPixel(canvas, 13, 7), red);
    EXPECT_EQ(CanvasPixel(canvas, 9, 5), 0u);
    EXPECT_EQ(CanvasPixel(canvas, 14, 5), 0u);
    EXPECT_EQ(CanvasPixel(canvas, 10, 8), 0u);
    EXPECT_EQ(CanvasPixel(canvas, 0, 0), 0u);
}

// Drawing inside a held lock takes the held memory; the surface is let go by the last unlock only,
// after which a fill (a blit, refused on a locked surface) works again.
TEST(Canvas, LocksNestAndTheLastUnlockLetsTheSurfaceGo)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    ASSERT_TRUE(canvas.Init(64, 32));
    canvas.FillCanvas(0);
    int outer = 0, inner = 0;
    void* held = canvas.LockCanvas(outer);
    ASSERT_NE(held, nullptr);
    EXPECT_EQ(canvas.LockCanvas(inner), held);
    EXPECT_EQ(inner, outer);
    // A pixel in the display's own format.
    const unsigned long red = desktop.device.GetRGBBitCount() == 32 ? 0xF80000 : 0xF800;
    canvas.DrawPixel(5, 6, static_cast<int>(red));
    canvas.UnlockCanvas();
    canvas.UnlockCanvas();
    canvas.UnlockCanvas();   // one too many changes nothing
    EXPECT_EQ(CanvasPixel(canvas, 5, 6), red);
    canvas.FillCanvas(g_RGB(255, 0, 0));
    EXPECT_EQ(CanvasPixel(canvas, 0, 0), red);
    // A canvas terminated inside a lock lets its surface go too.
    ASSERT_NE(canvas.LockCanvas(outer), nullptr);
    canvas.Terminate();
    EXPECT_EQ(canvas.LockCanvas(outer), nullptr);
}

// A view size larger than the surface changes what the canvas reports, never where it draws.
TEST(Canvas, AViewSizeLeavesDrawingWithinTheSurface)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    ASSERT_TRUE(canvas.Init(64, 32));
    canvas.SetViewSize(2000, 1500);
    EXPECT_EQ(canvas.GetWidth(), 2000);
    EXPECT_EQ(canvas.GetHeight(), 1500);
    EXPECT_EQ(canvas.GetSurfaceWidth(), 64);
    EXPECT_EQ(canvas.GetSurfaceHeight(), 32);
    RECT clip;
    canvas.GetClipRect(&clip);
    EXPECT_EQ(clip.right, 64);
    const RECT wide = {0, 0, 2000, 1500};
    canvas.SetClipRect(&wide);
    canvas.GetClipRect(&clip);
    EXPECT_EQ(clip.right, 64);
    EXPECT_EQ(clip.bottom, 32);
    canvas.FillCanvas(0);
    canvas.DrawPixel(1000, 10, g_RGB(255, 0, 0));
    canvas.DrawLine(0, 31, 1999, 31, g_RGB(255, 0, 0));
    canvas.Clear(60, 28, 100, 100, g_RGB(255, 0, 0));
    const unsigned long red = desktop.device.GetRGBBitCount() == 32 ? 0xF80000 : 0xF800;
    EXPECT_EQ(CanvasPixel(canvas, 63, 31), red);
    EXPECT_EQ(CanvasPixel(canvas, 0, 0), 0u);
    canvas.UpdateScreen();
    // A smaller view leaves the surface whole.
    canvas.SetViewSize(32, 16);
    canvas.SetClipRect(&wide);
    canvas.GetClipRect(&clip);
    EXPECT_EQ(clip.right, 64);
}

TEST(DirectDraw, BackBufferFillAndVerticalBlank)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    desktop.device.FillBackBuffer(0x1F);
    const unsigned char* back = static_cast<const unsigned char*>(desktop.device.LockBackBuffer());
    ASSERT_NE(back, nullptr);
    unsigned long first = 0;
    memcpy(&first, back, desktop.device.GetRGBBitCount() / 8);
    desktop.device.UnLockBackBuffer();
    EXPECT_EQ(first & 0xFFFFFF, 0x1Fu);   // Wine fills the unused top byte of 32-bit pixels
    desktop.device.WaitForVerticalBlankBegin();
    desktop.device.WaitForVerticalBlankEnd();
    RECT whole = {0, 0, 320, 240};
    desktop.device.UpdateScreen(&whole);
    desktop.device.UpdateScreenZoom(&whole);
}

// Xvfb offers no other display mode: full screen either switches or fails with its message.
TEST(DirectDraw, FullScreenInitSwitchesOrFailsCleanly)
{
    const tq::ChildResult child = tq::RunChild("DirectDraw.FullScreenChild");
    ASSERT_FALSE(child.timedOut);
    EXPECT_EQ(child.exitCode, 0u);
}

TQ_CHILD_TEST(DirectDraw, FullScreenChild)
{
    TestWindow window;
    KDirectDraw device;
    device.Mode(1, 640, 480);
    tq::TakeShownBoxes();
    const int result = device.Init(0);
    EXPECT_EQ(GetWindowLongA(window.Handle(), GWL_STYLE) & (WS_POPUP | WS_CAPTION), static_cast<LONG>(WS_POPUP));
    const auto boxes = tq::TakeShownBoxes();
    if (result == 0)
    {
        ASSERT_FALSE(boxes.empty());
        bool named = false;
        for (const auto& box : boxes)
            named = named || box.text.rfind("DirectDraw : ", 0) == 0;
        EXPECT_TRUE(named) << boxes.back().text;
    }
    else
    {
        EXPECT_TRUE(boxes.empty());
        EXPECT_EQ(device.GetScreenMode(), 0u);
    }
    device.Exit();
}

TEST(Canvas, BlitsSurfacesAndClampsRectanglesToTheScreen)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    ASSERT_TRUE(canvas.Init(32, 16));
    canvas.FillCanvas(0);
    LPDIRECTDRAWSURFACE source = desktop.device.CreateSurface(4, 4);
    ASSERT_NE(source, nullptr);
    DDBLTFX fx = {};
    fx.dwSize = sizeof(fx);
    fx.dwFillColor = 0x1F;
    source->Blt(nullptr, nullptr, nullptr, DDBLT_COLORFILL | DDBLT_WAIT, &fx);
    RECT into = {8, 4, 16, 12};   // stretched to 8 x 8
    canvas.BltSurface(source, &into);
    canvas.BltSurface(nullptr, &into);
    source->Release();
    EXPECT_EQ(CanvasPixel(canvas, 15, 11), 0x1Fu);
    EXPECT_EQ(CanvasPixel(canvas, 16, 11), 0u);

    RECT beyond = {-10, -5, 5000, 4000};
    EXPECT_EQ(canvas.RectClip(beyond), 1);
    EXPECT_EQ(beyond.left, 0);
    EXPECT_EQ(beyond.top, 0);
    EXPECT_EQ(beyond.right, GetSystemMetrics(SM_CXSCREEN));
    EXPECT_EQ(beyond.bottom, GetSystemMetrics(SM_CYSCREEN));
    RECT inverted = {50, 10, 20, 30};
    EXPECT_EQ(canvas.RectClip(inverted), 0);
}

TEST(Canvas, OutlineCutOnBothSidesIsNotDrawn)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    ASSERT_TRUE(canvas.Init(8, 8));
    canvas.FillCanvas(0);
    const unsigned char runs[] = {1, 0, 1, 255, 0, 10, 0};   // 12 x 1, one opaque pixel at column 1
    canvas.DrawSpriteBorder(-2, 2, 12, 1, 0x1F, runs);      // cut by 2 on the left and 2 on the right
    canvas.DrawSpriteBorder(0, 5, 12, 1, 0x1F, runs);       // cut on the right only: drawn
    for (int y = 1; y <= 3; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(CanvasPixel(canvas, x, y), 0u) << x << "," << y;
    EXPECT_EQ(CanvasPixel(canvas, 0, 5), 0x1Fu);   // left of the opaque pixel
    EXPECT_EQ(CanvasPixel(canvas, 2, 5), 0x1Fu);   // right of it
    EXPECT_EQ(CanvasPixel(canvas, 1, 4), 0x1Fu);   // above it
    EXPECT_EQ(CanvasPixel(canvas, 1, 5), 0u);
}

// Members that used to be 16-bit only draw the display's own pixels: a red 565 colour becomes
// red on a 32-bit canvas too.
TEST(Canvas, SixteenBitColourMembersDrawRealColoursOnTheDisplay)
{
    Desktop desktop(320, 240);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    ASSERT_TRUE(canvas.Init(16, 4));
    canvas.FillCanvas(0);
    const int red = g_RGB(255, 0, 0);
    canvas.DotClear(0, 0, 2, 1, red);
    canvas.DrawLine(4, 0, 6, 0, red);
    const unsigned short palette[] = {static_cast<unsigned short>(red)};
    const unsigned char index = 0;
    canvas.DrawBitmap(8, 0, 1, 1, &index, palette);
    const unsigned long expected = desktop.device.GetRGBBitCount() == 32 ? 0xF80000 : 0xF800;
    for (int x : {0, 4, 5, 6, 8})
        EXPECT_EQ(CanvasPixel(canvas, x, 0), expected) << x;
    EXPECT_EQ(CanvasPixel(canvas, 1, 0), 0u);
}

// The probe child: fills the canvas, draws on it and presents it with the probe on, then takes a
// screenshot of the window's client area.
TQ_CHILD_TEST(Canvas, PresentChild)
{
    Desktop desktop(160, 120);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    ASSERT_TRUE(canvas.Init(160, 120));
    canvas.FillCanvas(0);
    canvas.ClearAlpha(0, 0, 160, 120, 0x0000FF, 255);     // blue everywhere
    canvas.ClearAlpha(96, 16, 32, 32, 0x00FF00, 255);     // a green square
    canvas.ClearAlpha(96, 64, 32, 32, 0xFFFFFF, 128);     // half white over blue
    for (int frame = 0; frame < 3; ++frame)
    {
        canvas.UpdateScreen();
        TestWindow::Pump();
    }
    const std::vector<unsigned char> shot = Screenshot(desktop.window.Handle(), 160, 120);
    ASSERT_EQ(shot.size(), 160u * 120 * 3);
    const struct
    {
        int x, y;
        Rgb rgb;
    } probes[] = {
        {40, 40, {255, 0, 255}},   // the probe square at (32, 32)..(63, 63)
        {32, 32, {255, 0, 255}},
        {63, 63, {255, 0, 255}},
        {20, 20, {0, 0, 255}},
        {64, 40, {0, 0, 255}},
        {110, 30, {0, 255, 0}},
    };
    for (const auto& p : probes)
    {
        const Rgb got = ShotPixel(shot, 160, p.x, p.y);
        // A 16-bit display keeps the top bits of each channel.
        EXPECT_NEAR(got.r, p.rgb.r, 8) << p.x << "," << p.y;
        EXPECT_NEAR(got.g, p.rgb.g, 8) << p.x << "," << p.y;
        EXPECT_NEAR(got.b, p.rgb.b, 8) << p.x << "," << p.y;
    }
    const Rgb half = ShotPixel(shot, 160, 110, 80);
    EXPECT_NEAR(half.r, 128, 10);
    EXPECT_NEAR(half.b, 255, 10);
}

TEST(Canvas, ProbeSquareAppearsInAScreenshotOfThePresentedFrame)
{
    for (const char* gdi : {"1", "0"})
    {
        SCOPED_TRACE(testing::Message() << "TQ_GDI_PRESENT=" << gdi);
        const tq::ChildResult child = tq::RunChild(
            "Canvas.PresentChild", {{"TQ_CLIENT_DIAG", "1"}, {"TQ_RENDER_PROBE", "1"}, {"TQ_GDI_PRESENT", gdi}});
        ASSERT_FALSE(child.timedOut);
        EXPECT_EQ(child.exitCode, 0u);
        const std::string log = RenderLog(child.processId);
        EXPECT_NE(log.find("Canvas.Init surface="), std::string::npos) << log;
        EXPECT_NE(log.find("probe=1"), std::string::npos) << log;
        // Every pixel but the probe's 32 x 32 is counted, and none of them is black.
        EXPECT_NE(log.find("nonBlack=18176 checked=18176"), std::string::npos) << log;
        if (std::string(gdi) == "1")
            EXPECT_NE(log.find("GDI present copied=1"), std::string::npos) << log;
        else
            EXPECT_NE(log.find("UpdateScreen primary.Blt hr=0x00000000"), std::string::npos) << log;
    }
}

TEST(Canvas, InitReportsAnUnalignedWidth)
{
    const tq::ChildResult child = tq::RunChild("Canvas.UnalignedChild", {{"TQ_CLIENT_DIAG", "1"}});
    EXPECT_EQ(child.exitCode, 0u);
    const std::string log = RenderLog(child.processId);
    EXPECT_NE(log.find("size=802x600 widthAligned=0"), std::string::npos) << log;
    EXPECT_NE(log.find("size=800x600 widthAligned=1"), std::string::npos) << log;
    EXPECT_NE(log.find("Canvas description hr=0x00000000"), std::string::npos) << log;
}

TQ_CHILD_TEST(Canvas, UnalignedChild)
{
    Desktop desktop(800, 600);
    ASSERT_TRUE(desktop.started);
    KCanvas canvas;
    EXPECT_FALSE(canvas.Init(802, 600));
    EXPECT_TRUE(canvas.Init(800, 600));
}

namespace
{
// Leaves the handle in every word of the stack below the caller, where the locals of its next call
// start out.
__attribute__((noinline)) void LeaveOnTheStack(HANDLE handle)
{
    volatile HANDLE words[4096];
    for (volatile HANDLE& word : words)
        word = handle;
}
}

// Wine starts the screenshot's program of the build machine without giving back its handles, so the
// process record keeps whatever the stack held. Closing those closed a handle of this program: one of
// the registry keys Wine keeps open for the display, and no DirectDraw device started again.
TEST(Screenshot, ClosesNoHandleOfTheProgram)
{
    TestWindow window;
    const HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(event, nullptr);
    LeaveOnTheStack(event);
    EXPECT_EQ(Screenshot(window.Handle(), 32, 32).size(), 32u * 32 * 3);
    DWORD flags = 0;
    EXPECT_TRUE(GetHandleInformation(event, &flags)) << "the screenshot closed a handle it was never given";
    CloseHandle(event);
}
