/*
 * Checks how sprites and bitmaps become Direct3D textures: the sizes chosen, the splitting of
 * frames into pieces, the sharing of atlas pages, the use of finer replacements, and the loss and
 * return of textures. Most device tests write small sprites into a scratch folder, loose or
 * packaged, read them with Load, build textures with PrepareFrame, and compare pieces, memory and
 * alpha with figures worked out by hand. One device serves a whole suite and the atlas counts are
 * global, so a test has to give back its regions before another counts pages. The last suite reads
 * the build's own game folder instead.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "GameFolder.h"
#include "KD3DDevice.h"
#include "TextureAtlas.h"
#include "TestSupport.h"
#include "TextureClock.h"
#include "TextureFixtures.h"
#include "TextureFormats.h"
#include "TextureResBmp.h"
#include "TextureResSpr.h"

namespace
{
TEST(TextureSizes, PowersOfTwoFrom8To1024)
{
    // Sizes round up to the next power of two and never go below 8, even for zero or negative
    // input. 1024 is the largest; 1025 gives 0, which means no size fits.
    const int cases[][2] = {{-5, 8}, {0, 8}, {8, 8}, {9, 16}, {100, 128}, {513, 1024}, {1024, 1024}, {1025, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(g_TextureSizeFor(c[0]), c[1]) << c[0];
}

TEST(TextureSizes, FormatBitsAndMasks)
{
    const struct
    {
        int format, bits;
        std::uint32_t alpha, red, green, blue;
    } cases[] = {{D3DFMT_R5G6B5, 16, 0, 0xF800, 0x07E0, 0x001F},
                 {D3DFMT_A4R4G4B4, 16, 0xF000, 0x0F00, 0x00F0, 0x000F},
                 {D3DFMT_X8R8G8B8, 32, 0, 0xFF0000, 0xFF00, 0xFF},
                 {D3DFMT_D16, -1, 1, 2, 3, 4}};   // not known: left as they were
    for (const auto& c : cases)
    {
        // Each output starts with a value of its own, so the D16 row, which expects -1, 1, 2, 3, 4
        // back, proves that an unknown format writes to none of them.
        int bits = -1;
        std::uint32_t alpha = 1, red = 2, green = 3, blue = 4;
        g_GetFormatBits(c.format, bits, alpha, red, green, blue);
        EXPECT_EQ(bits, c.bits) << c.format;
        EXPECT_EQ(alpha, c.alpha) << c.format;
        EXPECT_EQ(red, c.red) << c.format;
        EXPECT_EQ(green, c.green) << c.format;
        EXPECT_EQ(blue, c.blue) << c.format;
    }
}

// A 4 x 2 frame at (1, 1) of a sprite 6 x 4 centred at (3, 2): a clear pixel, then three opaque ones
// and four at alpha 128.
SprShape SmallSprite()
{
    SprShape shape = {6, 4, 3, 2, 1, 5, {0xFF0000, 0x00FF00, 0x0000FF}, {}};
    // The first four numbers are width, height and the place in the sprite. Each run is then a
    // count and an alpha, followed by one colour index a pixel unless the alpha is 0: {3, 255, 0,
    // 1, 2} is three opaque pixels of colours 0, 1 and 2. Runs of 1 + 3 pixels fill the first row
    // and the run of 4 fills the second.
    shape.frames.push_back({4, 2, 1, 1, {1, 0, 3, 255, 0, 1, 2, 4, 128, 1, 1, 1, 1}});
    return shape;
}

// Writes all the pieces as one string, so that a single comparison covers their number, order,
// texture sizes, used sizes and places in the frame.
std::string Pieces(const KTextureFrame& frame)
{
    std::string text;
    for (int i = 0; i < frame.pieceCount; ++i)
    {
        const KTexturePiece& p = frame.pieces[i];
        text += std::to_string(p.texWidth) + "x" + std::to_string(p.texHeight) + " holds " + std::to_string(p.width) +
                "x" + std::to_string(p.height) + " at " + std::to_string(p.srcX) + "," + std::to_string(p.srcY) + "; ";
    }
    return text;
}

class TextureResDevice : public texture::DeviceFolder
{
protected:
    // The sprite loaded from the folder, its frame's textures made.
    bool LoadBuilt(TextureResSpr& sprite, const char* pszName, int nFrame = 0)
    {
        // PrepareFrame runs only if the load succeeded, and its second argument asks for textures
        // as well as the frame's data.
        return sprite.Load(pszName, TEXTURE_RES_SPRITE) && sprite.PrepareFrame(nFrame, true);
    }
};

TEST_F(TextureResDevice, FramesSplitIntoPowerOfTwoPieces)
{
    // A side of 100 stays whole in 128, while 70 is cut into 64 and a rest of 6 that takes a
    // texture side of 8. Cutting both sides of 70 x 70 gives four pieces. Memory counts whole
    // textures at 4 bytes a texel, so 100 x 70 costs (8192 + 1024) * 4 = 36864 bytes. A side of
    // 1025 fails and leaves no pieces, no memory and scale 0.
    const struct
    {
        unsigned width, height;
        const char* pieces;
        std::uint64_t memory;
    } cases[] = {
        {100, 70, "128x64 holds 100x64 at 0,0; 128x8 holds 100x6 at 0,64; ", (128 * 64 + 128 * 8) * 4},
        {70, 100, "64x128 holds 64x100 at 0,0; 8x128 holds 6x100 at 64,0; ", (64 * 128 + 8 * 128) * 4},
        {70, 70, "64x64 holds 64x64 at 0,0; 8x64 holds 6x64 at 64,0; 64x8 holds 64x6 at 0,64; 8x8 holds 6x6 at 64,64; ",
         (64 * 64 + 8 * 64 + 64 * 8 + 8 * 8) * 4},
        {3, 3, "4x4 holds 3x3 at 0,0; ", 4 * 4 * 4},
        {1025, 1, "", 0},
    };
    for (const auto& c : cases)
    {
        WriteSprite("a.spr", texture::ClearSprite(c.width, c.height));
        TextureResSpr sprite;
        ASSERT_TRUE(sprite.Load("\\a.spr", TEXTURE_RES_SPRITE));
        EXPECT_EQ(sprite.PrepareFrame(0, true), c.memory != 0) << c.width << "x" << c.height;
        EXPECT_EQ(Pieces(*sprite.GetFrame(0)), c.pieces);
        EXPECT_EQ(sprite.GetMemory(), c.memory);
        EXPECT_EQ(sprite.GetFrame(0)->scale, c.memory ? 1 : 0);
    }
}

TEST_F(TextureResDevice, PackagedFramesAreReadWhenNeededAndAPaletteIndexPastTheColoursFailsOne)
{
    SprShape shape = SmallSprite();
    shape.frames.push_back({2, 1, 0, 0, {2, 255, 0, 3}});   // index 3 of three colours
    PackSprites({{"\\spr\\a.spr", shape}});
    TextureResSpr sprite;
    ASSERT_TRUE(sprite.Load("\\spr\\a.spr", TEXTURE_RES_SPRITE)) << "a package reads frames on demand";
    // The pointer is taken before the frame is read and used after both PrepareFrame calls, so the
    // frame's record has to stay in place while it is filled in.
    const KTextureFrame* pFrame = sprite.GetFrame(0);
    EXPECT_EQ(pFrame->data, nullptr);
    ASSERT_TRUE(sprite.PrepareFrame(0, false));
    EXPECT_EQ(pFrame->width, 4);
    EXPECT_EQ(pFrame->offsetX, 1u);
    EXPECT_NE(pFrame->data, nullptr) << "its runs, to answer for its size";
    EXPECT_EQ(pFrame->pieceCount, 0);
    ASSERT_TRUE(sprite.PrepareFrame(0, true));
    EXPECT_EQ(pFrame->pieceCount, 1);
    EXPECT_EQ(pFrame->data, nullptr) << "a packaged frame lets go of its runs once it has textures";
    // Frame 1 is bad, yet the sprite loaded and frame 0 was built: in a package the fault costs
    // only the frame that has it.
    EXPECT_FALSE(sprite.PrepareFrame(1, true));
    EXPECT_FALSE(sprite.PrepareFrame(2, false)) << "no such frame";

    // The same sprite as a loose file is refused whole by the engine's reader.
    Write("b.spr", MakeSpr(shape));
    EXPECT_FALSE(sprite.Load("\\b.spr", TEXTURE_RES_SPRITE));
    // Without the bad frame the same file loads, so that frame was the reason for the refusal.
    shape.frames.pop_back();
    Write("b.spr", MakeSpr(shape));
    ASSERT_TRUE(LoadBuilt(sprite, "\\b.spr"));
    EXPECT_NE(sprite.GetFrame(0)->data, nullptr) << "a loose sprite keeps its runs";
}

TEST_F(TextureResDevice, PixelAlphaComesFromTheTextures)
{
    WriteSprite("a.spr", SmallSprite());
    TextureResSpr sprite;
    EXPECT_EQ(sprite.GetPixelAlpha(0, 2, 1), 0) << "not loaded";
    ASSERT_TRUE(sprite.Load("\\a.spr", TEXTURE_RES_SPRITE));
    EXPECT_EQ(sprite.GetPixelAlpha(0, 2, 1), 0) << "no textures yet";
    ASSERT_TRUE(sprite.PrepareFrame(0, true));
    const struct
    {
        // Points are in the sprite's coordinates, and the frame begins at (1, 1): (1, 1) is its
        // clear first pixel, (2, 1) to (4, 1) are the opaque ones, and row 2 has alpha 128. The
        // last three points lie left of, right of and below the frame, where the answer is 0.
        int x, y, alpha;
    } cases[] = {{1, 1, 0}, {2, 1, 255}, {4, 1, 255}, {1, 2, 128}, {4, 2, 128}, {0, 1, 0}, {5, 1, 0}, {2, 3, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(sprite.GetPixelAlpha(0, c.x, c.y), c.alpha) << c.x << "," << c.y;
    EXPECT_EQ(sprite.GetPixelAlpha(1, 2, 1), 0) << "no such frame";
}

// The sprite 6 x 4 of SmallSprite and replacements of it.
SprShape Doubled(unsigned scale = 2)
{
    SprShape shape = SmallSprite();
    shape.width *= scale;
    shape.height *= scale;
    shape.centerX *= scale;
    shape.centerY *= scale;
    SprFrameShape& frame = shape.frames[0];
    frame.width *= scale;
    frame.height *= scale;
    frame.x *= scale;
    frame.y *= scale;
    // The runs are made anew because the pixel count grows with the square of the scale: 4 x 2 is
    // 8 pixels, 32 at scale 2 and 72 at scale 3. Runs for the old count would not fill the frame.
    frame.runs = texture::ClearRuns(frame.width * frame.height);
    return shape;
}

TEST_F(TextureResDevice, AReplacementOfExactlyTwiceTheSpriteIsUsed)
{
    WriteSprite("spr\\a.spr", SmallSprite());
    // Each variant differs from an exact double in one respect, so a refusal can be traced to that
    // respect alone.
    SprShape wider = Doubled(), offCentre = Doubled(), moreFrames = Doubled(), otherInterval = Doubled();
    wider.width += 1;
    offCentre.centerY += 1;
    moreFrames.frames.push_back(moreFrames.frames[0]);
    otherInterval.interval += 1;
    SprShape frameOff = Doubled();
    frameOff.frames[0].x += 1;
    // The 8 x 4 frame at 2x: the sprite's pixel (2, 1) covers its texels (2, 0), (3, 0), (2, 1) and
    // (3, 1), of alpha 0, 50, 200 and 100.
    SprShape fine = Doubled();
    std::vector<unsigned char>& runs = fine.frames[0].runs;
    // The frame is 8 texels wide, so texel (x, y) is number y * 8 + x in the runs. Three clear
    // ones put alpha 50 at number 3, which is (3, 0).
    runs = texture::ClearRuns(3);
    runs.insert(runs.end(), {1, 50, 0});
    // Six clear texels, numbers 4 to 9, finish row 0 and cover (0, 1) and (1, 1). Alpha 200 then
    // falls on number 10, (2, 1), and alpha 100 on number 11, (3, 1). That makes 12 texels
    // written, and the rest fills up the 32.
    const std::vector<unsigned char> between = texture::ClearRuns(6);
    runs.insert(runs.end(), between.begin(), between.end());
    runs.insert(runs.end(), {1, 200, 1, 1, 100, 2});
    const std::vector<unsigned char> rest = texture::ClearRuns(8 * 4 - 12);
    runs.insert(runs.end(), rest.begin(), rest.end());
    WriteSprite("spr\\fine.spr", fine);
    WriteSprite("spr\\wider.spr", wider);
    WriteSprite("spr\\offcentre.spr", offCentre);
    WriteSprite("spr\\more.spr", moreFrames);
    WriteSprite("spr\\interval.spr", otherInterval);
    WriteSprite("spr\\frameoff.spr", frameOff);
    WriteSprite("spr\\same.spr", SmallSprite());
    // Its measures are exactly three times the sprite's, so the refusal below is about the scale
    // itself and not a mismatch.
    WriteSprite("spr\\triple.spr", Doubled(3));

    const struct
    {
        const char* section;
        int overrideScale;   // 0: none kept
        int frameScale;
    } cases[] = {
        {"Scale=2\r\nFile=\\spr\\fine.spr", 2, 2},
        {"File=\\spr\\same.spr", 1, 1},
        {"Scale=2\r\nFile=\\spr\\frameoff.spr", 2, 1},   // kept, but its frame does not fit: scale 1
        {"Scale=2\r\nFile=\\spr\\wider.spr", 0, 1},
        {"Scale=2\r\nFile=\\spr\\offcentre.spr", 0, 1},
        {"Scale=2\r\nFile=\\spr\\more.spr", 0, 1},
        {"Scale=2\r\nFile=\\spr\\interval.spr", 0, 1},
        {"Scale=3\r\nFile=\\spr\\triple.spr", 0, 1},
        {"File=\\SPR\\A.SPR", 0, 1},   // the sprite itself, at scale 1
        {"Scale=2\r\nFile=\\spr\\missing.spr", 0, 1},
        {"Scale=2", 0, 1},
    };
    for (const auto& c : cases)
    {
        // The overrides are rewritten before a new sprite is loaded, so each case meets only its
        // own section.
        WriteOverrides(std::string("[\\spr\\a.spr]\r\n") + c.section + "\r\n");
        TextureResSpr sprite;
        ASSERT_TRUE(LoadBuilt(sprite, "\\spr\\a.spr")) << c.section;
        EXPECT_EQ(sprite.GetOverrideScale(), c.overrideScale) << c.section;
        EXPECT_EQ(sprite.GetOverride() != nullptr, c.overrideScale != 0) << c.section;
        EXPECT_EQ(sprite.GetFrame(0)->scale, c.frameScale) << c.section;
        EXPECT_EQ(sprite.GetWidth(), 6) << "the sprite keeps its own size";
        // At scale 1 the piece has 16 texels, or 64 bytes; at scale 2 it has 64 texels, or 256
        // bytes. The figure also shows which of the two images the textures were made from.
        const std::uint64_t texels = 4 * 4 * c.frameScale * c.frameScale;   // the frame's 4 x 4 piece
        EXPECT_EQ(sprite.GetMemory(), texels * 4) << c.section;
    }

    WriteOverrides("[\\spr\\a.spr]\r\nScale=2\r\nFile=\\spr\\fine.spr\r\n");
    TextureResSpr sprite;
    ASSERT_TRUE(LoadBuilt(sprite, "\\spr\\a.spr"));
    EXPECT_EQ(sprite.GetPixelAlpha(0, 2, 1), 200) << "the greatest of the pixel's four texels";
    // The neighbours on both sides cover only clear texels, so a lookup that was off by one texel
    // column would show here.
    EXPECT_EQ(sprite.GetPixelAlpha(0, 1, 1), 0);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 3, 1), 0);
}

TEST_F(TextureResDevice, ReplacementsNamingEachOtherDoNotChain)
{
    WriteSprite("a.spr", SmallSprite());
    WriteSprite("b.spr", SmallSprite());
    WriteOverrides("[\\a.spr]\r\nFile=\\b.spr\r\n[\\b.spr]\r\nFile=\\a.spr\r\n");
    TextureResSpr sprite;
    ASSERT_TRUE(LoadBuilt(sprite, "\\a.spr"));
    ASSERT_NE(sprite.GetOverride(), nullptr);
    // The replacement is loaded without one of its own; following the entries from a to b and back
    // to a would have no end.
    EXPECT_EQ(sprite.GetOverride()->GetOverride(), nullptr);
}

TEST_F(TextureResDevice, APageGoesWithItsLastRegion)
{
    unsigned pages = 0;
    std::uint64_t bytes = 0;
    GetTextureAtlasStats(pages, bytes);
    // The counts below are absolute, so they hold only if no region is left over from an earlier
    // test.
    ASSERT_EQ(pages, 0u);
    KTexturePiece a = {}, b = {}, c = {}, own = {};
    ASSERT_TRUE(AllocateTextureRegion(a, 16, 32));
    ASSERT_TRUE(AllocateTextureRegion(b, 16, 32));
    ASSERT_TRUE(AllocateTextureRegion(c, 32, 16));
    ASSERT_TRUE(AllocateTextureRegion(own, 512, 8));
    EXPECT_EQ(a.page, b.page);
    EXPECT_EQ(a.texture, b.texture);
    EXPECT_NE(a.page, c.page) << "one cell size a page";
    EXPECT_EQ(own.page, nullptr) << "a side above 256 takes a texture of its own";
    EXPECT_NE(own.texture, nullptr);
    // Cells are handed out from the left: b is cell 1 of a page of 16-wide cells, so it starts at
    // x 16 in the first row.
    EXPECT_EQ(a.cell, 0);
    EXPECT_EQ(b.cell, 1);
    EXPECT_EQ(b.x, 16);
    EXPECT_EQ(b.y, 0);
    EXPECT_EQ(b.side, 512);
    GetTextureAtlasStats(pages, bytes);
    EXPECT_EQ(pages, 2u);
    // A page is 512 x 512 texels of 4 bytes, which is 1 MiB. The two pages are the one a and b
    // share and the one of c; the texture of its own is not counted.
    EXPECT_EQ(bytes, 2u << 20);

    ReleaseTextureRegion(a);
    EXPECT_EQ(a.texture, nullptr);
    ReleaseTextureRegion(own);
    GetTextureAtlasStats(pages, bytes);
    EXPECT_EQ(pages, 2u) << "b still holds its page";
    ReleaseTextureRegion(b);
    GetTextureAtlasStats(pages, bytes);
    // The page that remains is the one c holds.
    EXPECT_EQ(pages, 1u);
    ASSERT_TRUE(AllocateTextureRegion(a, 16, 32));
    GetTextureAtlasStats(pages, bytes);
    EXPECT_EQ(pages, 2u) << "the next region makes a new page";
    EXPECT_EQ(a.cell, 0);
    // Giving back both regions brings the count to 0 again, as the check at the start of this test
    // requires.
    ReleaseTextureRegion(a);
    ReleaseTextureRegion(c);
    GetTextureAtlasStats(pages, bytes);
    EXPECT_EQ(pages, 0u);
}

TEST_F(TextureResDevice, IdleFramesLoseTheirTextures)
{
    // The tick count is replaced by a clock the test moves by hand, so idle time does not depend
    // on how fast the test runs.
    tq::FakeClock<&g_pfnTextureTickCount> clock(1000);
    SprShape shape = SmallSprite();
    shape.frames.push_back(shape.frames[0]);
    shape.frames.push_back(shape.frames[0]);
    // The sprite is packaged because such a frame drops its runs once it has textures; building
    // frame 0 again at the end therefore has to go back to the package.
    PackSprites({{"\\a.spr", shape}});
    TextureResSpr sprite;
    ASSERT_TRUE(sprite.Load("\\a.spr", TEXTURE_RES_SPRITE));
    for (int f = 0; f < 3; ++f)
        ASSERT_TRUE(sprite.PrepareFrame(f, true));
    sprite.MarkDrawn(1, 7);
    clock.Advance(2000);
    int budget = 5;
    // Each frame is one 4 x 4 piece of 4-byte texels, 64 bytes. Frames 0 and 2 are freed after
    // exactly 2000 ticks, which already counts as idle. The return value is the bytes freed, and
    // the budget falls by one for each frame, from 5 to 3.
    EXPECT_EQ(sprite.TrimFrames(clock.Now(), 2000, budget, 1 << 20, 7, 0), 2u * 64) << "frame 1 was drawn in frame 7";
    EXPECT_EQ(budget, 3);
    EXPECT_EQ(sprite.GetFrame(0)->pieceCount, 0);
    EXPECT_EQ(sprite.GetFrame(1)->pieceCount, 1);
    EXPECT_EQ(sprite.GetMemory(), 64u);
    ASSERT_TRUE(sprite.PrepareFrame(0, true)) << "read from the package again";
    EXPECT_EQ(sprite.GetFrame(0)->pieceCount, 1);
}

// A 5 x 3 image: its pixels are kept in system memory and fill the video texture again after the
// device was lost.
TEST_F(TextureResDevice, BitmapsComeBackAfterALostDevice)
{
    TextureResBmp image;
    EXPECT_FALSE(image.Create("", 5, 3, 0));
    EXPECT_FALSE(image.Create("a", 1025, 3, 0));
    EXPECT_FALSE(image.Create("a", 5, 3, 2));
    ASSERT_TRUE(image.Create("a", 5, 3, 0));
    EXPECT_EQ(image.GetTextureWidth(), 8);
    // 5 x 3 rounds up to 8 x 8, since 8 is the smallest side, and a texel takes 2 bytes, which
    // makes 128 bytes.
    EXPECT_EQ(image.GetMemory(), 8u * 8 * 2);
    void* pPixels = nullptr;
    int nPitch = 0;
    ASSERT_TRUE(image.Lock(pPixels, nPitch));
    // Rows are nPitch bytes apart, which may be more than 16, so each row is reached through a
    // byte pointer. The shift is 0, 5 or 11 as x % 3 is 0, 1 or 2, giving 0xF800, 0x07C0 and
    // 0x001F: red, green and blue. The extra step of 1 is there because green has six bits.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            reinterpret_cast<std::uint16_t*>(static_cast<unsigned char*>(pPixels) + y * nPitch)[x] =
                static_cast<std::uint16_t>(0xF800 >> (x % 3 * 5 + (x % 3 == 2)));
    image.Unlock();

    // Only the image is told of the loss; the device itself keeps running. The texture must be
    // gone in between, or the pixels read later could be the old ones.
    ASSERT_TRUE(image.OnLostDevice());
    EXPECT_EQ(image.GetTexture(), nullptr);
    ASSERT_TRUE(image.OnResetDevice());
    ASSERT_NE(image.GetTexture(), nullptr);
    IDirect3DSurface9* pLevel = nullptr;
    IDirect3DSurface9* pRead = nullptr;
    ASSERT_EQ(image.GetTexture()->GetSurfaceLevel(0, &pLevel), D3D_OK);
    // GetRenderTargetData copies only between surfaces of the same size and format, so the system
    // memory surface is 8 x 8 in R5G6B5 like the texture.
    ASSERT_EQ(g_D3DDevice.GetDevice()->CreateOffscreenPlainSurface(8, 8, D3DFMT_R5G6B5, D3DPOOL_SYSTEMMEM, &pRead,
                                                                   nullptr),
              D3D_OK);
    ASSERT_EQ(g_D3DDevice.GetDevice()->GetRenderTargetData(pLevel, pRead), D3D_OK);
    D3DLOCKED_RECT locked;
    ASSERT_EQ(pRead->LockRect(&locked, nullptr, D3DLOCK_READONLY), D3D_OK);
    const std::uint16_t* pRow = static_cast<const std::uint16_t*>(locked.pBits);
    EXPECT_EQ(pRow[0], 0xF800);
    EXPECT_EQ(pRow[1], 0x07C0);
    EXPECT_EQ(pRow[2], 0x001F);
    pRead->UnlockRect();
    pRead->Release();
    // GetSurfaceLevel added a reference to the texture's surface, which has to be given back like
    // the surface created here.
    pLevel->Release();
}

TEST_F(TextureResDevice, JpegPicturesLoadIntoTheBackBufferFormat)
{
    Write("pic\\halves.jpg", tq::ReadWholeFile(TQ_FIXTURE_DIR "\\pic\\halves.jpg"));
    TextureResBmp picture;
    // The same file loads in the next line, so the refusal comes from the second argument alone.
    EXPECT_FALSE(picture.Load("\\pic\\halves.jpg", 1));
    ASSERT_TRUE(picture.Load("\\pic\\halves.jpg", 0));
    EXPECT_EQ(picture.GetWidth(), 4);
    EXPECT_EQ(picture.GetHeight(), 2);
    void* pPixels = nullptr;
    int nPitch = 0;
    ASSERT_TRUE(picture.Lock(pPixels, nPitch));
    const std::uint16_t* pRow = static_cast<const std::uint16_t*>(pPixels);
    // Red is the top five bits and blue the low five, each from 0 to 31. JPEG is lossy, so the
    // checks allow a distance of 3 from the pure colour.
    EXPECT_GE(pRow[0] >> 11, 28) << "red on the left";
    EXPECT_LE(pRow[0] & 0x1F, 3);
    EXPECT_GE(pRow[3] & 0x1F, 28) << "blue on the right";
    EXPECT_LE(pRow[3] >> 11, 3);
    picture.Unlock();
    EXPECT_FALSE(picture.Load("\\missing.jpg", 0));
    // The failed load also let go of the picture held before it.
    EXPECT_EQ(picture.GetMemory(), 0u);
}

// The build's game folder, also as the current folder, as the game runs.
class GeneratedTextureDevice : public tq::GeneratedGameFolder
{
protected:
    static void SetUpTestSuite() { s_bStarted = texture::StartDevice(); }
    static void TearDownTestSuite() { texture::StopDevice(); }
    void SetUp() override
    {
        ASSERT_TRUE(s_bStarted) << "no Direct3D device";
        GeneratedGameFolder::SetUp();
    }

    // As a member it changes the current folder when the test object is made, before SetUp runs,
    // and changes it back when the object is destroyed, after TearDown.
    texture::CurrentFolder m_Current{TQ_GAME_DIR};
    static inline bool s_bStarted = false;
};

TEST_F(GeneratedTextureDevice, BaLaosFigureIsDrawnFromItsReplacementOfTwiceTheResolution)
{
    TextureResSpr figure;
    ASSERT_TRUE(figure.Load("\\spr\\npcres\\merchant\\stand.spr", TEXTURE_RES_SPRITE));
    ASSERT_NE(figure.GetOverride(), nullptr);
    EXPECT_EQ(figure.GetOverrideScale(), 2);
    EXPECT_EQ(figure.GetWidth(), 96) << "drawn at the figure's own size";
    ASSERT_EQ(figure.GetFrameCount(), 16);
    // Every frame is checked because a replacement can be kept while a frame that does not fit
    // falls back to scale 1, and the override's scale alone would not show that.
    for (int f = 0; f < figure.GetFrameCount(); ++f)
    {
        ASSERT_TRUE(figure.PrepareFrame(f, true)) << "frame " << f;
        EXPECT_EQ(figure.GetFrame(f)->scale, 2) << "frame " << f;
    }
}
}
