#include <windows.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "FakeMemoryStatus.h"
#include "FilePath.h"
#include "ImageName2Id.h"
#include "JpgImage.h"
#include "KDirectDraw.h"
#include "KImageCache2.h"
#include "PackagedGameFolder.h"
#include "SprFormat.h"
#include "SprImage.h"
#include "SpritePalette.h"
#include "TestSupport.h"
#include "iRepresentShell.h"

namespace
{
TEST(ImageNameIds, CaseFoldedHash)
{
    const struct
    {
        const char* name;
        std::uint32_t id;
    } cases[] = {
        {"abc", 0xEDCD40B6},
        {"ABC", 0xEDCD40B6},
        {"a", 0xEDCBAFF7},
        {"\xE0", 0x923454A3},          // bytes count as signed values
        {"\xE0\xFF", 0xEDCB8639},
        {"_*PlaceGround*_#~3~#_", 0x55DD0203},
        {"\\spr\\A.SPR", 0x15A82C7E},
        {"\\SPR\\a.spr", 0x15A82C7E},
        {"", 0},
        {nullptr, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(g_ImageName2Id(c.name), c.id) << (c.name ? c.name : "(null)");
}

TEST(ImageCacheColours, KeepsAtMostEight)
{
    KImageCache2 cache;
    const std::uint32_t colours[10] = {};
    EXPECT_EQ(cache.SetAdjustColorList(colours, 10), 8);
    EXPECT_EQ(cache.SetAdjustColorList(colours, 3), 3);
    EXPECT_EQ(cache.SetAdjustColorList(colours, 0), 0);
    EXPECT_EQ(cache.SetAdjustColorList(colours, -1), 0);
    EXPECT_EQ(cache.SetAdjustColorList(nullptr, 3), 0);
}

// The frames of the build machine's sample sprite (NrvPeer): 16 x 8, three frames, four colours.
struct SampleFrame
{
    int width, height, x, y;
    unsigned long bytes;
};
const SampleFrame kSampleFrames[] = {{16, 8, 0, 0, 120}, {1, 1, 3, 3, 11}, {16, 8, 0, 0, 152}};

// The fixture folder with its package of the sample sprite (whole, stored and frame by frame) and
// its JPEG picture, on a 16-bit 5-6-5 display, with plenty of memory unless a test says otherwise.
class ImageCache : public tq::PackagedGameFolder
{
protected:
    void SetUp() override
    {
        PackagedGameFolder::SetUp();
        m_Display.SetPixelFormat(16, 0xFFFF);
    }

    void* Lookup(const char* pszName, int nType, int nFrame = 0, void** ppFrame = nullptr,
                 unsigned long* pBytes = nullptr)
    {
        std::uint32_t uId = 0;
        int nIndex = -1;
        return m_Cache.FindOrLoad(pszName, uId, nIndex, nFrame, nType, ppFrame, pBytes);
    }

    const std::int32_t* Created(const std::string& name)
    {
        std::uint32_t uId = 0;
        int nIndex = -1;
        return static_cast<const std::int32_t*>(m_Cache.Find(name.c_str(), uId, nIndex));
    }

    // Makes the fixture's scratch folder the game folder for the rest of the test.
    void UseFolder(const tq::ScratchDir& dir) { g_SetRootPath(dir.Path().c_str()); }

    KDirectDraw m_Display;
    tq::FakeMemoryStatus<&g_pfnImageCacheMemoryStatus> m_Memory;
    KImageCache2 m_Cache;
};

TEST_F(ImageCache, CreatedImagesAreFoundInAnyCase)
{
    const std::uint32_t uId = m_Cache.Create("Ground", 4, 3, IMAGE_TYPE_BITMAP32);
    EXPECT_EQ(uId, g_ImageName2Id("ground"));
    const std::int32_t* pBlock = Created("GROUND");
    ASSERT_NE(pBlock, nullptr);
    EXPECT_EQ(pBlock[0], 4);
    EXPECT_EQ(pBlock[1], 3);
    EXPECT_EQ(Lookup("gROUND", IMAGE_TYPE_BITMAP32), pBlock);
    EXPECT_EQ(Lookup("ground", IMAGE_TYPE_BITMAP16), nullptr) << "a lookup of another type";

    // A name that exists, of any type, is refused and the image it names stays as it was.
    EXPECT_EQ(m_Cache.Create("GROUND", 8, 8, IMAGE_TYPE_BITMAP16), 0u);
    EXPECT_EQ(Created("ground"), pBlock);
    EXPECT_EQ(pBlock[0], 4);

    const struct
    {
        const char* name;
        int width, height, type;
    } refused[] = {{"", 4, 4, 0}, {nullptr, 4, 4, 0}, {"w", 0, 4, 0}, {"h", 4, -1, 2}, {"t", 4, 4, 1},
                   {"u", 4, 4, 3}, {"huge", 8192, 8192, 2}};
    for (const auto& r : refused)
        EXPECT_EQ(m_Cache.Create(r.name, r.width, r.height, r.type), 0u) << (r.name ? r.name : "(null)");
    EXPECT_EQ(m_Cache.GetCount(), 1);

    // Find serves only images made by Create.
    ASSERT_NE(Lookup("\\spr\\whole.spr", IMAGE_TYPE_SPRITE), nullptr);
    EXPECT_EQ(Created("\\spr\\whole.spr"), nullptr);
}

TEST_F(ImageCache, RecordsGetTheirIdAndPositionWrittenBack)
{
    const char* names[] = {"a", "b", "c"};
    std::vector<std::uint32_t> ids;
    for (const char* name : names)
    {
        ASSERT_NE(m_Cache.Create(name, 1, 1, IMAGE_TYPE_BITMAP32), 0u);
        ids.push_back(g_ImageName2Id(name));
    }
    std::vector<std::uint32_t> sorted = ids;
    std::sort(sorted.begin(), sorted.end());

    KDrawPicture records[3] = {};
    for (int i = 0; i < 3; ++i)
    {
        strcpy(records[i].name, names[i]);
        records[i].imageType = IMAGE_TYPE_BITMAP32;
        records[i].cacheIndex = -1;
    }
    const void* first[3];
    for (int i = 0; i < 3; ++i)
    {
        first[i] = m_Cache.FindOrLoad(records[i]);
        EXPECT_NE(first[i], nullptr) << names[i];
        EXPECT_EQ(records[i].nameId, ids[i]) << names[i];
        EXPECT_EQ(records[i].cacheIndex, std::find(sorted.begin(), sorted.end(), ids[i]) - sorted.begin()) << names[i];
    }
    // The next frame finds the same images with the records unchanged.
    for (int i = 0; i < 3; ++i)
    {
        const KDrawPicture before = records[i];
        EXPECT_EQ(m_Cache.FindOrLoad(records[i]), first[i]) << names[i];
        EXPECT_EQ(records[i].nameId, before.nameId) << names[i];
        EXPECT_EQ(records[i].cacheIndex, before.cacheIndex) << names[i];
    }
    // A stale or impossible hint costs a search and is put right.
    for (std::int16_t hint : {std::int16_t(7), std::int16_t(-5), std::int16_t((records[1].cacheIndex + 1) % 3)})
    {
        KDrawPicture record = records[1];
        const std::int16_t right = record.cacheIndex;
        record.cacheIndex = hint;
        EXPECT_EQ(m_Cache.FindOrLoad(record), first[1]) << "hint " << hint;
        EXPECT_EQ(record.cacheIndex, right) << "hint " << hint;
    }
    // A non-zero id is trusted over the name.
    KDrawPicture trusted = records[1];
    trusted.nameId = ids[2];
    EXPECT_EQ(m_Cache.FindOrLoad(trusted), first[2]);

    // An empty name is skipped and its record left alone.
    KDrawPicture empty = {};
    empty.cacheIndex = -1;
    EXPECT_EQ(m_Cache.FindOrLoad(empty), nullptr);
    EXPECT_EQ(empty.nameId, 0u);
    EXPECT_EQ(empty.cacheIndex, -1);

    // The id and position are written back even when the picture cannot be loaded.
    KDrawPicture missing = {};
    strcpy(missing.name, "\\pic\\none.jpg");
    missing.cacheIndex = -1;
    EXPECT_EQ(m_Cache.FindOrLoad(missing), nullptr);
    EXPECT_EQ(missing.nameId, g_ImageName2Id("\\pic\\none.jpg"));
    EXPECT_GE(missing.cacheIndex, 0);

    // A name that fills the whole field is taken as it stands.
    KDrawPicture full = {};
    std::fill(full.name, full.name + sizeof(full.name), 'n');
    full.imageType = IMAGE_TYPE_BITMAP32;
    ASSERT_NE(m_Cache.Create(std::string(sizeof(full.name), 'n').c_str(), 1, 1, IMAGE_TYPE_BITMAP32), 0u);
    EXPECT_NE(m_Cache.FindOrLoad(full), nullptr);
}

TEST_F(ImageCache, SpritesWholeAndFrameByFrame)
{
    // The package holds the sprite stored and compressed whole, and split into its frames.
    for (const char* name : {"\\spr\\plain.spr", "\\spr\\whole.spr", "\\spr\\split.spr"})
    {
        for (int f = 0; f < 3; ++f)
        {
            void* pFrame = nullptr;
            unsigned long nBytes = 0;
            const SPRHEAD* pHeader = static_cast<const SPRHEAD*>(Lookup(name, IMAGE_TYPE_SPRITE, f, &pFrame, &nBytes));
            ASSERT_NE(pHeader, nullptr) << name << " frame " << f;
            ASSERT_NE(pFrame, nullptr) << name << " frame " << f;
            EXPECT_EQ(pHeader->Frames, 3) << name;
            // Frames of a sprite held whole need not be aligned.
            SPRFRAME spr;
            std::memcpy(&spr, pFrame, offsetof(SPRFRAME, Sprite));
            const SampleFrame& want = kSampleFrames[f];
            EXPECT_EQ(spr.Width, want.width) << name << " frame " << f;
            EXPECT_EQ(spr.Height, want.height) << name << " frame " << f;
            EXPECT_EQ(spr.OffsetX, want.x) << name << " frame " << f;
            EXPECT_EQ(spr.OffsetY, want.y) << name << " frame " << f;
            EXPECT_EQ(nBytes, want.bytes) << name << " frame " << f;
            // The palette is in the display's 5-6-5 format: black, red, green, blue.
            const std::uint16_t* pPalette = reinterpret_cast<const std::uint16_t*>(pHeader + 1);
            EXPECT_EQ(std::vector<std::uint16_t>(pPalette, pPalette + 4),
                      (std::vector<std::uint16_t>{0x0000, 0xF800, 0x07E0, 0x001F}))
                << name;
        }
        void* pFrame = &pFrame;
        EXPECT_EQ(Lookup(name, IMAGE_TYPE_SPRITE, -1, &pFrame), nullptr) << name;
        EXPECT_EQ(pFrame, nullptr) << name;
        EXPECT_EQ(Lookup(name, IMAGE_TYPE_SPRITE, 3), nullptr) << name;
        EXPECT_NE(Lookup(name, IMAGE_TYPE_SPRITE, 1), nullptr) << name << ": the frames stay usable";
        EXPECT_EQ(Lookup(name, IMAGE_TYPE_BITMAP16), nullptr) << name << ": cached as a sprite";
    }
}

TEST_F(ImageCache, FramesATrimFreesComeBackOnTheirNextUse)
{
    m_Cache.SetParams(0, 0);
    m_Memory.SetLow();
    // Every lookup now trims: each frame not asked for since the last one is released.
    for (int f : {0, 2, 2, 1, 0, 1})
    {
        void* pFrame = nullptr;
        unsigned long nBytes = 0;
        ASSERT_NE(Lookup("\\spr\\split.spr", IMAGE_TYPE_SPRITE, f, &pFrame, &nBytes), nullptr) << "frame " << f;
        EXPECT_EQ(static_cast<const SPRFRAME*>(pFrame)->Width, kSampleFrames[f].width) << "frame " << f;
        EXPECT_EQ(nBytes, kSampleFrames[f].bytes) << "frame " << f;
    }
    EXPECT_GT(m_Memory.Calls(), 0);
}

TEST_F(ImageCache, JpegPicturesAreBitmapsOfTheDisplayFormat)
{
    // The picture is red on its left half and blue on its right.
    const ZNTImageContent* pImage = static_cast<const ZNTImageContent*>(Lookup("\\pic\\halves.jpg", IMAGE_TYPE_BITMAP16));
    ASSERT_NE(pImage, nullptr);
    EXPECT_EQ(pImage->nWidth, 4);
    EXPECT_EQ(pImage->nHeight, 2);
    const std::uint16_t left = pImage->Data[0];
    const std::uint16_t right = pImage->Data[7];
    EXPECT_GE(left >> 11, 28) << std::hex << left;
    EXPECT_LE(left & 0x1F, 3) << std::hex << left;
    EXPECT_GE(right & 0x1F, 28) << std::hex << right;
    EXPECT_LE(right >> 11, 3) << std::hex << right;
    EXPECT_EQ(Lookup("\\PIC\\Halves.jpg", IMAGE_TYPE_BITMAP16), pImage) << "loaded once";
    EXPECT_EQ(Lookup("\\pic\\halves.jpg", IMAGE_TYPE_SPRITE), nullptr) << "cached as a bitmap";
}

TEST_F(ImageCache, AMissingFileIsReadOnce)
{
    tq::ScratchDir dir;
    UseFolder(dir);
    EXPECT_EQ(Lookup("\\late.jpg", IMAGE_TYPE_BITMAP16), nullptr);
    tq::WriteWholeFile(dir.File("late.jpg"), tq::ReadWholeFile(std::string(TQ_FIXTURE_DIR) + "\\pic\\halves.jpg"));
    EXPECT_EQ(Lookup("\\late.jpg", IMAGE_TYPE_BITMAP16), nullptr) << "the failure is remembered";

    // Trims on every lookup under memory pressure: after one round unused the entry goes, and the
    // next lookup reads the file.
    m_Cache.SetParams(0, 0);
    m_Memory.SetLow();
    Lookup("\\other.jpg", IMAGE_TYPE_BITMAP16);
    EXPECT_EQ(Lookup("\\late.jpg", IMAGE_TYPE_BITMAP16), nullptr) << "used since the last trim";
    Lookup("\\other.jpg", IMAGE_TYPE_BITMAP16);
    Lookup("\\other.jpg", IMAGE_TYPE_BITMAP16);
    EXPECT_NE(Lookup("\\late.jpg", IMAGE_TYPE_BITMAP16), nullptr);
}

TEST_F(ImageCache, The385thCountedLookupChecksMemory)
{
    // Lookups count only while the cache holds more entries than the threshold (384).
    for (int i = 0; i < 384; ++i)
        ASSERT_NE(m_Cache.Create(("p" + std::to_string(i)).c_str(), 1, 1, IMAGE_TYPE_BITMAP32), 0u);
    for (int i = 0; i < 500; ++i)
        Lookup("p0", IMAGE_TYPE_BITMAP32);
    EXPECT_EQ(m_Memory.Calls(), 0);

    // The 385th entry: this lookup is the first counted, 383 more make 384, the next one checks.
    EXPECT_EQ(Lookup("\\gone.jpg", IMAGE_TYPE_BITMAP16), nullptr);
    for (int i = 0; i < 383; ++i)
        Lookup("p0", IMAGE_TYPE_BITMAP32);
    EXPECT_EQ(m_Memory.Calls(), 0);
    Lookup("p0", IMAGE_TYPE_BITMAP32);
    EXPECT_EQ(m_Memory.Calls(), 1);
    EXPECT_EQ(m_Cache.GetCount(), 385) << "plenty of memory and fewer than 1024 entries free nothing";

    // The count starts again.
    for (int i = 0; i < 384; ++i)
        Lookup("p1", IMAGE_TYPE_BITMAP32);
    EXPECT_EQ(m_Memory.Calls(), 1);
    Lookup("p1", IMAGE_TYPE_BITMAP32);
    EXPECT_EQ(m_Memory.Calls(), 2);
    EXPECT_EQ(m_Cache.GetCount(), 385);
}

TEST_F(ImageCache, TrimsFreeWhatWentUnusedAndKeepPinnedImages)
{
    // A missing picture and a sprite beside never-used images made by Create; every lookup trims.
    const struct
    {
        const char* what;
        int pinned;
        bool low;
        int left;
    } cases[] = {{"low memory", 1, true, 2}, {"1024 entries", 1022, false, 1023}, {"1023 entries", 1021, false, 1023}};
    for (const auto& c : cases)
    {
        KImageCache2 cache;
        cache.SetParams(0, 0);
        if (c.low)
            m_Memory.SetLow();
        else
            m_Memory.SetPlenty();
        for (int i = 0; i < c.pinned; ++i)
            ASSERT_NE(cache.Create(("p" + std::to_string(i)).c_str(), 1, 1, IMAGE_TYPE_BITMAP16), 0u);
        std::uint32_t uId = 0;
        int nIndex = -1;
        cache.FindOrLoad("\\gone.jpg", uId, nIndex, 0, IMAGE_TYPE_BITMAP16);
        uId = 0;
        const void* pSprite = cache.FindOrLoad("\\spr\\whole.spr", uId, nIndex, 0, IMAGE_TYPE_SPRITE);
        ASSERT_NE(pSprite, nullptr) << c.what;
        // Two more rounds: the first clears every mark, the second drops what went unused.
        for (int round = 0; round < 2; ++round)
            EXPECT_EQ(cache.FindOrLoad("\\spr\\whole.spr", uId, nIndex, 0, IMAGE_TYPE_SPRITE), pSprite) << c.what;
        EXPECT_EQ(cache.GetCount(), c.left) << c.what;
        for (int i : {0, c.pinned - 1})
        {
            std::uint32_t uPinned = 0;
            int nAt = -1;
            EXPECT_NE(cache.Find(("p" + std::to_string(i)).c_str(), uPinned, nAt), nullptr) << c.what << ": p" << i;
        }
    }
}

TEST_F(ImageCache, RemoveAndClear)
{
    ASSERT_NE(m_Cache.Create("a", 2, 2, IMAGE_TYPE_BITMAP16), 0u);
    ASSERT_NE(m_Cache.Create("b", 2, 2, IMAGE_TYPE_BITMAP32), 0u);
    ASSERT_NE(Lookup("\\spr\\split.spr", IMAGE_TYPE_SPRITE, 2), nullptr);
    m_Cache.Remove("A");
    m_Cache.Remove("nothing");
    EXPECT_EQ(Created("a"), nullptr);
    EXPECT_NE(Created("b"), nullptr);
    EXPECT_EQ(m_Cache.GetCount(), 2);
    m_Cache.Clear();
    EXPECT_EQ(m_Cache.GetCount(), 0);
    EXPECT_EQ(Created("b"), nullptr);
    m_Cache.Grow();
    EXPECT_NE(m_Cache.Create("b", 2, 2, IMAGE_TYPE_BITMAP32), 0u);
}

TEST_F(ImageCache, AScrambledPaletteOfASpriteFileIsRestored)
{
    // On a 32-bit display the palette stays 24-bit.
    m_Display.SetPixelFormat(32, 0xFFFFFF);
    tq::ScratchDir dir;
    UseFolder(dir);
    SprShape shape = SampleShape();
    shape.colours = {0x102030, 0x405060, 0x708090};
    const std::string plain = MakeSpr(shape);
    std::string scrambled = plain;
    scrambled[26] = 0x5A;
    g_ScrambleSpritePalette(reinterpret_cast<unsigned char*>(&scrambled[32]), 9, 0x5A);
    ASSERT_NE(scrambled.substr(32, 9), plain.substr(32, 9));
    tq::WriteWholeFile(dir.File("plain.spr"), plain);
    tq::WriteWholeFile(dir.File("scrambled.spr"), scrambled);
    for (const char* name : {"\\plain.spr", "\\scrambled.spr"})
    {
        const unsigned char* pHeader = static_cast<const unsigned char*>(Lookup(name, IMAGE_TYPE_SPRITE));
        ASSERT_NE(pHeader, nullptr) << name;
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pHeader) + 32, 9),
                  std::string("\x10\x20\x30\x40\x50\x60\x70\x80\x90", 9))
            << name;
    }
}
}
