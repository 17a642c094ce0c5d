/*
 * Drives KTextureCache through fetches, frames, device loss and statistics, with the time and the
 * memory size supplied by the tests. Entries are looked up by name and kept for a while even when
 * their file could not be loaded. Tests move the fake clock and then run BeginFrame and EndFrame,
 * after which idle entries or frame textures may be gone. Memory figures and the trace variable
 * have to be set before a cache is made. The plain fixture covers entries and their lifetime, the
 * trace fixture the statistics file, and the device fixture images and frame textures.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "FakeClock.h"
#include "FakeMemoryStatus.h"
#include "KTextureCache.h"
#include "TestSupport.h"
#include "TextureClock.h"
#include "TextureFixtures.h"
#include "TextureResBmp.h"
#include "TextureResSpr.h"
#include "iRepresentShell.h"

namespace
{
// Wide type, so that products such as 512 * kMiB are computed in 64 bits.
const std::uint64_t kMiB = 1 << 20;

// The clocks stand still unless a test moves them; the machine has 512 MiB unless a test says
// otherwise, which a cache reads when it is made.
class CacheClocks
{
protected:
    // A base class is constructed before the test body runs, so a cache made there already sees
    // these figures.
    CacheClocks() { m_Memory.Set(256 * kMiB, 512 * kMiB); }

    // The start value shows up in the statistics: the first line, 5 s later, carries tick 105000.
    tq::FakeClock<&g_pfnTextureTickCount> m_Clock{100000};
    tq::FakeClock<&g_pfnTextureMicroseconds> m_Counter{1};
    tq::FakeMemoryStatus<&g_pfnTextureCacheMemoryStatus> m_Memory;
};

// A fetch without a kept id or position.
TextureRes* Fetch(KTextureCache& cache, const char* pszName, int nKind, int nFrame = 0, bool bDraw = false)
{
    // Id 0 and position -1 stand for nothing known, so the entry has to be found by name. What the
    // cache writes back is lost with these locals.
    std::uint32_t uId = 0;
    int nHint = -1;
    return cache.Fetch(pszName, uId, nHint, nFrame, nKind, bDraw);
}

class TextureCache : public texture::Folder, protected CacheClocks
{
protected:
    // A frame of the cache in which nothing is fetched, ms after the last.
    void IdleFrame(KTextureCache& cache, unsigned ms)
    {
        // Time moves before the frame begins, so the whole step counts as idle time when the frame
        // ends.
        m_Clock.Advance(ms);
        cache.BeginFrame();
        cache.EndFrame(1);
    }
};

TEST_F(TextureCache, AMissingFileIsTriedOnceWhileItsEntryLives)
{
    KTextureCache cache;
    EXPECT_EQ(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE), nullptr);
    // The failed load still takes up an entry, which is how the next fetch knows not to try the
    // file again.
    EXPECT_EQ(cache.GetCount(), 1);
    WriteSprite("a.spr", texture::ClearSprite(4, 4));
    EXPECT_EQ(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE), nullptr) << "the failure is remembered";
    // An empty name gives no entry, unlike a missing file.
    EXPECT_EQ(Fetch(cache, "", TEXTURE_RES_SPRITE), nullptr);
    EXPECT_EQ(cache.GetCount(), 1);
    // One millisecond over the limit; with exactly 24000 the entry would stay.
    IdleFrame(cache, 24001);
    EXPECT_EQ(cache.GetCount(), 0) << "dropped after 24 s without a fetch";
    EXPECT_NE(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE), nullptr);
}

TEST_F(TextureCache, ASpriteFetchedAsABitmapIsReplacedAndTheSpriteReused)
{
    KTextureCache cache;
    WriteSprite("a.spr", texture::ClearSprite(4, 4));
    EXPECT_EQ(Fetch(cache, "\\a.spr", TEXTURE_RES_BITMAP), nullptr) << "no JPEG picture";
    TextureRes* pSprite = Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE);
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->GetKind(), TEXTURE_RES_SPRITE);
    // With the file gone a second load would fail, so getting the same pointer proves that the
    // loaded sprite is reused.
    DeleteFileA(Path("a.spr").c_str());
    EXPECT_EQ(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE), pSprite) << "not loaded again";
    EXPECT_EQ(Fetch(cache, "\\a.spr", TEXTURE_RES_BITMAP), nullptr);
    EXPECT_EQ(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE), pSprite) << "a failed switch leaves the entry as it was";
    EXPECT_EQ(cache.GetCount(), 1);
}

TEST_F(TextureCache, ThePositionHintAndTheIdComeBack)
{
    KTextureCache cache;
    const char* names[] = {"\\a.spr", "\\b.spr", "\\c.spr", "\\d.spr"};
    // No file is written in this test: entries of failed loads get a position and an id as well.
    for (const char* name : names)
        Fetch(cache, name, TEXTURE_RES_SPRITE);
    for (const char* name : names)
    {
        std::uint32_t uId = 0;
        // Out of range for four entries. The cache must not index with it but find the entry by
        // name and write back its real position.
        int nHint = 77;
        cache.Fetch(name, uId, nHint, 0, TEXTURE_RES_SPRITE, false);
        EXPECT_NE(uId, 0u) << name;
        ASSERT_GE(nHint, 0) << name;
        ASSERT_LT(nHint, 4) << name;
        int nAgain = nHint;
        std::uint32_t uSame = uId;
        // Now both values are right, and the position must come back unchanged.
        cache.Fetch(name, uSame, nAgain, 0, TEXTURE_RES_SPRITE, false);
        EXPECT_EQ(nAgain, nHint) << name;
    }
    EXPECT_EQ(cache.GetCount(), 4);
}

TEST_F(TextureCache, APassDropsAtMostItsShareOfIdleEntries)
{
    // Each bound belongs to the smaller share: exactly 128 MiB still gives 16 entries per pass,
    // and one byte more gives 32.
    const struct
    {
        std::uint64_t memory;
        int perPass;
    } cases[] = {{128 * kMiB, 16}, {128 * kMiB + 1, 32}, {256 * kMiB, 32}, {256 * kMiB + 1, 64}, {512 * kMiB, 64}};
    for (const auto& c : cases)
    {
        // Set before the cache is constructed, because later changes would not alter its share.
        m_Memory.Set(c.memory / 2, c.memory);
        KTextureCache cache;
        // One entry more than a pass may drop, so that exactly one is left over for the next pass.
        for (int i = 0; i <= c.perPass; ++i)
            Fetch(cache, ("\\missing" + std::to_string(i) + ".spr").c_str(), TEXTURE_RES_SPRITE);
        // This pass finds nothing old enough, but it starts the 250 ms wait that the next two
        // steps measure.
        IdleFrame(cache, 24000);
        EXPECT_EQ(cache.GetCount(), c.perPass + 1) << "24 s is not yet more than 24 s";
        IdleFrame(cache, 249);
        EXPECT_EQ(cache.GetCount(), c.perPass + 1) << "a pass at most every 250 ms";
        IdleFrame(cache, 1);
        EXPECT_EQ(cache.GetCount(), 1) << c.memory;
        IdleFrame(cache, 250);
        EXPECT_EQ(cache.GetCount(), 0) << c.memory;
    }
}

TEST_F(TextureCache, FiguresAsText)
{
    KTextureCache cache;
    Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE);
    char szText[80] = "untouched";
    cache.CacheMemUsed(szText, sizeof(szText));
    // The missing sprite counts in TextureNumber although it uses no memory: the figure is the
    // number of entries.
    EXPECT_STREQ(szText, "CacheMemUsed: 0M\n MemDrawingUsed: 0M\n TextureNumber: 1\n");
    char szShort[20] = "untouched";
    // The text needs 55 characters and a terminator. A buffer that is too small is left as it was
    // and does not get a truncated text.
    cache.CacheMemUsed(szShort, sizeof(szShort));
    EXPECT_STREQ(szShort, "untouched");
}

// The statistics file of the current folder, in lines.
std::vector<std::string> CsvLines()
{
    std::vector<std::string> lines;
    std::istringstream in(tq::ReadWholeFile("texture-cache-v2.csv"));
    for (std::string line; std::getline(in, line);)
        lines.push_back(line.substr(0, line.find('\r')));
    return lines;
}

const char kHeader[] = "pid,tick,render_fps,texture_MB,hot_MB,idle_MB,raw_MB,generated_MB,resident_frames,"
                       "evicted_frames,evicted_MB,scene3D,atlas_pages,atlas_MB";

// TQ_TEXTURE_CACHE_TRACE as a test sets it, put back at the end; a cache reads it when it is made.
class TraceVariable
{
public:
    TraceVariable()
    {
        // The pointer belongs to the C runtime and may become invalid once the variable is
        // changed, so the value is copied.
        const char* pszOld = std::getenv(kVariable);
        m_bHadValue = pszOld != nullptr;
        m_Old = pszOld ? pszOld : "";
    }
    ~TraceVariable() { Set(m_bHadValue ? m_Old.c_str() : ""); }
    // The variable is shared by the whole process; a copy would put the old value back a second
    // time, possibly in the middle of a test.
    TraceVariable(const TraceVariable&) = delete;
    TraceVariable& operator=(const TraceVariable&) = delete;

    // "" removes it.
    void Set(const char* pszValue) { _putenv_s(kVariable, pszValue); }

private:
    static constexpr const char* kVariable = "TQ_TEXTURE_CACHE_TRACE";
    bool m_bHadValue = false;
    std::string m_Old;
};

class TextureCacheTrace : public TextureCache
{
protected:
    void SetTrace(const char* pszValue) { m_Trace.Set(pszValue); }

    // A member, so the old value is saved before the test body and put back after it, even when an
    // ASSERT leaves the test early.
    TraceVariable m_Trace;
};

TEST_F(TextureCacheTrace, ALineAtMostEveryFiveSecondsAndTheHeaderIntoAnEmptyFile)
{
    SetTrace("1");
    KTextureCache cache;
    IdleFrame(cache, 4999);
    EXPECT_TRUE(CsvLines().empty()) << "5 s after the cache was made at the earliest";
    IdleFrame(cache, 1);
    // Nine seconds in steps of one: a line is due at 110000 and the next only at 115000, so the
    // clock stops at 114000 with a single new line.
    for (int i = 0; i < 9; ++i)
        IdleFrame(cache, 1000);
    const std::vector<std::string> lines = CsvLines();
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], kHeader);
    const std::string pid = std::to_string(GetCurrentProcessId());
    // Two frames in the 5 s since the cache was made give 0.40 a second; the next line has five
    // frames in 5 s, 1.00.
    EXPECT_EQ(lines[1], pid + ",105000,0.40,0.00,0.00,0.00,0.00,0.00,0,0,0.00,1,0,0.00");
    EXPECT_EQ(lines[2], pid + ",110000,1.00,0.00,0.00,0.00,0.00,0.00,0,0,0.00,1,0,0.00");

    // A file with lines already gets no second header.
    KTextureCache again;
    // The interval runs from the making of this cache at 114000, not from the last line in the
    // file, so its line is due at 119000.
    IdleFrame(again, 5000);
    const std::vector<std::string> more = CsvLines();
    ASSERT_EQ(more.size(), 4u);
    EXPECT_EQ(more[3].substr(0, pid.size() + 8), pid + ",119000,");
}

TEST_F(TextureCacheTrace, OnlyTheValueOneWritesTheFile)
{
    // The value is compared as a whole: neither a longer number that starts with 1 nor a leading
    // space switches the trace on.
    for (const char* value : {"11", "0", " 1", ""})
    {
        SetTrace(value);
        KTextureCache cache;
        // 18 s in all, far beyond the 5 s after which a line would be written.
        for (int i = 0; i < 3; ++i)
            IdleFrame(cache, 6000);
        EXPECT_FALSE(Exists("texture-cache-v2.csv")) << "TQ_TEXTURE_CACHE_TRACE=" << value;
    }
}

// Not derived from TextureCache, so there is no IdleFrame here and tests write their frames out.
class TextureCacheDevice : public texture::DeviceFolder, protected CacheClocks
{
};

TEST_F(TextureCacheDevice, ACreatedImageIsNeverDropped)
{
    KTextureCache cache;
    // Each of the three calls has one unacceptable argument: the empty name, the 2 at the end, the
    // width of 2048.
    EXPECT_EQ(cache.CreateImage("", 8, 8, 0), 0u);
    EXPECT_EQ(cache.CreateImage("ground", 8, 8, 2), 0u);
    EXPECT_EQ(cache.CreateImage("ground", 2048, 8, 0), 0u);
    EXPECT_EQ(cache.GetCount(), 0) << "a failed creation leaves no entry";
    const std::uint32_t uId = cache.CreateImage("ground", 30, 20, 0);
    ASSERT_NE(uId, 0u);
    EXPECT_EQ(cache.CreateImage("ground", 30, 20, 0), 0u) << "the name is taken";
    TextureRes* pImage = Fetch(cache, "ground", TEXTURE_RES_BITMAP);
    ASSERT_NE(pImage, nullptr);
    // The refused fetch must not replace the entry either; the same pointer is expected again
    // after the loop.
    EXPECT_EQ(Fetch(cache, "ground", TEXTURE_RES_SPRITE), nullptr) << "a created image is no sprite";
    // 150 s without a fetch, when an entry loaded from a file goes after 24 s.
    for (int i = 0; i < 5; ++i)
    {
        m_Clock.Advance(30000);
        cache.BeginFrame();
        cache.EndFrame(0);
    }
    EXPECT_EQ(Fetch(cache, "ground", TEXTURE_RES_BITMAP), pImage);
    KImageInfo info = {};
    ASSERT_TRUE(cache.GetImageInfo("ground", &info, TEXTURE_RES_BITMAP));
    EXPECT_EQ(info.frameCount, 1);
    EXPECT_EQ(info.width, 30);
    EXPECT_EQ(info.height, 20);
    EXPECT_EQ(info.directionCount, 1);
    // The last pixel of a 30 x 20 image is 29,19; x 30 lies outside and reads as transparent, 0.
    EXPECT_EQ(cache.GetPixelAlpha("ground", 0, 29, 19, TEXTURE_RES_BITMAP), 255);
    EXPECT_EQ(cache.GetPixelAlpha("ground", 0, 30, 19, TEXTURE_RES_BITMAP), 0);
    cache.Remove("ground");
    EXPECT_EQ(cache.GetCount(), 0);
}

TEST_F(TextureCacheDevice, LostAndResetPassesReachTheImages)
{
    KTextureCache cache;
    ASSERT_NE(cache.CreateImage("a", 4, 4, 0), 0u);
    TextureResBmp* pImage = static_cast<TextureResBmp*>(Fetch(cache, "a", TEXTURE_RES_BITMAP));
    ASSERT_NE(pImage, nullptr);
    // Only the texture goes and comes back. The image object stays in place, so the pointer is
    // good across both calls.
    ASSERT_TRUE(cache.OnLostDevice());
    EXPECT_EQ(pImage->GetTexture(), nullptr);
    ASSERT_TRUE(cache.OnResetDevice());
    EXPECT_NE(pImage->GetTexture(), nullptr);
}

TEST_F(TextureCacheDevice, SpriteQueriesReadFramesWithoutTextures)
{
    SprShape shape = texture::ClearSprite(10, 8);
    shape.centerX = 4;
    shape.directions = 2;
    // Width 3 and height 2 at offset 5,6, hence 6 pixels of runs. The size differs from the 10 x 8
    // of the sprite, so a mix-up of the two would show.
    shape.frames.push_back({3, 2, 5, 6, texture::ClearRuns(6)});
    PackSprites({{"\\spr\\a.spr", shape}});
    KTextureCache cache;
    KImageInfo info = {};
    ASSERT_TRUE(cache.GetImageInfo("\\spr\\a.spr", &info, TEXTURE_RES_SPRITE));
    EXPECT_EQ(info.frameCount, 2);
    EXPECT_EQ(info.width, 10);
    EXPECT_EQ(info.centreX, 4);
    EXPECT_EQ(info.directionCount, 2);
    int offset[2] = {}, size[2] = {};
    ASSERT_TRUE(cache.GetFrameInfo("\\spr\\a.spr", 1, offset, size, TEXTURE_RES_SPRITE));
    EXPECT_EQ(offset[0], 5);
    EXPECT_EQ(offset[1], 6);
    EXPECT_EQ(size[0], 3);
    EXPECT_EQ(size[1], 2);
    // Two frames are numbered 0 and 1, so 2 is the first one refused.
    EXPECT_FALSE(cache.GetFrameInfo("\\spr\\a.spr", 2, offset, size, TEXTURE_RES_SPRITE));
    // Fetched without drawing: the frame data is there, but no texture pieces have been made and
    // no memory is counted.
    const TextureResSpr* pSprite = static_cast<const TextureResSpr*>(Fetch(cache, "\\spr\\a.spr", TEXTURE_RES_SPRITE));
    ASSERT_NE(pSprite, nullptr);
    EXPECT_EQ(pSprite->GetFrame(1)->pieceCount, 0);
    EXPECT_EQ(pSprite->GetMemory(), 0u);
}

TEST_F(TextureCacheDevice, AFrameDrawnEveryFrameKeepsItsTextures)
{
    SprShape shape = texture::ClearSprite(8, 8);
    shape.frames.push_back(shape.frames[0]);
    WriteSprite("a.spr", shape);
    KTextureCache cache;
    cache.BeginFrame();
    const TextureResSpr* pSprite = static_cast<const TextureResSpr*>(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE, 1, true));
    ASSERT_NE(pSprite, nullptr);
    cache.EndFrame(1);
    for (int i = 0; i < 4; ++i)
    {
        // From the second round on a full minute lies between two fetches, and still the entry has
        // to be there when BeginFrame returns.
        m_Clock.Advance(30000);
        cache.BeginFrame();
        ASSERT_EQ(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE, 0, true), pSprite);
        // The whole frame passes here: the draw was in this frame, however long ago by the clock.
        m_Clock.Advance(30000);
        cache.EndFrame(1);
        EXPECT_EQ(pSprite->GetFrame(0)->pieceCount, 1) << "frame " << i;
    }
    EXPECT_EQ(pSprite->GetFrame(1)->pieceCount, 0) << "frame 1, drawn once, went idle";
    EXPECT_EQ(cache.GetCount(), 1);
}

// 1024 x 1024 frames take 4 MiB of texture each: with 512 MiB of memory the budget is 48 MiB, and
// above it frames go idle after 2 s instead of 10 s. A pass frees at most 8 MiB.
TEST_F(TextureCacheDevice, FramesGoIdleSoonerAboveTheBudget)
{
    // 12 frames are exactly 48 MiB, which is not above the budget; 13 are 52 MiB and are.
    for (int frames : {12, 13})
    {
        SprShape shape = texture::ClearSprite(1024, 1024);
        shape.frames.assign(frames, shape.frames[0]);
        WriteSprite("big.spr", shape);
        KTextureCache cache;
        cache.BeginFrame();
        const TextureResSpr* pSprite = nullptr;
        for (int f = 0; f < frames; ++f)
            ASSERT_NE(pSprite = static_cast<const TextureResSpr*>(Fetch(cache, "\\big.spr", TEXTURE_RES_SPRITE, f, true)),
                      nullptr);
        cache.EndFrame(1);
        ASSERT_EQ(pSprite->GetMemory(), frames * 4 * kMiB);
        // Idle for exactly 2 s is enough. With 13 frames the pass frees two of them, 8 MiB, and 11
        // stay; with 12 frames none goes.
        m_Clock.Advance(2000);
        cache.BeginFrame();
        cache.EndFrame(1);
        EXPECT_EQ(pSprite->GetMemory(), (frames == 13 ? 11 : 12) * 4 * kMiB) << frames << " frames";
        // Now 10 s have passed since the draws, so the longer limit is reached in both cases and
        // another two frames go: 11 to 9 and 12 to 10. The sprite entry itself lives for 24 s, so
        // pSprite is still valid.
        m_Clock.Advance(8000);
        cache.BeginFrame();
        cache.EndFrame(1);
        EXPECT_EQ(pSprite->GetMemory(), (frames == 13 ? 9 : 10) * 4 * kMiB) << frames << " frames, after 10 s";
    }
}

TEST_F(TextureCacheDevice, TheStatisticsLineCountsTexturesFramesAndPages)
{
    // Declared before the cache and set before it is made, since the cache reads the variable only
    // then.
    TraceVariable trace;
    trace.Set("1");
    SprShape shape = texture::ClearSprite(1024, 1024);
    shape.frames.push_back({16, 16, 0, 0, texture::ClearRuns(256)});
    WriteSprite("a.spr", shape);
    KTextureCache cache;
    ASSERT_NE(cache.CreateImage("ground", 1024, 512, 0), 0u);   // 1 MiB of 16-bit texels
    cache.BeginFrame();
    ASSERT_NE(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE, 1, true), nullptr);   // a cell of an atlas page
    cache.EndFrame(1);
    // Brings the first statistics line due in this frame and makes the atlas draw 5 s old, too old
    // to count as hot but too young to be freed.
    m_Clock.Advance(5000);
    cache.BeginFrame();
    ASSERT_NE(Fetch(cache, "\\a.spr", TEXTURE_RES_SPRITE, 0, true), nullptr);   // 4 MiB, drawn just now
    cache.EndFrame(1);
    const std::vector<std::string> lines = CsvLines();
    ASSERT_EQ(lines.size(), 2u);
    // 5 MiB of textures, 4 of them hot; the loose sprite's runs (8228 bytes); two frames with textures.
    EXPECT_EQ(lines[1], std::to_string(GetCurrentProcessId()) + ",105000,0.40,5.00,4.00,0.00,0.01,1.00,2,0,0.00,1,1,1.00");
    char szText[120] = {};
    cache.CacheMemUsed(szText, sizeof(szText));
    // The figures are whole MiB and match the texture and hot columns of the line. The 2 counts
    // entries, the image and the sprite, not the atlas page.
    EXPECT_STREQ(szText, "CacheMemUsed: 5M\n MemDrawingUsed: 4M\n TextureNumber: 2\n");
}
}
