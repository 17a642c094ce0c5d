/*
 * Draws through the hardware renderer on a Direct3D 9 device and judges the pixels read back. Most
 * tests write a small sprite built in code or make an image, draw it inside Frame, and compare
 * colours, whole pictures or the box of drawn pixels, where "0,0 to 0,0" means that nothing was
 * drawn. Others look at device state directly: start states, vertex stream offsets and transforms.
 * Loss and reset of the device are played through by queueing cooperative-level answers. The
 * device, window and render mode are globals, so the order of option, camera and drawing calls
 * matters.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "D3DXMath.h"
#include "FakeCooperativeLevel.h"
#include "PictureRecord.h"
#include "RepresentShell3Fixture.h"
#include "SprImage.h"

namespace
{
using namespace shell3;

// The top byte is 0, so it equals white as read back from a picture and leaves room for a
// transparency level to be put in with level << 24.
const std::uint32_t kWhite = 0xFFFFFF;

// A w x h sprite of one opaque colour without a centre, its frame at (0, 0).
SprShape Solid(unsigned width, unsigned height, std::uint32_t colour)
{
    // The palette holds a single colour, so each pixel written below is index 0.
    SprShape shape = {width, height, 0, 0, 1, 1, {colour}, {}};
    std::vector<unsigned char> runs;
    for (unsigned y = 0; y < height; ++y)
        for (unsigned x = 0; x < width; x += 100)
        {
            // A run's length is stored in one byte, so a row is cut into runs of at most 100
            // pixels: a width of 160 gives 100 and 60. No run goes on into the next row.
            const unsigned n = width - x < 100 ? width - x : 100;
            // A run is its length, its alpha and then one palette index per pixel.
            runs.insert(runs.end(), {static_cast<unsigned char>(n), 255});
            runs.insert(runs.end(), n, 0);
        }
    shape.frames.push_back({width, height, 0, 0, runs});
    return shape;
}

// A 20 x 4 sprite whose column i has red i in 5 bits (widened to 8 as a 16-bit image reads back).
SprShape Columns()
{
    SprShape shape = {20, 4, 0, 0, 1, 1, {}, {}};
    std::vector<unsigned char> row = {20, 255};
    for (unsigned i = 0; i < 20; ++i)
    {
        // Column 19 gets 19 << 3 | 19 >> 2 = 152 | 4 = 156 as its red. The top five bits of that
        // are still 19, so a test can read the column number back from the colour.
        shape.colours.push_back((i << 3 | i >> 2) << 16);
        row.push_back(static_cast<unsigned char>(i));
    }
    std::vector<unsigned char> runs;
    for (int y = 0; y < 4; ++y)
        runs.insert(runs.end(), row.begin(), row.end());
    shape.frames.push_back({20, 4, 0, 0, runs});
    return shape;
}

// A 30 x 20 sprite centred at (12, 16) whose 24 x 16 frame at (3, 2) is four stripes of 4 rows in
// colours dark and light.
SprShape Striped()
{
    SprShape shape = {30, 20, 12, 16, 1, 1, {0x102030, 0x808080, 0xF0E0D0, 0x40C020}, {}};
    std::vector<unsigned char> runs;
    for (unsigned y = 0; y < 16; ++y)
    {
        runs.insert(runs.end(), {24, 255});
        // Rows 0 to 3 take palette index 0, rows 4 to 7 index 1, and so on up to index 3 for rows
        // 12 to 15.
        runs.insert(runs.end(), 24, static_cast<unsigned char>(y / 4));
    }
    shape.frames.push_back({24, 16, 3, 2, runs});
    return shape;
}

TEST_F(RepresentShell3Device, CreateTakesTheWindowsClientAreaAndTheStartStates)
{
    RECT client;
    // A client rectangle starts at (0, 0), so its right and bottom are the width and height.
    GetClientRect(g_hRenderWnd, &client);
    EXPECT_EQ(Width(), client.right) << "not the 800 asked for";
    EXPECT_EQ(Height(), client.bottom);
    EXPECT_TRUE(g_bWindowed);
    EXPECT_EQ(g_nBackBufferFormat, D3DFMT_R5G6B5) << "the desktop is not 5-5-5";
    const D3DVIEWPORT9& viewport = g_D3DDevice.GetViewport();
    EXPECT_EQ(static_cast<int>(viewport.Width), Width());
    // Starts at 0, so a query that wrote nothing would fail the check for TRUE.
    DWORD uValue = 0;
    Device()->GetRenderState(D3DRS_ALPHABLENDENABLE, &uValue);
    EXPECT_EQ(uValue, static_cast<DWORD>(TRUE));
    Device()->GetTextureStageState(0, D3DTSS_ALPHAOP, &uValue);
    EXPECT_EQ(uValue, static_cast<DWORD>(D3DTOP_SELECTARG1));
    EXPECT_TRUE(m_pShell->IsHardwareDevice());
    EXPECT_TRUE(m_pShell->PrefersCompactImages());
    EXPECT_TRUE(m_pShell->CheckImagePair("a", "b"));
    // An empty name makes no pair, even on a device that is working.
    EXPECT_FALSE(m_pShell->CheckImagePair("a", ""));
    EXPECT_EQ(m_pShell->SetAdjustColorList(nullptr, 5), 5);
}

TEST_F(RepresentShell3Device, VertexLocksAppendUntilTheBufferIsFullThenStartAgain)
{
    D3DCAPS9 caps;
    ASSERT_EQ(Device()->GetDeviceCaps(&caps), D3D_OK);
    // The start of each lock is read back from the stream's offset below, so the test means
    // nothing on a device without stream offsets.
    ASSERT_TRUE(caps.DevCaps2 & D3DDEVCAPS2_STREAMOFFSET) << "the device offers no stream offsets";
    // Zero, a negative count, and one vertex more than the buffer's 3000.
    for (int n : {0, 3001, -1})
    {
        // Any non-null address will do, and it is never read through: the point is that a refused
        // lock sets the caller's pointer to null rather than leaving it.
        KScreenVertex* pVertices = reinterpret_cast<KScreenVertex*>(&caps);
        EXPECT_EQ(m_pShell->LockScreenVertices(n, &pVertices), E_INVALIDARG) << n;
        EXPECT_EQ(pVertices, nullptr);
    }
    EXPECT_EQ(m_pShell->LockScreenVertices(16, nullptr), E_INVALIDARG);
    KWorldVertex* pWorld = nullptr;
    EXPECT_EQ(m_pShell->LockWorldVertices(3001, &pWorld), E_INVALIDARG);

    // The first vertex of the stream, which the lock's range starts at.
    auto lock = [this](int n) {
        KScreenVertex* pVertices = nullptr;
        EXPECT_EQ(m_pShell->LockScreenVertices(n, &pVertices), S_OK) << n;
        IDirect3DVertexBuffer9* pBuffer = nullptr;
        // The stride starts at 1, so the division below is valid even if no stream is set.
        UINT uOffset = 0, uStride = 1;
        Device()->GetStreamSource(0, &pBuffer, &uOffset, &uStride);
        if (pBuffer)
        {
            // The lock has to end before the next one is taken, and GetStreamSource added a
            // reference that must be given back.
            pBuffer->Unlock();
            pBuffer->Release();
        }
        return uOffset / uStride;
    };
    // This fills the buffer to its end, so the first lock of 16 after it cannot be appended and
    // starts at 0.
    EXPECT_EQ(lock(3000), 0u) << "a whole buffer";
    std::vector<UINT> starts;
    // 3000 / 16 is 187.5, so locks 0 to 186 fit whole. Two more show the return to the start and
    // appending from there.
    for (int i = 0; i < 189; ++i)
        starts.push_back(lock(16));
    EXPECT_EQ(starts[0], 0u) << "after a full buffer";
    EXPECT_EQ(starts[1], 16u);
    EXPECT_EQ(starts[2], 32u);
    EXPECT_EQ(starts[186], 2976u) << "the last that fits, up to vertex 2992";
    EXPECT_EQ(starts[187], 0u) << "2992 + 16 would pass 3000";
    EXPECT_EQ(starts[188], 16u);
}

TEST_F(RepresentShell3Device, FilledRectanglesTakeTheirTransparencyLevelModulo32)
{
    // The alpha is 255 less 8 for each level, with the level taken modulo 32: level 31 gives 255 -
    // 248 = 7, and level 32 counts as 0 and is opaque again.
    const struct
    {
        std::uint32_t level;
        int alpha;
    } cases[] = {{0, 255}, {1, 247}, {31, 7}, {32, 255}};
    const tq::D3DPicture shown = Frame([&] {
        for (int i = 0; i < 4; ++i)
            Draw(Line(10 + 20 * i, 10, 30 + 20 * i, 30, cases[i].level << 24 | kWhite), DRAW_GENRE_FILL_RECT, true);
    });
    for (int i = 0; i < 4; ++i)
    {
        // White over black turns the alpha into a grey of the same value, so one channel is enough
        // to read it; 1 is allowed for rounding.
        const int nGrey = static_cast<int>(shown.At(20 + 20 * i, 20) & 0xFF);
        EXPECT_NEAR(nGrey, cases[i].alpha, 1) << "level " << cases[i].level;
        // Multiplying by 0x010101 repeats the byte in all three channels, 0xF7 becoming 0xF7F7F7,
        // so this fails if the colour is not a pure grey.
        EXPECT_EQ(shown.At(20 + 20 * i, 20), static_cast<std::uint32_t>(nGrey * 0x010101));
    }
    // Right and bottom are exclusive: the last square runs from 70 to 90.
    EXPECT_EQ(Describe(DrawnBox(shown)), "10,10 to 90,30");
}

TEST_F(RepresentShell3Device, PointsAndOutlinesAreOpaqueAndLinesTakeTheirAlpha)
{
    const tq::D3DPicture shown = Frame([&] {
        // On a white ground an invisible line and the inside of the outline both show as white
        // left untouched.
        Fill(kWhite);
        // The point, the outline and the first line all have a top byte of 0, but only the line
        // takes it as alpha and vanishes.
        KDrawPoint point = {10, 10, 0, 0x00FF0000};
        Draw(point, DRAW_GENRE_POINT, true);
        Draw(Line(20, 20, 40, 40, 0x000000FF), DRAW_GENRE_RECT_FRAME, true);
        Draw(Line(50, 50, 90, 50, 0x0000FF00), DRAW_GENRE_LINE, true);
        Draw(Line(50, 60, 90, 60, 0xFF00FF00), DRAW_GENRE_LINE, true);
    });
    EXPECT_EQ(shown.At(10, 10), 0xFF0000u) << "a point of top byte 0";
    EXPECT_EQ(shown.At(11, 10), kWhite);
    EXPECT_EQ(shown.At(30, 20), 0x0000FFu) << "the top of the outline";
    EXPECT_EQ(shown.At(20, 30), 0x0000FFu) << "its left";
    EXPECT_EQ(shown.At(30, 30), kWhite) << "not filled";
    EXPECT_EQ(shown.At(70, 50), kWhite) << "a line of alpha 0";
    EXPECT_EQ(shown.At(70, 60), 0x00FF00u) << "one of alpha 255";
}

TEST_F(RepresentShell3Device, PointsOfOneCallBeyondTheBufferDrawNone)
{
    // 3000 points just fill the vertex buffer. One more leaves out the whole call, not only the
    // point that is too many.
    for (int nCount : {3000, 3001})
    {
        std::vector<KDrawPoint> points;
        // With 300 points to a row, 3000 of them cover rows 10 to 19, which gives the box 0,10 to
        // 300,20.
        for (int i = 0; i < nCount; ++i)
            points.push_back({i % 300, 10 + i / 300, 0, 0xFFFFFFFF});
        const tq::D3DPicture shown =
            Frame([&] { m_pShell->DrawPrimitives(nCount, points.data(), DRAW_GENRE_POINT, true); });
        EXPECT_EQ(Describe(DrawnBox(shown)), nCount == 3000 ? "0,10 to 300,20" : "0,0 to 0,0") << nCount;
    }
}

TEST_F(RepresentShell3Device, AWideSpriteWithoutACentreIsPlacedByTheDefaultOneExceptInParts)
{
    WriteSprite("wide.spr", Solid(160, 8, 0xFF0000));
    auto sprite = tq::PictureRecord<KDrawPicture>("\\wide.spr", IMAGE_TYPE_SPRITE, 200, 220);
    sprite.flags = PICTURE_FLAG_CENTRE;
    // 200 - 159 = 41 and 220 - 193 = 27 give the left top corner; the 160 x 8 size gives the rest.
    EXPECT_EQ(Describe(DrawnBox(Frame([&] { Draw(sprite, DRAW_GENRE_PICTURE, true); }))), "41,27 to 201,35")
        << "159 left and 193 up";
    auto part = tq::PictureRecord<KDrawPicturePart>("\\wide.spr", IMAGE_TYPE_SPRITE, 20, 30);
    part.flags = PICTURE_FLAG_CENTRE;
    part.srcRight = 160;
    part.srcBottom = 8;
    EXPECT_EQ(Describe(DrawnBox(Frame([&] { Draw(part, DRAW_GENRE_PICTURE_PART, true); }))), "20,30 to 180,38")
        << "at its point";
    // The source bottom is still 8, so the part is 40 x 6 and ends at (60, 36).
    part.srcLeft = 100;
    part.srcTop = 2;
    part.srcRight = 140;
    EXPECT_EQ(Describe(DrawnBox(Frame([&] { Draw(part, DRAW_GENRE_PICTURE_PART, true); }))), "20,30 to 60,36")
        << "the part's corner at the point";
}

TEST_F(RepresentShell3Device, WithTheCameraASpriteWithoutASecondPointOrCentreIsLeftOut)
{
    WriteSprite("s.spr", Solid(10, 10, 0x00FF00));
    // Flat on the ground from (-50, -40) to (0, 40), at the centre of the view.
    auto sprite = tq::PictureRecord<KDrawPicture>("\\s.spr", IMAGE_TYPE_SPRITE, -50, -40);
    sprite.y2 = 40;
    EXPECT_EQ(Describe(DrawnBox(Frame([&] { Draw(sprite, DRAW_GENRE_PICTURE, false); }))), "0,0 to 0,0")
        << "camera mode 1, x2 = 0";
    // Standing, its two points in one place on the ground: nowhere to move it along.
    auto upright = sprite;
    upright.x2 = upright.x;
    upright.y2 = upright.y;
    upright.z2 = -40;
    EXPECT_EQ(Describe(DrawnBox(Frame([&] { Draw(upright, DRAW_GENRE_PICTURE, false); }))), "0,0 to 0,0");
    // Option 2 chooses the camera mode. The same record that drew nothing in mode 1 is drawn in
    // mode 0.
    m_pShell->SetRenderOption(2, 0);
    EXPECT_EQ(g_nRenderMode, 0);
    // Mode 0 puts the world point relative to the view's centre with y halved: -50 stays -50 and
    // -40 becomes -20. The sprite keeps its own 10 x 10 size and ignores the second point.
    const int x = Width() / 2 - 50, y = Height() / 2 - 20;
    EXPECT_EQ(Describe(DrawnBox(Frame([&] { Draw(sprite, DRAW_GENRE_PICTURE, false); }))),
              Describe({x, y, x + 10, y + 10}))
        << "camera mode 0: at its point";
}

TEST_F(RepresentShell3Device, UnderNeutralLightLitSpritesLookUnlitAndStyle5IsNeverLit)
{
    WriteSprite("striped.spr", Striped());
    // The sprite stands where the camera looks, and the light map set below starts 500 before it
    // on both axes, so the map's light falls on it.
    auto sprite = tq::PictureRecord<KDrawPicture>("\\striped.spr", IMAGE_TYPE_SPRITE, 2000, 3000, RENDER_STYLE_ALPHA);
    sprite.flags = PICTURE_FLAG_CENTRE;
    const std::vector<std::uint32_t> dark(LIGHT_MAP_COLUMNS * LIGHT_MAP_ROWS, 0xFF000000);
    for (int nMode : {0, 1})
    {
        m_pShell->SetRenderOption(2, nMode);
        // The camera is set again after each change of mode, so both modes look at the sprite.
        m_pShell->SetCamera(2000, 3000, 0);
        const std::vector<std::uint32_t> neutral(LIGHT_MAP_COLUMNS * LIGHT_MAP_ROWS, LIGHT_MAP_DEFAULT);
        m_pShell->SetLightMap(1500, 2500, neutral.data());
        auto shown = [&](int nStyle) {
            // Only the style changes in the shared record, so any difference between two pictures
            // comes from style or light, not from position.
            sprite.renderStyle = static_cast<std::uint8_t>(nStyle);
            return Frame([&] { Draw(sprite, DRAW_GENRE_PICTURE, false); });
        };
        const tq::D3DPicture lit = shown(RENDER_STYLE_ALPHA);
        // Option 0 turns the lighting off for one reference picture. It has to be back on before
        // the dark map is tried, or that map would have no effect.
        m_pShell->SetRenderOption(0, 0);
        const tq::D3DPicture unlit = shown(RENDER_STYLE_ALPHA);
        m_pShell->SetRenderOption(0, 1);
        const Box box = DrawnBox(unlit);
        // Two empty pictures would also be alike, so this first makes sure that the sprite was
        // drawn.
        EXPECT_GT(box.right - box.left, 20) << "mode " << nMode << ": " << Describe(box);
        EXPECT_LE(Distance(lit, unlit), 1) << "mode " << nMode;

        // The dark map lies in the same place as the neutral one. It turns the lit style black,
        // which counts as nothing drawn, while style 5 still matches the unlit picture.
        m_pShell->SetLightMap(1500, 2500, dark.data());
        EXPECT_EQ(Describe(DrawnBox(shown(RENDER_STYLE_ALPHA))), "0,0 to 0,0") << "mode " << nMode << ": lit black";
        EXPECT_LE(Distance(shown(5), unlit), 1) << "mode " << nMode << ": style 5";
    }
}

TEST_F(RepresentShell3Device, ASpriteDrawnIntoAnImageIsCutAtItsLeftEdge)
{
    WriteSprite("columns.spr", Columns());
    TextureResBmp* pImage = MakeImage("picture", 64, 64, 0);
    ASSERT_NE(pImage, nullptr);

    // At x = -10 the first ten columns fall outside, so image column 0 must show sprite column 10.
    auto sprite = tq::PictureRecord<KDrawPicture>("\\columns.spr", IMAGE_TYPE_SPRITE, -10, 0);
    std::int16_t nIndex = -1;
    // Drawing into an image is done between BeginFrame and EndFrame, just like drawing on the
    // screen.
    ASSERT_TRUE(m_pShell->BeginFrame(false, 0));
    m_pShell->DrawPrimitivesToImage(1, &sprite, DRAW_GENRE_PICTURE, "picture", 0, &nIndex);
    m_pShell->DrawPrimitivesToImage(1, &sprite, DRAW_GENRE_LINE, "picture", 0, &nIndex);
    m_pShell->EndFrame();
    EXPECT_GE(nIndex, 0) << "the image's place, written back";
    IDirect3DSurface9* pSurface = nullptr;
    // GetSurfaceLevel adds a reference to the surface, given back once the pixels are read.
    ASSERT_EQ(pImage->GetTexture()->GetSurfaceLevel(0, &pSurface), D3D_OK);
    const tq::D3DPicture image = tq::ReadRenderTarget(Device(), pSurface);
    pSurface->Release();
    ASSERT_EQ(image.width, 64);
    // Shifting by 19 keeps the top five bits of red, the column number that Columns put there.
    // Image column 9 shows 19, the last one, and columns 10 and 11 are empty.
    for (int x = 0; x < 12; ++x)
        EXPECT_EQ(image.At(x, 3) >> 19, x < 10 ? static_cast<std::uint32_t>(10 + x) : 0u) << "column " << x;
    EXPECT_EQ(image.At(0, 4), 0u) << "below the sprite";
}

TEST_F(RepresentShell3Device, AScreenPointTurnedIntoTheWorldComesBackToIt)
{
    const struct
    {
        int x, y, z;
    } points[] = {{0, 0, 0}, {17, 33, 0}, {200, 150, 40}, {Width() - 1, Height() - 1, -25}};
    for (int nMode : {0, 1})
    {
        m_pShell->SetRenderOption(2, nMode);
        // An odd y and a height other than 0, so that a halved y rounded the wrong way or a
        // forgotten height would move the point by a pixel or more.
        m_pShell->SetCamera(1000, 2001, 50);
        for (const auto& p : points)
        {
            // ScreenToWorld overwrites its arguments, so it works on copies and the original point
            // stays for the comparison.
            int x = p.x, y = p.y;
            m_pShell->ScreenToWorld(&x, &y, p.z);
            KDrawPoint point = {x, y, p.z, 0xFFFFFFFF};
            const Box box = DrawnBox(Frame([&] { Draw(point, DRAW_GENRE_POINT, false); }));
            EXPECT_EQ(Describe(box), Describe({p.x, p.y, p.x + 1, p.y + 1})) << "mode " << nMode << " z " << p.z;
        }
    }
    // Through the perspective the world point projects back onto the screen point.
    m_pShell->SetRenderOption(1, 1);
    EXPECT_EQ(g_nRenderMode, 2);
    // Reading the matrices back from the device tests ScreenToWorld against the transforms
    // actually in use.
    D3DMATRIX view, projection;
    Device()->GetTransform(D3DTS_VIEW, &view);
    Device()->GetTransform(D3DTS_PROJECTION, &projection);
    for (const auto& p : points)
    {
        int x = p.x, y = p.y;
        m_pShell->ScreenToWorld(&x, &y, p.z);
        const D3DVECTOR world = {static_cast<float>(x), static_cast<float>(y), static_cast<float>(p.z)};
        D3DVECTOR screen;
        // No world matrix is passed, because the point is already in world coordinates.
        D3DXVec3Project(&screen, &world, &g_D3DDevice.GetViewport(), &projection, &view, nullptr);
        // The world point was cut to whole numbers, so the way back may be off by up to a pixel.
        EXPECT_NEAR(screen.x, p.x, 1.0f) << p.x << "," << p.y;
        EXPECT_NEAR(screen.y, p.y, 1.0f) << p.x << "," << p.y;
    }
}

TEST_F(RepresentShell3Device, WhileTheDeviceIsLostTheCameraStaysAndComesBackWithIt)
{
    tq::FakeCooperativeLevel<&g_pfnTestCooperativeLevel> level;
    m_pShell->SetCamera(1000, 2000, 0);
    // BeginFrame uses up this single answer. The calls after it still behave as lost, with nothing
    // more queued.
    level.Queue(D3DERR_DEVICELOST);
    EXPECT_FALSE(m_pShell->BeginFrame(false, 0));
    EXPECT_FALSE(m_pShell->CheckImagePair("a", "b")) << "lost";
    m_pShell->SetCamera(5000, 6000, 0);
    int x = Width() / 2, y = Height() / 2;
    m_pShell->ScreenToWorld(&x, &y, 0);
    EXPECT_EQ(x, 1000) << "the offsets stay";
    EXPECT_EQ(y, 2000);

    // The device can be reset: it is, and what it lost is made again.
    level.Queue(D3DERR_DEVICENOTRESET);
    const D3DMATRIX identity = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // Overwrites the camera on the device, so the view matrix checked at the end can only be right
    // if the renderer sets it again.
    Device()->SetTransform(D3DTS_VIEW, &identity);
    WriteSprite("s.spr", Solid(10, 10, 0x00FF00));
    auto sprite = tq::PictureRecord<KDrawPicture>("\\s.spr", IMAGE_TYPE_SPRITE, 20, 30);
    const Box box = DrawnBox(Frame([&] { Draw(sprite, DRAW_GENRE_PICTURE, true); }));
    EXPECT_EQ(level.Pending(), 0u);
    EXPECT_EQ(Describe(box), "20,30 to 30,40") << "drawing again";
    EXPECT_TRUE(m_pShell->CheckImagePair("a", "b"));
    D3DMATRIX view, expected;
    Device()->GetTransform(D3DTS_VIEW, &view);
    // The eye is the kept camera's point (1000, 2000) moved by 4000 in y and 2320 up. Its y of
    // 6000 is therefore not the 6000 asked for during the loss, and x = 1000 confirms that.
    const D3DVECTOR eye = {1000, 6000, 2320}, at = {1000, 2000, 0}, up = {0, 0, 1};
    D3DXMatrixLookAtLH(&expected, &eye, &at, &up);
    EXPECT_EQ(std::memcmp(&view, &expected, sizeof(view)), 0) << "the camera before the loss";
}

TEST_F(RepresentShell3Device, AMinimisedWindowHasNoFrameAndLeavesTheDeviceUnasked)
{
    tq::FakeCooperativeLevel<&g_pfnTestCooperativeLevel> level;
    // This answer is bait: if the minimised window's BeginFrame asked the device, it would be used
    // up and the count of 1 below would fail.
    level.Queue(D3DERR_DEVICELOST);
    ShowWindow(g_hRenderWnd, SW_MINIMIZE);
    // The window's messages have to be handled before the next step relies on its new state.
    tq::MainWindow::Pump();
    EXPECT_FALSE(m_pShell->BeginFrame(false, 0));
    ShowWindow(g_hRenderWnd, SW_RESTORE);
    tq::MainWindow::Pump();
    EXPECT_EQ(level.Pending(), 1u);
    EXPECT_FALSE(m_pShell->BeginFrame(false, 0)) << "lost";
    EXPECT_TRUE(m_pShell->BeginFrame(false, 0)) << "usable again";
    // Only the last BeginFrame succeeded, so only that one is closed.
    m_pShell->EndFrame();
}

TEST_F(RepresentShell3Device, AnImageIsFilledAgainAfterAReset)
{
    // 0x001F sets the five lowest bits, pure blue, which reads back as 0x0000FF.
    ASSERT_NE(MakeImage("kept", 8, 8, 0x001F), nullptr);

    tq::FakeCooperativeLevel<&g_pfnTestCooperativeLevel> level;
    // The answer is taken when Frame begins, so the reset comes before the drawing and the image
    // must have its pixels again by then.
    level.Queue(D3DERR_DEVICENOTRESET);
    auto bitmap = tq::PictureRecord<KDrawPicture>("kept", IMAGE_TYPE_BITMAP16, 50, 60);
    const tq::D3DPicture shown = Frame([&] { Draw(bitmap, DRAW_GENRE_PICTURE, true); });
    EXPECT_EQ(Describe(DrawnBox(shown)), "50,60 to 58,68");
    EXPECT_EQ(shown.At(54, 64), 0x0000FFu);
}

TEST_F(RepresentShell3Device, BlitsStretchBitmapsOnTheScreenUpToTheFirstOtherRecord)
{
    ASSERT_NE(MakeImage("blue", 4, 4, 0x001F), nullptr);
    WriteSprite("s.spr", Solid(10, 10, 0x00FF00));
    auto blit = [](const char* pszName, int nType, int x, int y) {
        auto record = tq::PictureRecord<KDrawPicture>(pszName, nType, x, y);
        // The second point sets the size on the screen, so the 4 x 4 bitmap is stretched to 20 x
        // 10.
        record.x2 = x + 20;
        record.y2 = y + 10;
        return record;
    };
    // The sprite in the middle ends the call: the third record is a valid bitmap, yet the drawn
    // box stops at x = 30.
    KDrawPicture records[] = {blit("blue", IMAGE_TYPE_BITMAP16, 10, 10), blit("\\s.spr", IMAGE_TYPE_SPRITE, 40, 10),
                              blit("blue", IMAGE_TYPE_BITMAP16, 70, 10)};
    const tq::D3DPicture shown = Frame([&] { m_pShell->DrawPrimitives(3, records, DRAW_GENRE_IMAGE_BLIT, true); });
    EXPECT_EQ(Describe(DrawnBox(shown)), "10,10 to 30,20");
    EXPECT_EQ(shown.At(20, 15), 0x0000FFu);
    EXPECT_EQ(Describe(DrawnBox(Frame([&] { m_pShell->DrawPrimitives(3, records, DRAW_GENRE_IMAGE_BLIT, false); }))),
              "0,0 to 0,0")
        << "only on the screen";
}

TEST_F(RepresentShell3Device, ALightSpriteBrightensWhatLiesUnderIt)
{
    std::string bytes = MakeSpr(Solid(10, 10, 0x808080));
    WriteSprite("plain.spr", Solid(10, 10, 0x808080));
    // The two files differ only in this 16-bit value at byte 22, so it alone accounts for the
    // difference in the pictures.
    Put16(bytes, 22, 1);
    Write("light.spr", bytes);
    const struct
    {
        const char* name;
        std::uint32_t shown;
    } cases[] = {{"\\plain.spr", 0x808080}, {"\\light.spr", 0xC0C0C0}};
    // The plain sprite replaces the grey under it with the same grey. The light one adds to it:
    // 0x80 and about half of 0x80 again, 128 + 64 = 192, is 0xC0.
    for (const auto& c : cases)
    {
        auto sprite = tq::PictureRecord<KDrawPicture>(c.name, IMAGE_TYPE_SPRITE, 20, 20, RENDER_STYLE_ALPHA);
        const tq::D3DPicture shown = Frame([&] {
            Fill(0x808080);
            Draw(sprite, DRAW_GENRE_PICTURE, true);
        });
        EXPECT_NEAR(static_cast<int>(shown.At(25, 25) & 0xFF), static_cast<int>(c.shown & 0xFF), 2) << c.name;
        EXPECT_EQ(shown.At(5, 5), 0x808080u) << "outside";
        DWORD uBlend = 0;
        Device()->GetRenderState(D3DRS_DESTBLEND, &uBlend);
        // A light sprite must not leave its own blending behind, or whatever is drawn next would
        // be blended the same way.
        EXPECT_EQ(uBlend, static_cast<DWORD>(D3DBLEND_INVSRCALPHA)) << "put back";
    }
}
}
