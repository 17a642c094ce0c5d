#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "AsfFont.h"
#include "ChildTest.h"
#include "ColourFunctions.h"
#include "KRepresentShell2.h"
#include "MainWindow.h"
#include "PictureRecord.h"
#include "ScratchGameFolder.h"
#include "SprImage.h"
#include "TestSupport.h"
#include "VideoDesktop.h"

namespace
{
// Colours that both 16-bit layouts keep exactly.
const std::uint32_t kRed = 0xF80000, kGreen = 0x00F800, kBlue = 0x0000F8;

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb& o) const { return r == o.r && g == o.g && b == o.b; }
};
std::ostream& operator<<(std::ostream& out, const Rgb& c)
{
    return out << c.r << "," << c.g << "," << c.b;
}
Rgb Of(std::uint32_t rgb)
{
    return {int(rgb >> 16 & 0xFF), int(rgb >> 8 & 0xFF), int(rgb & 0xFF)};
}
const Rgb kBlack = {0, 0, 0};

// An 8 x 6 sprite centred at (3, 2) with one 4 x 2 frame at (1, 1): red, green, blue, red, then a
// transparent pixel, a blue one and two green ones at alpha 128.
SprShape SolidShape()
{
    SprShape shape = {8, 6, 3, 2, 1, 1, {kRed, kGreen, kBlue}, {}};
    shape.frames.push_back({4, 2, 1, 1, {4, 255, 0, 1, 2, 0, 1, 0, 1, 255, 2, 2, 128, 1, 1}});
    return shape;
}

template <class Record>
Record Picture(const char* name, int type, int x, int y, int style = RENDER_STYLE_COPY)
{
    return tq::PictureRecord<Record>(name, type, x, y, style);
}

template <class Record>
Record Part(const char* name, int type, int x, int y, int left, int top, int right, int bottom)
{
    Record record = Picture<Record>(name, type, x, y);
    record.srcLeft = left;
    record.srcTop = top;
    record.srcRight = right;
    record.srcBottom = bottom;
    return record;
}

// One renderer on a window of its own for the suite (starting a display device takes a while);
// the game folder holds the test's sprite.
class RepresentShell2Device : public tq::ScratchGameFolder
{
protected:
    static void SetUpTestSuite()
    {
        s_pWindow = new tq::MainWindow();
        s_pShell = static_cast<KRepresentShell2*>(Prax_CreateRepresentShell2());
    }
    static void TearDownTestSuite()
    {
        s_pShell->Release();
        delete s_pWindow;
        s_nWidth = 0;
    }
    void SetUp() override
    {
        ScratchGameFolder::SetUp();
        Write("spr\\solid.spr", MakeSpr(SolidShape()));
        m_pShell = s_pShell;
    }

    // The display at that window size, its images gone, and a frame begun on a black canvas.
    void Start(int width, int height)
    {
        if (width != s_nWidth)
        {
            ASSERT_TRUE(m_pShell->ResetDisplay(width, height, false));
            s_nWidth = width;
            tq::MainWindow::Pump();
        }
        m_pShell->RemoveAllImages();
        ASSERT_TRUE(m_pShell->BeginFrame(true, 0));
    }
    HWND Window() const { return s_pWindow->Handle(); }
    Rgb At(int x, int y)
    {
        int rgb[3];
        video::CanvasRgb(m_pShell->Canvas(), x, y, rgb);
        return {rgb[0], rgb[1], rgb[2]};
    }
    // A 16-bit image made by the renderer, its pixels given.
    void MakeBitmap(const char* name, int width, int height, const std::vector<std::uint32_t>& colours)
    {
        ASSERT_NE(m_pShell->CreateImage(name, width, height, IMAGE_TYPE_BITMAP16), 0u);
        KImageLockInfo info = {};
        auto* pixels = static_cast<std::uint16_t*>(m_pShell->LockImage(name, &info, IMAGE_TYPE_BITMAP16));
        ASSERT_NE(pixels, nullptr);
        ASSERT_EQ(info.pitch, width * 2);
        for (int i = 0; i < width * height; ++i)
            pixels[i] = g_RGB(Of(colours[i]).r, Of(colours[i]).g, Of(colours[i]).b);
        m_pShell->UnlockImage(name, pixels);
    }
    template <class Record>
    void Draw(std::vector<Record> records, std::uint32_t genre)
    {
        m_pShell->DrawPrimitives(static_cast<int>(records.size()), records.data(), genre, true);
    }

    KRepresentShell2* m_pShell = nullptr;
    static tq::MainWindow* s_pWindow;
    static KRepresentShell2* s_pShell;
    static int s_nWidth;
};

tq::MainWindow* RepresentShell2Device::s_pWindow = nullptr;
KRepresentShell2* RepresentShell2Device::s_pShell = nullptr;
int RepresentShell2Device::s_nWidth = 0;

TEST_F(RepresentShell2Device, CanvasesOfBothWindowWidthsDrawAndReadBack)
{
    const struct
    {
        int window, canvas;
    } cases[] = {{1034, 1024}, {1024, 1012}};
    for (const auto& c : cases)
    {
        Start(c.window, 768);
        KCanvas& canvas = m_pShell->Canvas();
        EXPECT_EQ(canvas.GetWidth(), c.canvas);
        EXPECT_EQ(canvas.GetHeight(), 768);
        MakeBitmap("bmp", 3, 2, {kRed, kGreen, kBlue, kBlue, kGreen, kRed});
        Draw(std::vector<KDrawPicture>{Picture<KDrawPicture>("bmp", IMAGE_TYPE_BITMAP16, 10, 20),
                                       Picture<KDrawPicture>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 50, 60)},
             DRAW_GENRE_PICTURE);
        Draw(std::vector<KDrawPicturePart>{
                 Part<KDrawPicturePart>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 100, 50, 1, 0, 3, 1)},
             DRAW_GENRE_PICTURE_PART);
        const struct
        {
            int x, y;
            Rgb colour;
        } pixels[] = {
            {10, 20, Of(kRed)},   {11, 20, Of(kGreen)}, {12, 20, Of(kBlue)}, {10, 21, Of(kBlue)},
            {12, 21, Of(kRed)},   {13, 20, kBlack},     {51, 61, Of(kRed)},  {52, 61, Of(kGreen)},
            {54, 61, Of(kRed)},   {51, 62, kBlack},     {52, 62, Of(kBlue)}, {50, 61, kBlack},
            {101, 51, Of(kGreen)}, {102, 51, Of(kBlue)}, {100, 51, kBlack},  {103, 51, kBlack},
            {102, 52, kBlack},    {c.canvas - 1, 767, kBlack},
        };
        for (const auto& p : pixels)
            EXPECT_EQ(At(p.x, p.y), p.colour) << c.window << " at " << p.x << "," << p.y;

        // The same pixels copied into an image, in the 16-bit layout of its kind.
        ASSERT_NE(m_pShell->CreateImage("copy", 8, 4, IMAGE_TYPE_BITMAP16), 0u);
        ASSERT_TRUE(m_pShell->CopyScreenToImage("copy", 48, 60, 1, 1, 6, 3));
        KImageLockInfo info = {};
        const auto* copy = static_cast<const std::uint16_t*>(m_pShell->LockImage("copy", &info, IMAGE_TYPE_BITMAP16));
        ASSERT_NE(copy, nullptr);
        EXPECT_EQ(info.format, g_RGB == &g_RGB555 ? 1 : 2);
        EXPECT_EQ(copy[2 * 8 + 4], g_RGB(248, 0, 0));
        EXPECT_EQ(copy[2 * 8 + 5], g_RGB(0, 248, 0));
        EXPECT_EQ(copy[3 * 8 + 5], g_RGB(0, 0, 248));
        EXPECT_EQ(copy[2 * 8 + 3], 0);
        m_pShell->UnlockImage("copy", nullptr);
        // Nothing is read past the view or written past the image.
        EXPECT_FALSE(m_pShell->CopyScreenToImage("copy", c.canvas - 2, 0, 0, 0, 3, 1));
        EXPECT_FALSE(m_pShell->CopyScreenToImage("copy", 0, 0, 3, 0, 6, 1));
        EXPECT_FALSE(m_pShell->CopyScreenToImage("copy", -1, 0, 0, 0, 1, 1));
        EXPECT_FALSE(m_pShell->CopyScreenToImage("bmp2", 0, 0, 0, 0, 1, 1));
        m_pShell->EndFrame();
    }
}

TEST_F(RepresentShell2Device, AMissingSpriteEndsAGenre5BatchOnly)
{
    Start(1034, 768);
    const char* names[] = {"\\spr\\solid.spr", "\\spr\\missing.spr", "\\spr\\solid.spr"};
    std::vector<KDrawPictureEx> flat;
    std::vector<KDrawPicture> whole;
    for (int i = 0; i < 3; ++i)
    {
        flat.push_back(Part<KDrawPictureEx>(names[i], IMAGE_TYPE_SPRITE, 200 + 100 * i, 100, 0, 0, 8, 6));
        whole.push_back(Picture<KDrawPicture>(names[i], IMAGE_TYPE_SPRITE, 200 + 100 * i, 200));
    }
    Draw(flat, DRAW_GENRE_PICTURE_EX);
    Draw(whole, DRAW_GENRE_PICTURE);
    EXPECT_EQ(At(201, 101), Of(kRed));
    EXPECT_EQ(At(401, 101), kBlack);
    EXPECT_EQ(At(201, 201), Of(kRed));
    EXPECT_EQ(At(401, 201), Of(kRed));
}

TEST_F(RepresentShell2Device, APartShowsItsRectangleWithinTheClipAndRestoresIt)
{
    Start(1034, 768);
    std::vector<std::uint32_t> columns;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 30; ++x)
            columns.push_back(y >= 5 ? kRed : x < 10 ? kRed : x < 20 ? kGreen : kBlue);
    MakeBitmap("columns", 30, 10, columns);
    KCanvas& canvas = m_pShell->Canvas();
    const struct
    {
        RECT clip;
        int lastShown;
    } cases[] = {{{0, 0, 500, 500}, 109}, {{0, 0, 105, 500}, 104}};
    for (const auto& c : cases)
    {
        ASSERT_TRUE(m_pShell->BeginFrame(true, 0));
        canvas.SetClipRect(&c.clip);
        Draw(std::vector<KDrawPicturePart>{Part<KDrawPicturePart>("columns", IMAGE_TYPE_BITMAP16, 100, 50, 10, 0, 20, 5)},
             DRAW_GENRE_PICTURE_PART);
        RECT after;
        canvas.GetClipRect(&after);
        EXPECT_TRUE(EqualRect(&after, &c.clip)) << c.lastShown;
        for (int y : {50, 54})
        {
            EXPECT_EQ(At(100, y), Of(kGreen)) << y;
            EXPECT_EQ(At(c.lastShown, y), Of(kGreen)) << y;
            EXPECT_EQ(At(c.lastShown + 1, y), kBlack) << y;
            EXPECT_EQ(At(99, y), kBlack) << y;
        }
        EXPECT_EQ(At(100, 55), kBlack);
        EXPECT_EQ(At(100, 49), kBlack);
    }
    const RECT whole = {0, 0, canvas.GetWidth(), canvas.GetHeight()};
    canvas.SetClipRect(&whole);
}

// The screenshot of the window is what the screen shows: the BMP the renderer writes against the
// X display's own picture of the window, also read back by ImageMagick after the test program.
TEST_F(RepresentShell2Device, AScreenshotHoldsThePixelsShown)
{
    Start(1034, 768);
    std::vector<std::uint32_t> block(40 * 30, kRed);
    MakeBitmap("block", 40, 30, block);
    Draw(std::vector<KDrawPicture>{Picture<KDrawPicture>("block", IMAGE_TYPE_BITMAP16, 0, 0),
                                   Picture<KDrawPicture>("block", IMAGE_TYPE_BITMAP16, 984, 738),
                                   Picture<KDrawPicture>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 500, 300)},
         DRAW_GENRE_PICTURE);
    m_pShell->EndFrame();
    tq::MainWindow::Pump();
    RECT client;
    GetClientRect(Window(), &client);
    const int width = client.right, height = client.bottom;
    ASSERT_GE(width, 1024);
    ASSERT_GE(height, 700) << width;
    const std::string shown = tq::Screenshot(Window(), width, height);
    ASSERT_EQ(shown.size(), static_cast<size_t>(width) * height * 3);

    const std::string folder =
        std::string(TQ_WRITTEN_DIR) + (g_pDirectDraw->GetRGBBitCount() == 32 ? "\\shots24" : "\\shots16");
    CreateDirectoryA(folder.c_str(), nullptr);
    const std::string file = folder + "\\shot.bmp";
    ASSERT_TRUE(m_pShell->SaveScreenshot(file.c_str(), 0, 0));
    const std::string bmp = tq::ReadWholeFile(file);
    ASSERT_GE(bmp.size(), 54u);
    std::int32_t bmpWidth = 0, bmpHeight = 0;
    std::memcpy(&bmpWidth, bmp.data() + 18, 4);
    std::memcpy(&bmpHeight, bmp.data() + 22, 4);
    EXPECT_EQ(bmpWidth, width);
    ASSERT_EQ(bmpHeight, height);
    const size_t rowBytes = (static_cast<size_t>(width) * 3 + 3) / 4 * 4;
    ASSERT_EQ(bmp.size(), 54 + rowBytes * height);
    std::string saved;
    for (int y = height - 1; y >= 0; --y)
        for (int x = 0; x < width; ++x)
        {
            const char* pixel = bmp.data() + 54 + y * rowBytes + x * 3;
            saved += {pixel[2], pixel[1], pixel[0]};
        }
    // On a 16-bit display the screen's 8-bit channels depend on who widens them: compare the
    // bits the display keeps (5-6-5).
    const bool wide = g_pDirectDraw->GetRGBBitCount() == 32;
    auto kept = [&](unsigned char value, int channel) { return wide ? value : value >> (channel == 1 ? 2 : 3); };
    size_t differ = 0;
    for (size_t i = 0; i < saved.size(); ++i)
        differ += kept(saved[i], i % 3) != kept(shown[i], i % 3);
    EXPECT_EQ(differ, 0u) << "channels of the screenshot differ from the screen";
    // What was drawn is on it, its last row and column too.
    auto drawn = [&](int x, int y, const Rgb& colour) {
        const size_t at = (static_cast<size_t>(y) * width + x) * 3;
        const unsigned char* p = reinterpret_cast<const unsigned char*>(saved.data()) + at;
        return kept(p[0], 0) == kept(colour.r, 0) && kept(p[1], 1) == kept(colour.g, 1) &&
               kept(p[2], 2) == kept(colour.b, 2);
    };
    EXPECT_TRUE(drawn(0, 0, Of(kRed)));
    EXPECT_TRUE(drawn(501, 301, Of(kRed)));
    EXPECT_TRUE(drawn(502, 301, Of(kGreen)));
    EXPECT_TRUE(drawn(1023, 767, Of(kRed)));
    // ImageMagick must decode the file to the pixels read here.
    tq::WriteWholeFile(folder + "\\shot.rgb", saved);
    tq::WriteWholeFile(folder + "\\written.txt", "shot DirectClass\n");
    // Any other type is a JPEG file.
    ASSERT_TRUE(m_pShell->SaveScreenshot((folder + "\\shot.jpg").c_str(), 1, 90));
    EXPECT_EQ(tq::ReadWholeFile(folder + "\\shot.jpg").substr(0, 2), "\xFF\xD8");
    EXPECT_FALSE(m_pShell->SaveScreenshot("", 0, 0));
    EXPECT_FALSE(m_pShell->SaveScreenshot(nullptr, 0, 0));

    // A window partly past the screen's right edge is taken up to the edge, its last column too.
    SetWindowPos(Window(), nullptr, GetSystemMetrics(SM_CXSCREEN) - 300, 40, 0, 0,
                 SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    tq::MainWindow::Pump();
    POINT origin = {0, 0};
    ClientToScreen(Window(), &origin);
    ASSERT_TRUE(m_pShell->SaveScreenshot((folder + "\\edge.bmp").c_str(), 0, 0));
    const std::string edge = tq::ReadWholeFile(folder + "\\edge.bmp");
    ASSERT_GE(edge.size(), 54u);
    std::memcpy(&bmpWidth, edge.data() + 18, 4);
    EXPECT_EQ(bmpWidth, GetSystemMetrics(SM_CXSCREEN) - origin.x);
    SetWindowPos(Window(), nullptr, 0, 0, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}
}

namespace
{
TEST_F(RepresentShell2Device, SpritesArePlacedByTheirCentreAndOutlinedOnlyWhole)
{
    Start(1034, 768);
    // 200 pixels wide without a centre of its own: placed by the fixed reference point.
    SprShape wide = {200, 10, 0, 0, 1, 1, {kRed}, {}};
    wide.frames.push_back({1, 1, 0, 0, {1, 255, 0}});
    Write("spr\\wide.spr", MakeSpr(wide));
    std::vector<KDrawPicture> centred = {Picture<KDrawPicture>("\\spr\\wide.spr", IMAGE_TYPE_SPRITE, 400, 400),
                                         Picture<KDrawPicture>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 300, 300)};
    for (KDrawPicture& record : centred)
        record.flags = PICTURE_FLAG_CENTRE;
    Draw(centred, DRAW_GENRE_PICTURE);
    EXPECT_EQ(At(400 - 159, 400 - 193), Of(kRed));
    EXPECT_EQ(At(300 - 3 + 1, 300 - 2 + 1), Of(kRed));   // less the centre, plus the frame's offset
    // Without the frame's offset.
    KDrawPicture plain = Picture<KDrawPicture>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 600, 300);
    plain.flags = PICTURE_FLAG_NO_FRAME_OFFSET;
    Draw(std::vector<KDrawPicture>{plain}, DRAW_GENRE_PICTURE);
    EXPECT_EQ(At(600, 300), Of(kRed));

    // The outline style draws around the visible pixels in whole pictures, nothing in parts.
    auto outlined = [&](int x, int y) {
        for (int dy = -1; dy <= 2; ++dy)
            for (int dx = -1; dx <= 4; ++dx)
                if (At(x + dx, y + dy) == Of(kGreen))
                    return true;
        return false;
    };
    KDrawPicture outline = Picture<KDrawPicture>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 700, 300, RENDER_STYLE_BORDER);
    outline.colour = 0xFF000000 | kGreen;
    Draw(std::vector<KDrawPicture>{outline}, DRAW_GENRE_PICTURE);
    EXPECT_TRUE(outlined(701, 301));
    KDrawPicturePart part = Part<KDrawPicturePart>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 800, 300, 0, 0, 8, 6);
    part.renderStyle = RENDER_STYLE_BORDER;
    part.colour = outline.colour;
    Draw(std::vector<KDrawPicturePart>{part}, DRAW_GENRE_PICTURE_PART);
    EXPECT_FALSE(outlined(801, 301));
}

TEST_F(RepresentShell2Device, PointsLinesAndRectangles)
{
    Start(1034, 768);
    Draw(std::vector<KDrawPoint>{{10, 400, 0, 0xFF000000 | kRed}}, DRAW_GENRE_POINT);
    Draw(std::vector<KDrawLine>{{20, 400, 0, 29, 400, 0, 0xFF000000 | kGreen}}, DRAW_GENRE_LINE);
    Draw(std::vector<KDrawLine>{{40, 400, 0, 50, 410, 0, 0xFF000000 | kBlue}}, DRAW_GENRE_RECT_FRAME);
    // Fills: level 0 is opaque, level 32 and above draws nothing.
    Draw(std::vector<KDrawLine>{{60, 400, 0, 64, 404, 0, kRed}, {70, 400, 0, 74, 404, 0, 0x20000000 | kRed}},
         DRAW_GENRE_FILL_RECT);
    const struct
    {
        int x, y;
        Rgb colour;
    } pixels[] = {
        {10, 400, Of(kRed)},  {20, 400, Of(kGreen)}, {29, 400, Of(kGreen)}, {40, 400, Of(kBlue)},
        {50, 405, Of(kBlue)}, {45, 410, Of(kBlue)},  {45, 405, kBlack},     {60, 400, Of(kRed)},
        {63, 403, Of(kRed)},  {64, 404, kBlack},     {70, 400, kBlack},
    };
    // Blended at full alpha, a 16-bit channel may come out one step short.
    auto close = [](const Rgb& a, const Rgb& b) {
        return std::abs(a.r - b.r) <= 8 && std::abs(a.g - b.g) <= 8 && std::abs(a.b - b.b) <= 8;
    };
    for (const auto& p : pixels)
        EXPECT_TRUE(close(At(p.x, p.y), p.colour)) << p.x << "," << p.y << ": " << At(p.x, p.y);
    // World positions go through the camera: world (1000, 2000) is the view's centre.
    m_pShell->SetCamera(1000, 2000, 0);
    const int cx = m_pShell->Canvas().GetWidth() / 2, cy = 768 / 2;
    Draw(std::vector<KDrawPoint>{{1000, 2000, 0, 0xFF000000 | kGreen}}, DRAW_GENRE_POINT);
    std::vector<KDrawPoint> world = {{1000, 2010, 0, 0xFF000000 | kRed}};
    m_pShell->DrawPrimitives(1, world.data(), DRAW_GENRE_POINT, false);
    EXPECT_TRUE(close(At(cx, cy + 5), Of(kRed))) << At(cx, cy + 5);
    m_pShell->SetCamera(0, 0, 0);
}

// The child runs with the render log on, as the test below starts it.
TQ_CHILD_TEST(RepresentShell2DeviceChild, LogsTheCanvasItMakes)
{
    char temp[MAX_PATH];
    GetTempPathA(MAX_PATH, temp);
    const std::string log = std::string(temp) + "TQ-render-" + std::to_string(GetCurrentProcessId()) + ".log";
    tq::MainWindow window;
    iRepresentShell* shell = Prax_CreateRepresentShell2();
    ASSERT_TRUE(shell->Create(1024, 768, false, 0));
    EXPECT_TRUE(shell->BeginFrame(true, 0));
    shell->Release();
    const std::string text = tq::ReadWholeFile(log);
    DeleteFileA(log.c_str());
    EXPECT_NE(text.find("Represent2 Canvas.Init result=1 size=1012x768 desktopBpp="), std::string::npos) << text;
}

TEST_F(RepresentShell2Device, ADefaultWidthWindowGetsACanvasThatDraws)
{
    EXPECT_EQ(tq::RunChild("RepresentShell2DeviceChild.LogsTheCanvasItMakes", {{"TQ_CLIENT_DIAG", "1"}}).exitCode, 0u);
}
}

namespace
{
// Texts on the canvas: body pixels in the text colour, border pixels in the border colour, as the
// font file's levels say, and a colour code of an encoded text changes the colour of the rest.
TEST_F(RepresentShell2Device, TextsAreDrawnInTheirColoursWithTheirBorders)
{
    Start(1034, 768);
    Write("font\\12.asf", asf::MakeFont(12));
    ASSERT_TRUE(m_pShell->LoadFont("\\font\\12.asf", 0, 12));
    const asf::Font font = asf::Alphabet(12);
    auto matches = [&](char code, int left, int top, const Rgb& body, const Rgb& border) {
        const std::vector<std::uint8_t>& levels = font.glyphs[static_cast<unsigned char>(code)];
        int bodies = 0, borders = 0;
        for (int y = 0; y < font.height; ++y)
            for (int x = 0; x < font.width; ++x)
            {
                const int level = levels[y * font.width + x];
                const Rgb expected = level == asf::kBody ? body : level ? border : kBlack;
                (level == asf::kBody ? bodies : borders) += level != 0;
                const Rgb got = At(left + x, top + y);
                // On 16 bits a glyph's body mixes in at 31 of 32, a step short of the colour.
                if (std::abs(got.r - expected.r) > 8 || std::abs(got.g - expected.g) > 8 ||
                    std::abs(got.b - expected.b) > 8)
                    return ::testing::AssertionFailure() << code << " at " << x << "," << y << ": " << At(left + x, top + y);
            }
        return bodies && borders ? ::testing::AssertionSuccess() : ::testing::AssertionFailure() << "an empty glyph";
    };
    m_pShell->DrawText(12, "A", 1, 300, 500, kGreen, 0, TEXT_Z_SCREEN, kBlue);
    EXPECT_TRUE(matches('A', 300, 500, Of(kGreen), Of(kBlue)));
    const std::string text = std::string("A") + '\x02' + '\xF8' + '\0' + '\0' + " A";
    KTextOutParam param = {};
    param.x = 400;
    param.y = 500;
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = 1;
    param.colour = 0xFF000000 | kGreen;
    param.borderColour = 0xFF000000 | kBlue;
    EXPECT_EQ(m_pShell->DrawEncodedText(12, &param, text.data(), static_cast<int>(text.size()), 0), 1);
    EXPECT_TRUE(matches('A', 400, 500, Of(kGreen), Of(kBlue)));
    EXPECT_TRUE(matches('A', 412, 500, Of(kRed), Of(kBlue)));
    m_pShell->UnloadFont(12);
}
}

namespace
{
// The ground's way: sprites composed into a 32-bit image made by the renderer, which genre 3 then
// draws on the canvas.
TEST_F(RepresentShell2Device, SpritesComposedIntoAnImageAreDrawnWithIt)
{
    Start(1034, 768);
    ASSERT_NE(m_pShell->CreateImage("ground", 8, 8, IMAGE_TYPE_BITMAP32), 0u);
    m_pShell->ClearImage("ground", 0, -1);
    KDrawPicture sprite = Picture<KDrawPicture>("\\spr\\solid.spr", IMAGE_TYPE_SPRITE, 0, 0);
    std::int16_t hint = -1;
    m_pShell->DrawPrimitivesToImage(1, &sprite, DRAW_GENRE_PICTURE, "ground", 0, &hint);
    EXPECT_GE(hint, 0);
    Draw(std::vector<KDrawPicture>{Picture<KDrawPicture>("ground", IMAGE_TYPE_BITMAP32, 600, 400)}, DRAW_GENRE_PICTURE);
    // The frame lies at (1, 1) of the sprite: red, green, blue, red, then a gap and blue.
    const struct
    {
        int x, y;
        Rgb colour;
    } pixels[] = {{601, 401, Of(kRed)}, {602, 401, Of(kGreen)}, {603, 401, Of(kBlue)}, {604, 401, Of(kRed)},
                  {601, 402, kBlack},   {602, 402, Of(kBlue)},  {600, 400, kBlack},    {605, 401, kBlack}};
    for (const auto& p : pixels)
        EXPECT_EQ(At(p.x, p.y), p.colour) << p.x << "," << p.y;
    // Parts and flat batches leave 32-bit images alone.
    Draw(std::vector<KDrawPicturePart>{Part<KDrawPicturePart>("ground", IMAGE_TYPE_BITMAP32, 700, 400, 0, 0, 8, 8)},
         DRAW_GENRE_PICTURE_PART);
    EXPECT_EQ(At(701, 401), kBlack);
}

// Genre 6 stretches an image made by the renderer onto a screen rectangle: the first call makes
// its surface and draws nothing, later ones draw what was written into the surface.
TEST_F(RepresentShell2Device, ImagesAreBlitOntoTheirRectanglesOnceTheirSurfaceIsMade)
{
    Start(1034, 768);
    MakeBitmap("video", 2, 1, {kRed, kGreen});
    KDrawPicture blit = Picture<KDrawPicture>("video", IMAGE_TYPE_BITMAP16, 500, 600);
    blit.x2 = 508;
    blit.y2 = 604;
    Draw(std::vector<KDrawPicture>{blit}, DRAW_GENRE_IMAGE_BLIT);
    EXPECT_EQ(At(500, 600), kBlack);
    // The surface is written through the same lock, in the 16-bit layout the lock tells, on a
    // 32-bit display too.
    KImageLockInfo info = {};
    auto* pixels = static_cast<std::uint16_t*>(m_pShell->LockImage("video", &info, IMAGE_TYPE_BITMAP16));
    ASSERT_NE(pixels, nullptr);
    EXPECT_EQ(info.format, g_RGB == &g_RGB555 ? 1 : 2);
    EXPECT_GE(info.pitch, 4);
    pixels[0] = g_RGB(0, 0, 248);
    pixels[1] = g_RGB(248, 0, 0);
    m_pShell->UnlockImage("video", pixels);
    // World coordinates draw nothing in this genre.
    m_pShell->DrawPrimitives(1, &blit, DRAW_GENRE_IMAGE_BLIT, false);
    EXPECT_EQ(At(500, 600), kBlack);
    Draw(std::vector<KDrawPicture>{blit}, DRAW_GENRE_IMAGE_BLIT);
    for (int y : {600, 603})
    {
        EXPECT_EQ(At(500, y), Of(kBlue)) << y;
        EXPECT_EQ(At(503, y), Of(kBlue)) << y;
        EXPECT_EQ(At(504, y), Of(kRed)) << y;
        EXPECT_EQ(At(507, y), Of(kRed)) << y;
        EXPECT_EQ(At(508, y), kBlack) << y;
    }
    EXPECT_EQ(At(500, 604), kBlack);
}
}
