/*
 * Drives the software renderer through the iRepresentShell interface and needs no window. Each
 * test gets a fresh shell from its fixture or its own local, so fonts and images loaded in one
 * cannot reach the next. Text is judged by line counts and cursor hits rather than pixels, while
 * the image tests make bitmaps in memory, draw or clear them through the shell and read the locked
 * pixels. The last test covers fixed answers and the one piece of global state, the inline-picture
 * sink.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "ColourFunctions.h"
#include "GameFolder.h"
#include "KRepresentShell2.h"
#include "KTextCursor.h"
#include "RecordingInlinePicSink.h"
#include "ScratchGameFolder.h"
#include "SprImage.h"
#include "TestSupport.h"
#include "iRepresentShell.h"

// The software renderer without a display: fonts, texts, image questions and images in memory.
namespace
{
// Owns one renderer from construction to destruction and gives it back through Release, not
// delete. Pass it by reference, as Lines does, because the destructor releases the pointer it
// holds.
class Shell
{
public:
    Shell() : m_pShell(Prax_CreateRepresentShell2()) {}
    ~Shell() { m_pShell->Release(); }
    // Const, yet it hands out a pointer to a non-const shell, so Lines can draw through a const
    // reference.
    iRepresentShell* operator->() const { return m_pShell; }

private:
    iRepresentShell* m_pShell;
};

// Starts from a zeroed record, so x and y are 0. TEXT_Z_SCREEN in z makes the position a screen
// point; the world position test replaces it with a real height.
KTextOutParam ScreenText()
{
    KTextOutParam param = {};
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = 10;
    param.colour = 0xFFFFFFFF;
    return param;
}

// The lines the renderer lays a one-line text out in under that font id, 0 without the font.
int Lines(const Shell& shell, int fontId)
{
    // A fresh record for each call, so nothing written to it by the renderer can carry over into
    // the next count.
    KTextOutParam param = ScreenText();
    return shell->DrawEncodedText(fontId, &param, "ab", 2, 0);
}

class RepresentShell2Fonts : public tq::GeneratedGameFolder
{
protected:
    Shell m_Shell;
};

TEST_F(RepresentShell2Fonts, SlotsLoadShareAndUnload)
{
    EXPECT_FALSE(m_Shell->LoadFont(nullptr, 1, 12));
    // Font id 0 is refused, although the same path loads under other ids.
    EXPECT_FALSE(m_Shell->LoadFont("\\font\\12.asf", 1, 0));
    // A name of the form "#14" asks to share the font held by id 14, and nothing is loaded under
    // that id yet.
    EXPECT_FALSE(m_Shell->LoadFont("#14", 1, 12));
    ASSERT_TRUE(m_Shell->LoadFont("\\font\\14.asf", 1, 14));
    // Succeeds now that id 14 has a font: id 12 shares it without naming a file.
    ASSERT_TRUE(m_Shell->LoadFont("#14", 1, 12));
    EXPECT_EQ(Lines(m_Shell, 12), 1);
    // The shared font stays while another id holds it.
    m_Shell->UnloadFont(14);
    EXPECT_EQ(Lines(m_Shell, 14), 0);
    EXPECT_EQ(Lines(m_Shell, 12), 1);
    KTextOutParam param = ScreenText();
    // Without a font or a record the answer is -1, since 0 is a valid text position; drawing
    // answers 0 lines instead.
    EXPECT_EQ(m_Shell->LocateEncodedText(0, 0, 14, &param, "ab", 2, 0), -1);
    EXPECT_EQ(m_Shell->LocateEncodedText(0, 0, 12, nullptr, "ab", 2, 0), -1);
    EXPECT_EQ(m_Shell->DrawEncodedText(12, nullptr, "ab", 2, 0), 0);
    // A failed load under an id leaves it without a font.
    EXPECT_FALSE(m_Shell->LoadFont("\\font\\missing.asf", 1, 12));
    // Id 12 had a working font until the failed load, so the old one is not kept as a fallback.
    EXPECT_EQ(Lines(m_Shell, 12), 0);
}

TEST_F(RepresentShell2Fonts, EightFontsAtMost)
{
    ASSERT_TRUE(m_Shell->LoadFont("\\font\\12.asf", 1, 1));
    // Sharing through "#1" still uses up a slot for each id. Ids 1 to 8 fill the table, which
    // makes id 9 the first to be refused.
    for (int id = 2; id <= REPRESENT_MAX_FONTS; ++id)
        ASSERT_TRUE(m_Shell->LoadFont("#1", 1, id)) << id;
    EXPECT_FALSE(m_Shell->LoadFont("\\font\\12.asf", 1, 9));
    EXPECT_EQ(Lines(m_Shell, 9), 0);
    // An id already loaded is loaded again in its own slot.
    EXPECT_TRUE(m_Shell->LoadFont("\\font\\16.asf", 1, 3));
    EXPECT_EQ(Lines(m_Shell, 3), 1);
    // Giving up id 5 is enough to let id 9 in: the limit is on ids in use, not on the value of the
    // id.
    m_Shell->UnloadFont(5);
    EXPECT_TRUE(m_Shell->LoadFont("\\font\\12.asf", 1, 9));
}

TEST_F(RepresentShell2Fonts, TextAtAWorldPositionKeepsItsPlaceEveryTime)
{
    ASSERT_TRUE(m_Shell->LoadFont("\\font\\12.asf", 1, 12));
    m_Shell->SetViewSize(800, 600);
    m_Shell->SetCamera(1000, 2000, 0);
    // World (1000, 2000, 0) is the centre of the view, (400, 300).
    KTextOutParam param = ScreenText();
    param.x = 1000;
    param.y = 2000;
    param.z = 0;
    // The second round catches a conversion written back into the record: had the first draw left
    // (400, 300) there, the next would take it for a world point and the text would move.
    for (int round = 0; round < 2; ++round)
    {
        EXPECT_EQ(m_Shell->DrawEncodedText(12, &param, "abcd", 4, 0), 1);
        EXPECT_EQ(param.x, 1000);
        EXPECT_EQ(param.y, 2000);
        // One pixel left of the text's start at 400 still answers 0 and not -1; 13 pixels to the
        // right of it gives position 2.
        EXPECT_EQ(m_Shell->LocateEncodedText(399, 301, 12, &param, "abcd", 4, 0), 0) << round;
        EXPECT_EQ(m_Shell->LocateEncodedText(413, 301, 12, &param, "abcd", 4, 0), 2) << round;
    }
}

// Sprites of the kit's sample shape and images made in memory.
class RepresentShell2Images : public tq::ScratchGameFolder
{
protected:
    void SetUp() override
    {
        // The base has to set up the folder before the sprite can be written into it. The shell
        // already exists by then, as a member constructed before SetUp runs.
        ScratchGameFolder::SetUp();
        Write("spr\\a.spr", MakeSpr(SampleShape()));
    }
    Shell m_Shell;
};

TEST_F(RepresentShell2Images, PixelAlphaOfSpritesAndBitmaps)
{
    const char* sprite = "\\spr\\a.spr";
    const struct
    {
        // The point counts from the corner of the whole sprite, so the frame's offset is taken off
        // first: (0, 2) in frame 0 is the frame's pixel (0, 1).
        int frame, x, y, alpha;
    } cases[] = {
        {0, 1, 1, 255},   // frame 0 lies at (0, 1): its pixel (1, 0)
        {0, 0, 2, 128},   // a run of alpha 128
        {0, 0, 1, 0},     // a transparent run
        {0, 2, 2, 0},
        {0, 4, 1, 0},     // one pixel past the frame
        {0, 0, 3, 0},
        {0, -1, 1, 0},
        {1, 1, 0, 255},   // frame 1 lies at (1, 0)
        {1, 0, 0, 0},
        {2, 1, 1, 0},     // no such frame
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_Shell->GetImagePixelAlpha(sprite, c.frame, c.x, c.y, IMAGE_TYPE_SPRITE), c.alpha)
            << c.frame << " at " << c.x << "," << c.y;
    ASSERT_NE(m_Shell->CreateImage("bmp", 4, 3, IMAGE_TYPE_BITMAP16), 0u);
    // A 16-bit image answers 255 anywhere inside it, even when just made. (3, 2) is the last pixel
    // of 4 x 3 and (4, 2) is one past the row.
    EXPECT_EQ(m_Shell->GetImagePixelAlpha("bmp", 0, 3, 2, IMAGE_TYPE_BITMAP16), 255);
    EXPECT_EQ(m_Shell->GetImagePixelAlpha("bmp", 0, 4, 2, IMAGE_TYPE_BITMAP16), 0);
    ASSERT_NE(m_Shell->CreateImage("wide", 4, 3, IMAGE_TYPE_BITMAP32), 0u);
    // A 32-bit image answers 0 for a point inside it when nothing has been drawn there yet.
    EXPECT_EQ(m_Shell->GetImagePixelAlpha("wide", 0, 1, 1, IMAGE_TYPE_BITMAP32), 0);
    EXPECT_EQ(m_Shell->GetImagePixelAlpha("\\spr\\missing.spr", 0, 1, 1, IMAGE_TYPE_SPRITE), 0);
}

TEST_F(RepresentShell2Images, InformationOfSpritesAndBitmaps)
{
    KImageInfo info = {};
    ASSERT_TRUE(m_Shell->GetImageInfo("\\spr\\a.spr", &info, IMAGE_TYPE_SPRITE));
    EXPECT_EQ(info.frameCount, 2);
    EXPECT_EQ(info.interval, 5);
    // The size is that of the whole sprite, 4 x 3; frame 1 alone is smaller, as the frame question
    // below shows.
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 3);
    EXPECT_EQ(info.centreX, 1);
    EXPECT_EQ(info.centreY, 2);
    EXPECT_EQ(info.directionCount, 2);
    // Cached as a sprite, it is no bitmap.
    EXPECT_FALSE(m_Shell->GetImageInfo("\\spr\\a.spr", &info, IMAGE_TYPE_BITMAP16));
    EXPECT_FALSE(m_Shell->GetImageInfo("\\spr\\missing.spr", &info, IMAGE_TYPE_SPRITE));
    ASSERT_NE(m_Shell->CreateImage("bmp", 6, 5, IMAGE_TYPE_BITMAP16), 0u);
    ASSERT_TRUE(m_Shell->GetImageInfo("bmp", &info, IMAGE_TYPE_BITMAP16));
    EXPECT_EQ(info.frameCount, 1);
    EXPECT_EQ(info.width, 6);
    EXPECT_EQ(info.height, 5);
    EXPECT_EQ(info.directionCount, 1);

    // Starting at -1, which no check expects, shows that the values are really written.
    int offset[2] = {-1, -1}, size[2] = {-1, -1};
    ASSERT_TRUE(m_Shell->GetImageFrameInfo("\\spr\\a.spr", 1, offset, size, IMAGE_TYPE_SPRITE));
    EXPECT_EQ(offset[0], 1);
    EXPECT_EQ(offset[1], 0);
    EXPECT_EQ(size[0], 3);
    EXPECT_EQ(size[1], 2);
    // A null output is skipped and the other one is still filled, here with frame 0's width.
    EXPECT_TRUE(m_Shell->GetImageFrameInfo("\\spr\\a.spr", 0, nullptr, size, IMAGE_TYPE_SPRITE));
    EXPECT_EQ(size[0], 4);
    EXPECT_FALSE(m_Shell->GetImageFrameInfo("\\spr\\a.spr", 2, offset, size, IMAGE_TYPE_SPRITE));
    ASSERT_TRUE(m_Shell->GetImageFrameInfo("bmp", 0, offset, size, IMAGE_TYPE_BITMAP16));
    EXPECT_EQ(offset[0], 0);
    EXPECT_EQ(size[0], 6);
    EXPECT_EQ(size[1], 5);
    // With both outputs null there is nothing to fill, and the answer is true even for a name that
    // was never created.
    EXPECT_TRUE(m_Shell->GetImageFrameInfo("anything", 0, nullptr, nullptr, IMAGE_TYPE_BITMAP32));
}

TEST_F(RepresentShell2Images, ImagesInMemoryLockClearAndTakeSprites)
{
    ASSERT_NE(m_Shell->CreateImage("small", 3, 2, IMAGE_TYPE_BITMAP16), 0u);
    ASSERT_NE(m_Shell->CreateImage("wide", 8, 4, IMAGE_TYPE_BITMAP32), 0u);
    // The name is taken, so the second creation answers 0; the first image stays and is used
    // below.
    EXPECT_EQ(m_Shell->CreateImage("wide", 8, 4, IMAGE_TYPE_BITMAP32), 0u);
    KImageLockInfo info = {};
    auto* small = static_cast<std::uint16_t*>(m_Shell->LockImage("small", &info, IMAGE_TYPE_BITMAP16));
    ASSERT_NE(small, nullptr);
    EXPECT_EQ(info.width, 3);
    // The pitch is in bytes: 3 pixels of 2 bytes make 6, with no padding. The 32-bit image below
    // has 8 x 4 = 32.
    EXPECT_EQ(info.pitch, 6);
    EXPECT_EQ(info.format, g_RGB == &g_RGB555 ? 1 : 2);
    auto* wide = static_cast<std::uint32_t*>(m_Shell->LockImage("wide", &info, IMAGE_TYPE_BITMAP32));
    ASSERT_NE(wide, nullptr);
    EXPECT_EQ(info.pitch, 32);
    // Sprites cannot be locked, nor can an image be locked under a type other than its own.
    EXPECT_EQ(m_Shell->LockImage("\\spr\\a.spr", &info, IMAGE_TYPE_SPRITE), nullptr);
    EXPECT_EQ(m_Shell->LockImage("small", &info, IMAGE_TYPE_BITMAP32), nullptr);
    m_Shell->ClearImage("small", 0, -1);
    m_Shell->ClearImage("wide", 0, -1);
    // The pointers taken before the clearing still show the image. Index 5 is the last of 3 x 2
    // pixels and 31 the last of 8 x 4, so the clearing reaches the end.
    EXPECT_EQ(small[5], 0);
    EXPECT_EQ(wide[31], 0u);

    // Genre 3 goes into 32-bit images only; a sprite's opaque pixels come out opaque.
    KDrawPicture record = {};
    std::strcpy(record.name, "\\spr\\a.spr");
    record.imageType = IMAGE_TYPE_SPRITE;
    record.renderStyle = RENDER_STYLE_COPY;
    record.colour = 0xFF000000;
    // No place in the cache is known yet. Drawing fills in the hint and the name id, which are
    // checked below.
    record.cacheIndex = -1;
    std::int16_t hint = -1;
    m_Shell->DrawPrimitivesToImage(1, &record, DRAW_GENRE_PICTURE, "small", 0, &hint);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(small[i], 0) << i;
    // The part genre leaves the image alone: pixel (1, 1), which the picture genre makes opaque
    // next, is still 0.
    m_Shell->DrawPrimitivesToImage(1, &record, DRAW_GENRE_PICTURE_PART, "wide", 0, &hint);
    EXPECT_EQ(wide[1 * 8 + 1], 0u);
    m_Shell->DrawPrimitivesToImage(1, &record, DRAW_GENRE_PICTURE, "wide", 0, &hint);
    EXPECT_GE(hint, 0);
    EXPECT_NE(record.nameId, 0u);
    EXPECT_EQ(wide[1 * 8 + 0], 0u);                    // transparent
    EXPECT_EQ(wide[1 * 8 + 1] >> 24, 0xFFu);           // opaque, at the frame's offset (0, 1)
    EXPECT_EQ(wide[0], 0u);
    // Nothing to copy from without a display.
    EXPECT_FALSE(m_Shell->CopyScreenToImage("small", 0, 0, 0, 0, 1, 1));
}

TEST(RepresentShell2, AnswersOfTheSoftwareRenderer)
{
    Shell shell;
    EXPECT_FALSE(shell->IsHardwareDevice());
    EXPECT_FALSE(shell->CheckImagePair("a", "b"));
    EXPECT_FALSE(shell->PrefersCompactImages());
    const std::uint32_t colours[10] = {};
    // Ten colours are offered and 8 is the answer, so a longer list is cut.
    EXPECT_EQ(shell->SetAdjustColorList(colours, 10), 8);
    // The inline-picture sink is the text layout's; only the sink that is set clears it.
    tq::Restore<IInlinePicEngineSink*> keep(g_pInlinePicSink);
    tq::RecordingInlinePicSink sink, other;
    EXPECT_EQ(shell->SetInlinePicSink(&sink), 0);
    EXPECT_EQ(g_pInlinePicSink, &sink);
    EXPECT_EQ(shell->ClearInlinePicSink(&other), 0);
    EXPECT_EQ(g_pInlinePicSink, &sink);
    EXPECT_EQ(shell->ClearInlinePicSink(&sink), 0);
    EXPECT_EQ(g_pInlinePicSink, nullptr);
    // The camera centres on the view size the renderer is given.
    shell->SetViewSize(800, 600);
    shell->SetCamera(1000, 2000, 0);
    // Half of 800 x 600, the centre of the view; ScreenToWorld overwrites both values with the
    // world point.
    int x = 400, y = 300;
    shell->ScreenToWorld(&x, &y, 0);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, 2000);
}
}
