/*
 * Checks what the player sees of an item: amounts with dots between the thousands, the icon with
 * its days left or stack count, and the centred, coloured attribute lines. The paint tests put a
 * recording renderer and a fixed clock into the globals, then read the logged calls by slot: 15
 * for image queries, 20 for pictures, 4 for texts. The summary tests load a description file of
 * their own instead. Image readiness outlives a test, so tests that need different answers must
 * use different image names.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <memory>
#include <string>

#include "Start/CoreGlobals.h"
#include "Start/CoreKeyState.h"
#include "FakeKeyState.h"
#include "GameTime.h"
#include "Item/ItemTextFunctions.h"
#include "Item/KItem.h"
#include "Item/KMagicDesc.h"
#include "Item/MagicAttribName.h"
#include "LooseGameFolder.h"
#include "RecordingRepresentShell.h"
#include "TestSupport.h"
#include "TextBytes.h"

namespace
{
const long long kUnixNow = 1451581200LL + 1000000;   // 1000000 on the item clock

long long FixedClock()
{
    return kUnixNow;
}

// A renderer and a fixed clock for the time of one test.
class ItemPaint : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Days left are counted from the current time, so a fixed clock makes the expected texts
        // the same on each run.
        g_SetCalendarClock(FixedClock);
        g_pRepresent = &m_Represent;
    }
    void TearDown() override
    {
        // The renderer is a member of the fixture and dies with it; a pointer left in the global
        // would dangle in later tests.
        g_pRepresent = nullptr;
        g_SetCalendarClock(nullptr);
    }

    // A 2 x 3 piece with its icon; names are per test, since readiness is kept for the process.
    std::unique_ptr<KItem> Piece(const char* pszImage, int nGenre = item_equip)
    {
        auto pItem = std::make_unique<KItem>();
        pItem->m_nGenre = nGenre;
        pItem->m_nWidth = 2;
        pItem->m_nHeight = 3;
        strcpy(pItem->m_Icon.name, pszImage);
        pItem->m_Icon.imageType = IMAGE_TYPE_SPRITE;
        pItem->m_Icon.colour = 0xFF000000;
        pItem->m_Icon.cacheIndex = -1;
        pItem->m_Icon.renderStyle = 4;
        return pItem;
    }

    tq::RecordingRepresentShell m_Represent;
};

// Fills the buffer with x first, so a text without its terminating zero shows up as trailing x's.
// The zero in the last byte keeps the read inside the buffer even then.
std::string Formatted(int n, int nSize)
{
    char text[80];
    memset(text, 'x', sizeof text);
    text[sizeof text - 1] = 0;
    g_FormatNumber(n, text, nSize);
    return text;
}
}

TEST(ItemTexts, NumbersWithThousandsSeparators)
{
    struct Case
    {
        // The size includes the terminating zero: "1.000" needs 6 bytes, a size of 5 just holds
        // "1000", and with 3 the text stays empty. INT_MIN is listed because its positive
        // counterpart does not fit an int.
        int n, size;
        const char* text;
    } cases[] = {
        {1234567, 80, "1.234.567"},
        {-1234, 80, "-1.234"},
        {-999, 80, "-999"},
        {100, 80, "100"},
        {0, 80, "0"},
        {1000, 6, "1.000"},
        {INT_MIN, 80, "-2.147.483.648"},
        {INT_MAX, 80, "2.147.483.647"},
        {1000, 5, "1000"},   // the groups do not fit, the digits do
        {1000, 3, ""},       // never "00": a cut amount would read as a smaller one
        {-99, 3, ""},
        {7, 2, "7"},
        {7, 1, ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Formatted(c.n, c.size), c.text) << c.n << " in " << c.size;

    char text[4] = "abc";
    g_FormatNumber(5, text, 0);
    EXPECT_STREQ(text, "abc") << "a size of 0 writes nothing";
    // Passes by returning: a null buffer must not be written to.
    g_FormatNumber(5, nullptr, 10);
}

TEST(ItemTexts, RateItems)
{
    struct Case
    {
        // The pairs 237/238, 394/395 and 1419/1420 sit on either side of an edge. The row with
        // genre 2 shows that the detail number alone does not decide.
        int genre, detail;
        bool rate;
    } cases[] = {
        {6, 238, true}, {6, 394, true}, {6, 395, false}, {6, 446, true}, {6, 495, true},
        {6, 1412, true}, {6, 1419, true}, {6, 1420, false}, {6, 237, false}, {2, 300, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(g_IsRateItem(c.genre, c.detail), c.rate) << c.genre << ", " << c.detail;
}

TEST_F(ItemPaint, TheRendererIsAskedOnceForEachImage)
{
    m_Represent.AddSprite("\\spr\\item\\ready_once.spr", 1, 50, 75);
    EXPECT_TRUE(g_IsImageReady("\\spr\\item\\ready_once.spr", IMAGE_TYPE_SPRITE));
    EXPECT_TRUE(g_IsImageReady("\\spr\\item\\ready_once.spr", IMAGE_TYPE_SPRITE));
    EXPECT_FALSE(g_IsImageReady("\\spr\\item\\missing_once.spr", IMAGE_TYPE_SPRITE));
    // The sprite exists from here on, but the earlier failure was remembered and still answers.
    m_Represent.AddSprite("\\spr\\item\\missing_once.spr", 1, 50, 75);
    EXPECT_FALSE(g_IsImageReady("\\spr\\item\\missing_once.spr", IMAGE_TYPE_SPRITE)) << "the failure is kept";
    EXPECT_FALSE(g_IsImageReady("\\spr\\item\\ready_once.spr", IMAGE_TYPE_BITMAP16)) << "another image type";
    EXPECT_FALSE(g_IsImageReady("", IMAGE_TYPE_SPRITE));
    // Two first questions and one for the other image type make three. The repeated questions and
    // the empty name never reach the renderer.
    EXPECT_EQ(m_Represent.Log().OfSlot(15).size(), 3u);
}

TEST_F(ItemPaint, TheIconAsItsRecordSaysOrTheUnknownItem)
{
    m_Represent.AddSprite("\\spr\\item\\paint_known.spr", 1, 50, 75);
    auto pItem = Piece("\\spr\\item\\paint_known.spr");
    pItem->Paint(40, 60, true, 0);
    auto draws = m_Represent.Log().OfSlot(20);
    ASSERT_EQ(draws.size(), 1u);
    EXPECT_EQ(draws[0].n, (std::vector<long long>{1, DRAW_GENRE_PICTURE, 1}));
    KDrawPicture drawn = draws[0].As<KDrawPicture>();
    EXPECT_STREQ(drawn.name, "\\spr\\item\\paint_known.spr");
    EXPECT_EQ(drawn.x, 40);
    EXPECT_EQ(drawn.y, 60);
    EXPECT_EQ(drawn.renderStyle, RENDER_STYLE_ALPHA);
    EXPECT_EQ(drawn.imageType, IMAGE_TYPE_SPRITE);
    EXPECT_TRUE(m_Represent.Log().OfSlot(4).empty()) << "no expiry, no stack: no text";

    m_Represent.Clear();
    auto pOther = Piece("\\spr\\item\\paint_missing.spr");
    pOther->m_Icon.frame = 3;
    pOther->m_Icon.flags = 1;
    // An alpha of 0 shows that the replacement is drawn opaque while the red, green and blue parts
    // are kept.
    pOther->m_Icon.colour = 0x00123456;
    pOther->Paint(5, 6, true, 0);
    draws = m_Represent.Log().OfSlot(20);
    ASSERT_EQ(draws.size(), 1u);
    drawn = draws[0].As<KDrawPicture>();
    EXPECT_STREQ(drawn.name, "\\spr\\item\\unknown.spr");
    // Frame and flags belong to the item's own sprite and are reset for the replacement; the
    // position is kept.
    EXPECT_EQ(drawn.frame, 0);
    EXPECT_EQ(drawn.flags, 0);
    EXPECT_EQ(drawn.colour, 0xFF123456u);
    EXPECT_EQ(drawn.x, 5);
    EXPECT_STREQ(pOther->m_Icon.name, "\\spr\\item\\paint_missing.spr") << "the item keeps its own icon";
}

TEST_F(ItemPaint, DaysLeftOfATimedPiece)
{
    m_Represent.AddSprite("\\spr\\item\\paint_days.spr", 1, 50, 75);
    struct Case
    {
        // Part of a day counts as a whole one, so 86401 seconds show "2d", and an expired piece
        // stays at "0d". The colour goes by the seconds and not by the rounded days: 259199 still
        // reads "3d" but is already red, while 259200 is white.
        int nLeft;
        const char* text;
        std::uint32_t colour;
    } cases[] = {
        {86400, "1d", 0xFFFF0000}, {86401, "2d", 0xFFFF0000}, {259200, "3d", 0xFFFFFFFF},
        {259199, "3d", 0xFFFF0000}, {0, "0d", 0xFFFF0000},   {-5, "0d", 0xFFFF0000},
        {8640000, "100d", 0xFFFFFFFF},
    };
    for (const Case& c : cases)
    {
        m_Represent.Clear();
        auto pItem = Piece("\\spr\\item\\paint_days.spr");
        pItem->m_nExpireTime = ZNT_GetCurSec() + c.nLeft;
        pItem->Paint(100, 200, false, 0);
        auto texts = m_Represent.Log().OfSlot(4);
        ASSERT_EQ(texts.size(), 1u) << c.nLeft;
        const long long length = static_cast<long long>(strlen(c.text));
        EXPECT_EQ(texts[0].s[0], c.text) << c.nLeft;
        // The text ends one pixel short of the right edge of the 50 wide icon, at 6 pixels a
        // character: "1d" starts at 100 + 50 - 12 - 1 = 137 and "100d" at 125. The row is 200 + 78
        // - 13 = 265.
        EXPECT_EQ(texts[0].n, (std::vector<long long>{12, length, 100 + 50 - length * 6 - 1, 200 + 78 - 13, c.colour, 0,
                                                      TEXT_Z_SCREEN, 0xFF000000}))
            << c.nLeft;
    }

    m_Represent.Clear();
    auto pStack = Piece("\\spr\\item\\paint_days.spr");
    pStack->m_nExpireTime = ZNT_GetCurSec() + 100;
    pStack->m_nMaxStack = 5;
    pStack->m_nStackCount = 2;
    pStack->Paint(0, 0, true, 0);
    EXPECT_TRUE(m_Represent.Log().OfSlot(4).empty()) << "a stack of timed pieces shows no days";

    auto pNarrow = Piece("\\spr\\item\\paint_days.spr");
    // With no width the same sum gives 10 - 12 - 1 = -3, so the start has to be held at the icon's
    // left edge, 10.
    pNarrow->m_nWidth = 0;
    pNarrow->m_nExpireTime = ZNT_GetCurSec() + 86400;
    pNarrow->Paint(10, 0, false, 0);
    EXPECT_EQ(m_Represent.Log().OfSlot(4).at(0).n[2], 10) << "the text never starts left of the icon";
}

TEST_F(ItemPaint, StackCountOfAStack)
{
    m_Represent.AddSprite("\\spr\\item\\paint_stack.spr", 1, 25, 25);
    auto pItem = Piece("\\spr\\item\\paint_stack.spr", item_medicine);
    pItem->m_nWidth = pItem->m_nHeight = 1;
    pItem->m_nMaxStack = 50;
    pItem->m_nStackCount = 12;
    // An expiry is set as well, to show that the count is then the one text drawn.
    pItem->m_nExpireTime = ZNT_GetCurSec() + 100;
    pItem->Paint(30, 40, true, 0);
    auto texts = m_Represent.Log().OfSlot(4);
    ASSERT_EQ(texts.size(), 1u) << "medicine shows no days";
    EXPECT_EQ(texts[0].s[0], "12");
    // The count is drawn at 30 + 27 - 12 = 45 and 40 + 26 - 13 = 53. Its length is passed as -1,
    // where the days text passes the real length.
    EXPECT_EQ(texts[0].n, (std::vector<long long>{12, -1, 30 + 27 - 12, 40 + 26 - 13, 0xFFFFCC, 0, TEXT_Z_SCREEN, 0}));

    m_Represent.Clear();
    pItem->Paint(30, 40, false, 0);
    EXPECT_TRUE(m_Represent.Log().OfSlot(4).empty()) << "the shop paints without counts";
    pItem->m_nStackCount = 1;
    pItem->Paint(30, 40, true, 0);
    EXPECT_TRUE(m_Represent.Log().OfSlot(4).empty()) << "one piece";

    g_pRepresent = nullptr;
    pItem->Paint(30, 40, true, 0);
    // The two pictures come from the paints since Clear, with and without counts; the paint
    // without a renderer adds none and must not crash.
    EXPECT_EQ(m_Represent.Log().OfSlot(20).size(), 2u) << "nothing without a renderer";
}

namespace
{
class AttribSummary : public tq::LooseGameFolder
{
protected:
    void SetUp() override
    {
        tq::LooseGameFolder::SetUp();
        // Has to be written before Load reads it. The manamax_v text is longer than a summary
        // line, to show where it is cut.
        WriteGameFile("\\settings\\MagicDesc.Ini",
                      "[Descript]\r\nlifemax_v=" + tq::Tcvn3(u8"Sinh lực tối đa: #d1+ điểm") +
                          "\r\nstrength_v=Strength #d1+\r\nskill_begin=-1\r\n"
                          "manamax_v=0123456789012345678901234567890123456789012345678901234 #d1\r\n");
        ASSERT_EQ(g_MagicDesc.Load(), 1);
    }

    tq::FakeKeyState<&g_pfnAsyncKeyState> m_Keys;   // Alt up: no tier details
};

// Pads on the left only, with half of the spare columns rounded down: "Strength +20" has 12
// characters, so it gets (46 - 12) / 2 = 17 blanks. The line may not exceed 46 bytes, as the
// unsigned subtraction would wrap.
std::string Centred(const std::string& line)
{
    return std::string((46 - line.size()) / 2, ' ') + line;
}
}

TEST_F(AttribSummary, CentredColouredLinesOfTheMagicAttributes)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_nSeries = 1;
    pItem->m_aryMagicAttrib[0] = {magic_lifemax_v, {150, 0, 0}};
    // The extra 65536 must vanish from the line, which reads +20.
    pItem->m_aryMagicAttrib[1] = {magic_strength_v, {65536 + 20, 0, 0}};
    // Slot 2 stays empty and leaves no line. The colour follows the slot and not the line: slots 0
    // and 4 share one, slots 1 and 3 the other. The long text is cut to 45 characters.
    pItem->m_aryMagicAttrib[3] = {magic_manamax_v, {7, 0, 0}};
    // One value holds both numbers: 20150 = 2 * 10000 + 150 shows as skill 150 with +2 levels. The
    // file above has no key for this attribute.
    pItem->m_aryMagicAttrib[4] = {magic_addskill_v, {20150, 0, 0}};
    // The summary is added behind whatever the buffer holds, so the buffer must be a terminated
    // string before each call.
    char text[1024] = "head:";
    pItem->GetAttribSummary(text, sizeof text);
    const std::string expected = "head:<color=250,148,52>" + Centred(tq::Tcvn3(u8"Sinh lực tối đa: +150 điểm")) +
                                 "\n<color=230,207,161>" + Centred("Strength +20") + "\n<color=230,207,161>" +
                                 "012345678901234567890123456789012345678901234" + "\n<color=250,148,52>" +
                                 Centred(tq::Tcvn3(u8"Kỹ năng [ 150 ] +2 cấp")) + "\n\n";
    EXPECT_EQ(std::string(text), expected);
    EXPECT_EQ(pItem->m_aryMagicAttrib[1].nValue[0], 65536 + 20)
        << "the summary corrects the line, not the item its wearer got the value from";
}

TEST_F(AttribSummary, StackCountOfOtherItemsAndTheBufferEnd)
{
    auto pItem = std::make_unique<KItem>();
    pItem->m_nGenre = item_medicine;
    pItem->m_nMaxStack = 50;
    pItem->m_nStackCount = 5;
    char text[1024] = "";
    pItem->GetAttribSummary(text, sizeof text);
    EXPECT_EQ(std::string(text), "<color=255,255,255>" + Centred(tq::Tcvn3(u8"Số lượng: 5 cái")) + "\n\n");

    pItem->m_nStackCount = 1;
    // Cleared because the next call would otherwise append to the previous summary.
    text[0] = 0;
    pItem->GetAttribSummary(text, sizeof text);
    EXPECT_STREQ(text, "\n");

    pItem->m_nStackCount = 5;
    char small[12];
    memset(small, 'x', sizeof small);
    small[0] = 0;
    // A size of 10 leaves nine characters and the terminating zero, so the cut may fall inside a
    // colour tag.
    pItem->GetAttribSummary(small, 10);
    EXPECT_STREQ(small, "<color=25");
    EXPECT_EQ(small[10], 'x') << "nothing past the caller's size";
}
