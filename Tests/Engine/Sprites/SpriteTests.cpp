/*
 * Tests loading a sprite from a file by its full path, and what the object answers before, after
 * and once it is freed. Files are built in memory from a shape, changed where a test needs it,
 * written to a scratch folder and loaded from there. GetFrames tells whether a sprite holds
 * anything: a refused file and Free both bring it to 0. The refusals run on a sprite that was
 * loaded before, so that leftovers would show.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "KDirectDraw.h"
#include "KSprite.h"
#include "SprImage.h"
#include "TestSupport.h"

namespace
{
// Sprite files written to a scratch folder and loaded from there by full path.
class SpriteFile : public ::testing::Test
{
protected:
    // A second call with the same name replaces the first file, so a test that needs two files at
    // once must name them.
    std::string Write(const std::string& bytes, const char* name = "case.spr")
    {
        const std::string path = m_Dir.File(name);
        tq::WriteWholeFile(path, bytes);
        return path;
    }
    // The path string lives until Load returns and no longer.
    int Load(KSprite& sprite, const std::string& bytes) { return sprite.Load(Write(bytes).c_str()); }

    tq::ScratchDir m_Dir;
};

// The 8 bytes that open a frame: its size, then its place in the sprite's box.
struct FrameRecord
{
    unsigned width, height, x, y;
};

FrameRecord ReadFrame(const SPRFRAME* frame)
{
    // Taken as four 16-bit values in file order. The frame must not be null, so ask only for one
    // that exists.
    uint16_t fields[4];
    memcpy(fields, frame, sizeof(fields));
    return {fields[0], fields[1], fields[2], fields[3]};
}
}

TEST(Sprite, NewSpriteIsEmpty)
{
    KSprite sprite;
    EXPECT_EQ(sprite.GetFrames(), 0);
    EXPECT_EQ(sprite.GetWidth(), 0);
    EXPECT_EQ(sprite.GetHeight(), 0);
    EXPECT_EQ(sprite.GetCenterX(), 0);
    EXPECT_EQ(sprite.GetCenterY(), 0);
    // These two start at 1, so they cannot tell an empty sprite from a loaded one; GetFrames can.
    EXPECT_EQ(sprite.GetDirections(), 1);
    EXPECT_EQ(sprite.GetInterval(), 1);
    EXPECT_EQ(sprite.GetPalette(), nullptr);
    EXPECT_EQ(sprite.Get24Palette(), nullptr);
    EXPECT_EQ(sprite.GetFrame(0), nullptr);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 0, 0), 0);
    // With no frames to step to, the answer stays 0 and does not become 1.
    EXPECT_EQ(sprite.NextFrame(0), 0);
}

TEST_F(SpriteFile, LoadCopiesTheHeaderAndFindsEveryFrame)
{
    KSprite sprite;
    ASSERT_EQ(Load(sprite, MakeSpr(SampleShape())), 1);
    EXPECT_EQ(sprite.GetWidth(), 4);
    EXPECT_EQ(sprite.GetHeight(), 3);
    EXPECT_EQ(sprite.GetCenterX(), 1);
    EXPECT_EQ(sprite.GetCenterY(), 2);
    EXPECT_EQ(sprite.GetFrames(), 2);
    EXPECT_EQ(sprite.GetDirections(), 2);
    EXPECT_EQ(sprite.GetInterval(), 5);

    // A frame can be smaller than the box, and its offsets place it there: frame 0 is 4 x 2 and
    // starts at row 1, so it covers rows 1 and 2 of the 3.
    const FrameRecord first = ReadFrame(sprite.GetFrame(0));
    EXPECT_EQ(first.width, 4u);
    EXPECT_EQ(first.height, 2u);
    EXPECT_EQ(first.x, 0u);
    EXPECT_EQ(first.y, 1u);
    const FrameRecord second = ReadFrame(sprite.GetFrame(1));
    EXPECT_EQ(second.width, 3u);
    EXPECT_EQ(second.x, 1u);
    // An index off either end gives null, not the nearest frame, so callers have to test the
    // pointer.
    EXPECT_EQ(sprite.GetFrame(2), nullptr);
    EXPECT_EQ(sprite.GetFrame(-1), nullptr);

    const KPAL24* palette = sprite.Get24Palette();
    ASSERT_NE(palette, nullptr);
    // Colour 2 is 0x123456. The 24-bit palette keeps all eight bits of each channel, which the
    // 16-bit one cannot.
    EXPECT_EQ(palette[2].Red, 0x12);
    EXPECT_EQ(palette[2].Green, 0x34);
    EXPECT_EQ(palette[2].Blue, 0x56);
}

TEST_F(SpriteFile, NextFrameWrapsToTheFirst)
{
    KSprite sprite;
    ASSERT_EQ(Load(sprite, MakeSpr(SampleShape())), 1);
    EXPECT_EQ(sprite.NextFrame(0), 1);
    EXPECT_EQ(sprite.NextFrame(1), 0);

    SprShape single = SampleShape();
    single.frames.resize(1);
    KSprite one;
    ASSERT_EQ(Load(one, MakeSpr(single)), 1);
    EXPECT_EQ(one.NextFrame(0), 0);
    // An index beyond the last frame also leads to 0, so 5 does not become 6 in a sprite of one
    // frame.
    EXPECT_EQ(one.NextFrame(5), 0);
}

// Without a display the palette is made in the 555 format; on a 565 display in 565 (the drawing
// tests load sprites on the display).
TEST_F(SpriteFile, PaletteIsInTheDisplayFormat)
{
    // Fatal when a display is up, because the palette would then follow its format and the 555
    // values below might not apply.
    ASSERT_EQ(g_pDirectDraw, nullptr);
    KSprite sprite;
    ASSERT_EQ(Load(sprite, MakeSpr(SampleShape())), 1);
    const unsigned short* palette = static_cast<const unsigned short*>(sprite.GetPalette());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette[0], g_RGB555(0xFF, 0, 0));
    EXPECT_EQ(palette[1], g_RGB555(0, 0xFF, 0));
    EXPECT_EQ(palette[2], g_RGB555(0x12, 0x34, 0x56));
}

TEST_F(SpriteFile, LoadFor3DMakesA4444Palette)
{
    SprShape shape = SampleShape();
    // A 4444 entry keeps the upper four bits of each channel and has its alpha bits at 0. So
    // 0x123456 gives 1, 3 and 5, that is 0x0135, and 0xF00F80 gives F, 0 and 8, that is 0x0F08.
    shape.colours = {0xFFFFFF, 0x123456, 0xF00F80};
    KSprite sprite;
    ASSERT_EQ(sprite.LoadFor3D(Write(MakeSpr(shape)).c_str()), 1);
    const unsigned short* palette = static_cast<const unsigned short*>(sprite.GetPalette());
    ASSERT_NE(palette, nullptr);
    EXPECT_EQ(palette[0], 0x0FFF);
    EXPECT_EQ(palette[1], 0x0135);
    EXPECT_EQ(palette[2], 0x0F08);

    // And back to the display's format, and again to 4444.
    sprite.MakePalette();
    // The pointer is fetched again after each rebuild, so the test does not count on the old
    // buffer staying in place.
    palette = static_cast<const unsigned short*>(sprite.GetPalette());
    EXPECT_EQ(palette[0], g_RGB555(0xFF, 0xFF, 0xFF));
    sprite.Make4444Palette();
    palette = static_cast<const unsigned short*>(sprite.GetPalette());
    // The same value as after LoadFor3D, so the detour through 555 has cost nothing.
    EXPECT_EQ(palette[1], 0x0135);
}

TEST_F(SpriteFile, PixelAlphaFollowsTheRuns)
{
    KSprite sprite;
    ASSERT_EQ(Load(sprite, MakeSpr(SampleShape())), 1);
    // x and y are places in the box, so the frame's offsets are taken off first. Frame 1 is 3 wide
    // and starts at column 1: (1, 1) is its column 0 in row 1, pixel 1 * 3 + 0 = 3, the last of a
    // run of four opaque pixels. Pixel 4 already belongs to the transparent run. A place outside
    // the frame and a frame that does not exist both give 0, the same answer as a transparent
    // pixel.
    const struct
    {
        int frame, x, y, alpha;
        const char* what;
    } cases[] = {
        {0, 0, 1, 0, "a transparent pixel"},
        {0, 1, 1, 255, "an opaque pixel"},
        {0, 3, 1, 255, "the last pixel of an opaque run"},
        {0, 0, 2, 128, "a half-transparent pixel"},
        {0, 1, 2, 128, "the end of the half-transparent run"},
        {0, 2, 2, 0, "a transparent run at the end"},
        {0, 0, 0, 0, "above the frame"},
        {0, 4, 1, 0, "right of the frame"},
        {0, 0, 3, 0, "below the frame"},
        {0, -1, 1, 0, "left of the box"},
        {1, 0, 0, 0, "left of a frame with an x offset"},
        {1, 1, 0, 255, "the first pixel of a frame with an x offset"},
        {1, 1, 1, 255, "a run that goes on into the next row"},
        {1, 2, 1, 0, "the transparent rest of that row"},
        {2, 1, 1, 0, "a frame beyond the last"},
        {-1, 1, 1, 0, "a negative frame"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sprite.GetPixelAlpha(c.frame, c.x, c.y), c.alpha) << c.what;
}

TEST_F(SpriteFile, FreeLeavesNoFramesButKeepsTheBox)
{
    KSprite sprite;
    ASSERT_EQ(Load(sprite, MakeSpr(SampleShape())), 1);
    sprite.Free();
    EXPECT_EQ(sprite.GetFrames(), 0);
    EXPECT_EQ(sprite.GetFrame(0), nullptr);
    EXPECT_EQ(sprite.GetPixelAlpha(0, 1, 1), 0);
    EXPECT_EQ(sprite.GetPalette(), nullptr);
    EXPECT_EQ(sprite.Get24Palette(), nullptr);
    // The size, centre and interval stay as loaded, so a width above 0 does not mean that there is
    // a frame to draw.
    EXPECT_EQ(sprite.GetWidth(), 4);
    EXPECT_EQ(sprite.GetCenterY(), 2);
    EXPECT_EQ(sprite.GetInterval(), 5);
    // With both frames loaded this was 1.
    EXPECT_EQ(sprite.NextFrame(0), 0);
}

// A file from the game folder that breaks the format is refused whole: nothing of it is read
// beyond its end or drawn beyond its frames, and a sprite loaded before keeps none of its frames.
TEST_F(SpriteFile, DamagedFilesAreRefused)
{
    const SprShape shape = SampleShape();
    const size_t table = SprTableAt(shape);
    const size_t frame0 = SprFrameAt(shape, 0);
    const size_t frame1 = SprFrameAt(shape, 1);
    // Frame 0 has 4 x 2 = 8 pixels and frame 1 has 3 x 2 = 6. Width 5 asks for 10 pixels where the
    // runs of frame 0 give 8, width 3 asks for 6 and leaves run bytes over, and a count of 9 is
    // past the 8 at once. With 256 colours the palette alone would end at 32 + 768 = 800. A file
    // cut at table + 12 has lost frame 1's length. Three colours allow indices 0 to 2, so 3 is the
    // first one refused.
    const struct
    {
        const char* what;
        std::function<void(std::string&)> change;
    } cases[] = {
        {"an empty file", [](std::string& b) { b.clear(); }},
        {"a cut header", [](std::string& b) { b.resize(20); }},
        {"a header only", [](std::string& b) { b.resize(32); }},
        {"no magic", [](std::string& b) { b[0] = 'X'; }},
        {"a colour count that runs the palette past the file", [](std::string& b) { Put16(b, 14, 256); }},
        {"257 colours", [](std::string& b) { Put16(b, 14, 257); }},
        {"a frame count that runs the table past the file", [](std::string& b) { Put16(b, 12, 4000); }},
        {"a cut frame table", [=](std::string& b) { b.resize(table + 12); }},
        {"a frame offset past the file", [=](std::string& b) { Put32(b, table + 8, 1000); }},
        {"a frame length past the file", [=](std::string& b) { Put32(b, table + 12, 1000); }},
        {"a frame length below the frame record", [=](std::string& b) { Put32(b, table + 4, 4); }},
        {"a frame wider than its runs", [=](std::string& b) { Put16(b, frame0, 5); }},
        {"a frame narrower than its runs", [=](std::string& b) { Put16(b, frame0, 3); }},
        {"a frame taller than its runs", [=](std::string& b) { Put16(b, frame1 + 2, 3); }},
        {"a frame of 0 rows", [=](std::string& b) { Put16(b, frame1 + 2, 0); }},
        {"a run count past the frame's pixels", [=](std::string& b) { b[frame0 + 8] = 9; }},
        {"a run count of 0", [=](std::string& b) { b[frame1 + 8] = 0; }},
        {"a palette index past the colours", [=](std::string& b) { b[frame1 + 10] = 3; }},
        {"a cut last frame", [](std::string& b) { b.pop_back(); }},
        {"a byte after the last frame's runs", [=](std::string& b) {
             b += '\0';
             // The length is made to match the longer file, so the extra byte lies inside the
             // frame and only the check of the runs can find it.
             Put32(b, table + 12, static_cast<uint32_t>(b.size() - frame1));
         }},
    };
    for (const auto& c : cases)
    {
        std::string bytes = MakeSpr(shape);
        c.change(bytes);
        KSprite sprite;
        // A good sprite goes in first, so a failed Load that left old frames or an old palette
        // behind would show below. The next call writes over the same file, so the two loads
        // cannot be swapped or prepared together.
        ASSERT_EQ(Load(sprite, MakeSpr(shape)), 1);
        EXPECT_EQ(Load(sprite, bytes), 0) << c.what;
        EXPECT_EQ(sprite.GetFrames(), 0) << c.what;
        EXPECT_EQ(sprite.GetFrame(0), nullptr) << c.what;
        EXPECT_EQ(sprite.GetPixelAlpha(0, 1, 1), 0) << c.what;
        EXPECT_EQ(sprite.GetPalette(), nullptr) << c.what;
    }
}

TEST_F(SpriteFile, MissingFilesAreRefused)
{
    KSprite sprite;
    // A file that is not there ends like a damaged one, with 0 and no frames, whichever load
    // function is used. A null name is refused in the same way.
    EXPECT_EQ(sprite.Load(m_Dir.File("missing.spr").c_str()), 0);
    EXPECT_EQ(sprite.LoadFor3D(m_Dir.File("missing.spr").c_str()), 0);
    EXPECT_EQ(sprite.Load(""), 0);
    EXPECT_EQ(sprite.Load(nullptr), 0);
    EXPECT_EQ(sprite.GetFrames(), 0);
}
