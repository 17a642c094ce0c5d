/*
 * Checks the alpha frame encoder and the sprite maker that collects frames and saves, loads and
 * deletes them as an SPR file. Expected files are assembled from small byte builders: Shorts and
 * Longs for numbers, SamplePalette for colours, SprFile for the whole layout. The maker tests go
 * through real files in a scratch folder, where Saved turns a maker into bytes and Write turns
 * bytes into a file to load. Comparing whole files checks header, palette, frame table and records
 * at once, and also shows that refused calls changed nothing.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "BitmapFixtures.h"
#include "KBitmap.h"
#include "KSpriteCodec.h"
#include "KSpriteMaker.h"
#include "TestSupport.h"

namespace
{
using Bytes = std::vector<unsigned char>;

Bytes operator+(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// Each value becomes two bytes, low byte first: 300 gives 0x2C, 0x01. Larger values than 65535
// would lose their upper bits.
Bytes Shorts(std::initializer_list<unsigned> values)
{
    Bytes bytes;
    for (unsigned value : values)
    {
        bytes.push_back(static_cast<unsigned char>(value & 0xFF));
        bytes.push_back(static_cast<unsigned char>(value >> 8));
    }
    return bytes;
}

// Four bytes a value, low byte first, as the frame table stores offsets and lengths.
Bytes Longs(std::initializer_list<unsigned> values)
{
    Bytes bytes;
    for (unsigned value : values)
        for (int i = 0; i < 4; ++i)
            bytes.push_back(static_cast<unsigned char>(value >> (8 * i)));
    return bytes;
}

Bytes ToBytes(const std::string& text)
{
    return Bytes(text.begin(), text.end());
}

// Besides the pixels this fills the palette, because the maker copies it into the sprite. The
// number of colours matters as well: it decides whether a later frame is accepted.
void MakeBitmap(KBitmap& bitmap, int colors, const std::vector<Bytes>& rows)
{
    ASSERT_EQ(bitmap.Init(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), colors), 1);
    for (size_t y = 0; y < rows.size(); ++y)
        for (size_t x = 0; x < rows[y].size(); ++x)
            bitmap.PutPixel(static_cast<int>(x), static_cast<int>(y), rows[y][x]);
    // Entries are stored blue, green, red, so colour 1 is blue 3, green 4, red 5. The three
    // channels differ, which makes a swapped order visible in a saved file.
    for (int i = 0; i < colors; ++i)
        bitmap.GetPal32()[i] = {static_cast<unsigned char>(3 * i), static_cast<unsigned char>(3 * i + 1),
                                static_cast<unsigned char>(3 * i + 2), 0};
}

// Uses EXPECT because an ASSERT cannot stand in a function that returns a value. A null sprite
// gives an empty vector, which then fails the comparison.
Bytes Encoded(KBitmap& colour, KBitmap& alpha)
{
    KSpriteCodec codec;
    EXPECT_EQ(codec.Convert(&colour, &alpha), 1);
    const unsigned char* frame = static_cast<const unsigned char*>(codec.GetSprite());
    return frame ? Bytes(frame, frame + codec.GetLength()) : Bytes();
}

// An SPR file: the header's values, the palette's bytes, then the frame records without gaps.
Bytes SprFile(std::initializer_list<unsigned> header, const Bytes& palette, const std::vector<Bytes>& frames)
{
    // The header is 32 bytes: 4 of magic, eight 16-bit values and 12 zero bytes. The values are
    // width, height, the two centre coordinates, frame count, colour count, directions and
    // interval, so the list must hold eight.
    Bytes file = Bytes{'S', 'P', 'R', 0} + Shorts(header) + Bytes(12, 0) + palette;
    unsigned offset = 0;
    for (const Bytes& frame : frames)
    {
        // Offsets count from the start of the first record, not from the start of the file.
        // Records of 14, 13 and 11 bytes get the offsets 0, 14 and 27.
        file = file + Longs({offset, static_cast<unsigned>(frame.size())});
        offset += static_cast<unsigned>(frame.size());
    }
    for (const Bytes& frame : frames)
        file = file + frame;
    return file;
}

// Palette bytes (red, green, blue) of MakeBitmap's first count colours.
Bytes SamplePalette(int count)
{
    // The file order is the reverse of the bitmap's palette entry: colour 1 is written as 5, 4, 3.
    Bytes bytes;
    for (int i = 0; i < count; ++i)
        bytes = bytes + Bytes{static_cast<unsigned char>(3 * i + 2), static_cast<unsigned char>(3 * i + 1),
                              static_cast<unsigned char>(3 * i)};
    return bytes;
}
}

TEST(SpriteCodec, EncodesAlphaRunsByteForByte)
{
    // The second byte of a run is the alpha level here: 0 skips pixels, and any other level is
    // followed by the colour indices. In the first case row 0 becomes one skipped pixel and two at
    // level 128. The box is 3 x 2 because column 3 has zero alpha in both rows.
    struct Case
    {
        const char*        what;
        std::vector<Bytes> colours;
        std::vector<Bytes> alphas;
        Bytes              frame;
    };
    const Case cases[] = {
        {"levels and transparent runs, cropped to non-zero alpha",
         {{1, 2, 3, 4}, {5, 6, 7, 8}}, {{0, 128, 128, 0}, {255, 0, 0, 0}},
         Shorts({3, 2, 0, 0}) + Bytes{1, 0, 2, 128, 2, 3} + Bytes{1, 255, 5, 2, 0}},
        {"all zero alpha: one transparent pixel at (0, 0)",
         {{1, 2}, {3, 4}}, {{0, 0}, {0, 0}},
         Shorts({1, 1, 0, 0}) + Bytes{1, 0}},
        {"one pixel",
         {{9}}, {{40}},
         Shorts({1, 1, 0, 0}) + Bytes{1, 40, 9}},
    };
    for (const Case& c : cases)
    {
        KBitmap colour, alpha;
        MakeBitmap(colour, 16, c.colours);
        MakeBitmap(alpha, 16, c.alphas);
        EXPECT_EQ(Encoded(colour, alpha), c.frame) << c.what;
    }
}

TEST(SpriteCodec, RunsOfOneLevelStopAt255)
{
    // The level is the same across the row, so only the limit of the one-byte count splits it,
    // into 255 and 45.
    Bytes colours(300), alphas(300, 200);
    for (size_t i = 0; i < colours.size(); ++i)
        colours[i] = static_cast<unsigned char>(i % 16);
    KBitmap colour, alpha;
    MakeBitmap(colour, 16, {colours});
    MakeBitmap(alpha, 16, {alphas});
    const Bytes expected = Shorts({300, 1, 0, 0}) + Bytes{255, 200} + Bytes(colours.begin(), colours.begin() + 255) +
                           Bytes{45, 200} + Bytes(colours.begin() + 255, colours.end());
    EXPECT_EQ(Encoded(colour, alpha), expected);
}

TEST(SpriteCodec, MiniRectAndRunMeasure)
{
    KBitmap colour, alpha;
    ASSERT_EQ(colour.Init(10, 10, 16), 1);
    ASSERT_EQ(alpha.Init(10, 10, 16), 1);
    colour.Clear(1);
    alpha.Clear(0);
    // The alpha bitmap's pixels are levels, not colours, so 255 is valid although the bitmap was
    // made with 16 colours.
    alpha.PutPixel(5, 7, 255);
    KSpriteCodec codec;
    ASSERT_EQ(codec.Convert(&colour, &alpha), 1);
    RECT rect;
    codec.GetMiniRect(rect);
    EXPECT_EQ(rect.left, 5);
    EXPECT_EQ(rect.top, 7);
    // Right and bottom are exclusive, so the single pixel at (5, 7) gives a box ending at 6 and 8.
    EXPECT_EQ(rect.right, 6);
    EXPECT_EQ(rect.bottom, 8);
    // Counts neighbouring pixels with the same level as the first one, up to the given length:
    // columns 0 to 4 are zero, then column 5 ends the run. Lengths of 0 and below count nothing.
    EXPECT_EQ(codec.GetAlphaCount(0, 7, 10), 5);
    EXPECT_EQ(codec.GetAlphaCount(0, 7, 3), 3);
    EXPECT_EQ(codec.GetAlphaCount(5, 7, 5), 1);
    EXPECT_EQ(codec.GetAlphaCount(0, 7, 0), 0);
    EXPECT_EQ(codec.GetAlphaCount(0, 7, -1), 0);
    // The frame head takes 8 bytes, and the single pixel takes a count, a level and an index.
    EXPECT_EQ(codec.GetLength(), 8 + 3);
}

TEST(SpriteCodec, RefusesMissingOrMismatchedBitmaps)
{
    KBitmap colour, alpha, small, empty;
    MakeBitmap(colour, 4, {{1, 2}, {3, 0}});
    MakeBitmap(alpha, 4, {{1, 2}, {3, 0}});
    MakeBitmap(small, 4, {{1, 2}});
    KSpriteCodec codec;
    EXPECT_EQ(codec.Convert(&colour, &empty), 0);
    EXPECT_EQ(codec.Convert(&empty, &alpha), 0);
    EXPECT_EQ(codec.Convert(&colour, &small), 0);
    EXPECT_EQ(codec.Convert(nullptr, &alpha), 0);
    // The same codec still converts a valid pair after four refusals.
    EXPECT_EQ(codec.Convert(&colour, &alpha), 1);
}

// Gives each test its own scratch folder and the two ways between bytes and files. Both file names
// are fixed, so a second Saved or Write in one test replaces the earlier file.
class SpriteMakerTest : public ::testing::Test
{
protected:
    Bytes Saved(KSpriteMaker& maker)
    {
        EXPECT_EQ(maker.Save(m_Dir.File("out.spr").c_str()), 1);
        return ToBytes(tq::ReadWholeFile(m_Dir.File("out.spr")));
    }
    // Callers pass Write(...).c_str() straight to Load. The temporary string lives until the end
    // of that full expression, so the path stays valid during the call.
    std::string Write(const Bytes& bytes)
    {
        const std::string path = m_Dir.File("in.spr");
        tq::WriteWholeFile(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }

    tq::ScratchDir m_Dir;
};

TEST_F(SpriteMakerTest, FramesMakeTheHeaderPaletteAndTable)
{
    // Index 0 is transparent in the first bitmap, which crops it to column 1. The second has only
    // 2 colours, which the sprite's 3 can hold, so the palette and its count remain those of the
    // first bitmap.
    KBitmap first, wider, colour, alpha;
    MakeBitmap(first, 3, {{0, 1}, {0, 2}});
    MakeBitmap(wider, 2, {{1, 1, 1}});
    MakeBitmap(colour, 3, {{2, 2}});
    MakeBitmap(alpha, 3, {{0, 99}});
    KSpriteMaker maker;
    ASSERT_EQ(maker.AddFrame(&first, 1), 1);
    ASSERT_EQ(maker.AddFrame(&wider, 0), 1);
    ASSERT_EQ(maker.AddAlphaFrame(&colour, &alpha), 1);

    const Bytes frame0 = Shorts({1, 2, 1, 0}) + Bytes{1, 255, 1, 1, 255, 2};
    const Bytes frame1 = Shorts({3, 1, 0, 0}) + Bytes{3, 255, 1, 1, 1};
    const Bytes frame2 = Shorts({1, 1, 1, 0}) + Bytes{1, 99, 2};
    // The box is 3 x 2: the first bitmap's height, the second's width. Centres 0, directions and interval 1.
    const Bytes expected = SprFile({3, 2, 0, 0, 3, 3, 1, 1}, SamplePalette(3), {frame0, frame1, frame2});
    EXPECT_EQ(Saved(maker), expected);
    // The frame must exist before its length is read. Indices on either side of the valid range
    // give null.
    ASSERT_NE(maker.GetFrame(2), nullptr);
    EXPECT_EQ(maker.GetFrame(2)->m_uLength, frame2.size());
    EXPECT_EQ(maker.GetFrame(3), nullptr);
    EXPECT_EQ(maker.GetFrame(-1), nullptr);
}

TEST_F(SpriteMakerTest, MoreColoursThanTheSpriteAreRefused)
{
    KBitmap few, many;
    // The first frame fixes the sprite at 4 colours. The second bitmap has 5 and is refused by its
    // colour count, even though its pixels use only indices 1 and 2.
    MakeBitmap(few, 4, {{1}});
    MakeBitmap(many, 5, {{1, 2}});
    KSpriteMaker maker;
    ASSERT_EQ(maker.AddFrame(&few, 0), 1);
    const Bytes before = Saved(maker);
    EXPECT_EQ(maker.AddFrame(&many, 0), 0);
    EXPECT_EQ(maker.AddAlphaFrame(&many, &many), 0);
    KBitmap empty;
    EXPECT_EQ(maker.AddFrame(&empty, 0), 0);
    EXPECT_EQ(maker.AddFrame(nullptr, 0), 0);
    EXPECT_EQ(maker.GetFrame(1), nullptr);
    // The file saved before the refusals must come out unchanged, so no box, palette or frame
    // count was altered on the way.
    EXPECT_EQ(Saved(maker), before);
}

TEST_F(SpriteMakerTest, SavedSpriteLoadsBackTheSame)
{
    KBitmap a, b;
    MakeBitmap(a, 6, {{0, 0, 3}, {0, 5, 0}});
    MakeBitmap(b, 6, {{4, 4, 4, 4}, {1, 2, 3, 4}});
    KSpriteMaker maker;
    ASSERT_EQ(maker.AddFrame(&a, 1), 1);
    ASSERT_EQ(maker.AddFrame(&b, 0), 1);
    const Bytes saved = Saved(maker);

    // Saving the loaded sprite must reproduce the file, and each record in memory must match the
    // maker's as well.
    KSpriteMaker loaded;
    ASSERT_EQ(loaded.Load(Write(saved).c_str()), 1);
    EXPECT_EQ(Saved(loaded), saved);
    for (int i = 0; i < 2; ++i)
    {
        ASSERT_NE(loaded.GetFrame(i), nullptr);
        ASSERT_EQ(loaded.GetFrame(i)->m_uLength, maker.GetFrame(i)->m_uLength);
        EXPECT_EQ(memcmp(loaded.GetFrame(i)->GetRecord(), maker.GetFrame(i)->GetRecord(), maker.GetFrame(i)->m_uLength), 0);
    }
    EXPECT_EQ(loaded.GetFrame(2), nullptr);
}

TEST_F(SpriteMakerTest, LoadKeepsEveryHeaderValue)
{
    // Centres, directions and interval come only from a file; 256 colours fill the palette.
    Bytes palette;
    for (int i = 0; i < 256 * 3; ++i)
        palette.push_back(static_cast<unsigned char>(i * 7));
    // Both ends of the index range, 0 and 255, appear in the first record. The second is 1 wide
    // and 2 high with a single run of 2, so a loaded run may cross a row end as long as the total
    // is right.
    const Bytes file = SprFile({40, 30, 12, 25, 2, 256, 2, 5}, palette,
                               {Shorts({2, 1, 3, 4}) + Bytes{2, 255, 0, 255}, Shorts({1, 2, 0, 0}) + Bytes{2, 0}});
    KSpriteMaker maker;
    ASSERT_EQ(maker.Load(Write(file).c_str()), 1);
    EXPECT_EQ(Saved(maker), file);
    // Loading replaces what the maker held.
    ASSERT_EQ(maker.Load(Write(file).c_str()), 1);
    EXPECT_EQ(maker.GetFrame(2), nullptr);
    EXPECT_EQ(Saved(maker), file);
}

TEST_F(SpriteMakerTest, DeletesFrames)
{
    KBitmap a, b, c;
    MakeBitmap(a, 2, {{1}});
    MakeBitmap(b, 2, {{0, 1}});
    MakeBitmap(c, 2, {{1, 1, 0}});
    KSpriteMaker maker;
    ASSERT_EQ(maker.AddFrame(&a, 0), 1);
    // Only index 0 is valid while one frame is held, and none once it is deleted.
    EXPECT_EQ(maker.DelFrame(1), 0);
    EXPECT_EQ(maker.DelFrame(-1), 0);
    EXPECT_EQ(maker.DelFrame(0), 1);
    EXPECT_EQ(maker.GetFrame(0), nullptr);
    EXPECT_EQ(maker.DelFrame(0), 0);
    // The header values stay; the frame count is 0.
    EXPECT_EQ(Saved(maker), SprFile({1, 1, 0, 0, 0, 2, 1, 1}, SamplePalette(2), {}));

    KSpriteMaker three;
    ASSERT_EQ(three.AddFrame(&a, 0), 1);
    ASSERT_EQ(three.AddFrame(&b, 0), 1);
    ASSERT_EQ(three.AddFrame(&c, 0), 1);
    EXPECT_EQ(three.DelFrame(3), 0);
    // Deleting the middle frame moves the last one up. The saved table then places it at offset
    // 11, directly after frame A, whose record has 8 + 3 bytes.
    EXPECT_EQ(three.DelFrame(1), 1);
    const Bytes frameA = Shorts({1, 1, 0, 0}) + Bytes{1, 255, 1};
    const Bytes frameC = Shorts({3, 1, 0, 0}) + Bytes{3, 255, 1, 1, 0};
    EXPECT_EQ(Saved(three), SprFile({3, 1, 0, 0, 2, 2, 1, 1}, SamplePalette(2), {frameA, frameC}));

    // Unlike deleting the last frame, Free also drops the box and the palette. Directions and
    // interval go back to 1.
    three.Free();
    EXPECT_EQ(Saved(three), SprFile({0, 0, 0, 0, 0, 0, 1, 1}, {}, {}));
}

TEST_F(SpriteMakerTest, SaveReportsAFileItCannotCreateOrWrite)
{
    KBitmap a;
    MakeBitmap(a, 2, {{1}});
    KSpriteMaker maker;
    ASSERT_EQ(maker.AddFrame(&a, 0), 1);
    // The folder does not exist, so the file cannot be created.
    EXPECT_EQ(maker.Save(m_Dir.File("nofolder\\a.spr").c_str()), 0);
    EXPECT_EQ(maker.Save(nullptr), 0);

    // Each row of 100 equal pixels takes 102 bytes, which makes a record of 10,208 bytes, and Save
    // has to report that it could not be written.
    KBitmap large;
    ASSERT_EQ(large.Init(100, 100, 2), 1);
    large.Clear(1);
    KSpriteMaker full;
    ASSERT_EQ(full.AddFrame(&large, 0), 1);
    EXPECT_EQ(full.Save(kFullDevice), 0);
}

TEST_F(SpriteMakerTest, RefusesDamagedFilesAndIsLeftEmpty)
{
    // A valid 2 x 1 frame of one transparent pixel and one of colour 1. The file is 32 bytes of
    // header, 6 of palette, 8 of table and 13 of record, and the cut positions below follow from
    // these sizes.
    const Bytes frame = Shorts({2, 1, 0, 0}) + Bytes{1, 0, 1, 255, 1};
    const Bytes good  = SprFile({2, 1, 0, 0, 1, 2, 1, 1}, SamplePalette(2), {frame});
    // SprFile computes the table from the record it gets, so offset and length are right in these
    // files and only the record's content is at fault.
    auto withFrame = [&](const Bytes& record) { return SprFile({2, 1, 0, 0, 1, 2, 1, 1}, SamplePalette(2), {record}); };
    struct Case
    {
        const char* what;
        Bytes       bytes;
    };
    // The record cases cover a 2 x 1 frame, so the runs must add up to exactly 2 pixels and stay
    // inside the record. The last case would add up to 2, but a run of zero pixels is refused by
    // itself.
    const Case cases[] = {
        {"short header", Bytes(good.begin(), good.begin() + 31)},
        {"wrong magic", Bytes{'S', 'P', 'R', '1'} + Bytes(good.begin() + 4, good.end())},
        {"257 colours", SprFile({2, 1, 0, 0, 1, 257, 1, 1}, Bytes(257 * 3, 0), {frame})},
        {"palette cut", Bytes(good.begin(), good.begin() + 32 + 5)},
        {"frame table cut", Bytes(good.begin(), good.begin() + 32 + 6 + 7)},
        {"frame cut", Bytes(good.begin(), good.end() - 1)},
        {"frame shorter than its head", withFrame(Shorts({0, 0, 0}))},
        {"runs beyond the record", withFrame(Shorts({2, 1, 0, 0}) + Bytes{2, 255, 1})},
        {"run longer than the pixels left", withFrame(Shorts({2, 1, 0, 0}) + Bytes{3, 0})},
        {"runs cover too few pixels", withFrame(Shorts({2, 1, 0, 0}) + Bytes{1, 0})},
        {"zero count", withFrame(Shorts({2, 1, 0, 0}) + Bytes{0, 0, 2, 0})},
    };
    KBitmap a;
    MakeBitmap(a, 2, {{1}});
    for (const Case& c : cases)
    {
        // The maker holds a frame before each load, so the checks show that a failed load clears
        // the old content and leaves the same state as Free.
        KSpriteMaker maker;
        ASSERT_EQ(maker.AddFrame(&a, 0), 1);
        EXPECT_EQ(maker.Load(Write(c.bytes).c_str()), 0) << c.what;
        EXPECT_EQ(maker.GetFrame(0), nullptr) << c.what;
        EXPECT_EQ(Saved(maker), SprFile({0, 0, 0, 0, 0, 0, 1, 1}, {}, {})) << c.what;
    }
    KSpriteMaker maker;
    EXPECT_EQ(maker.Load(m_Dir.File("missing.spr").c_str()), 0);
    // A failed load does not spoil the maker: the same object then takes a valid file.
    EXPECT_EQ(maker.Load(Write(good).c_str()), 1);
}
