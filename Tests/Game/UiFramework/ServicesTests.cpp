/*
 * Checks the free functions and small records that windows lean on: the class registry, the
 * sampled clock, picture animation, popup placement, colour strings, screen size tests, tabbed
 * text and the item frame effect. Most tests walk a table of inputs and expected results; those
 * that draw read the calls back from m_Represent. Time comes from a fake clock, and code under
 * test sees a new time after g_UpdateUiTickCount samples it, so moving the clock and sampling go
 * together. Several tests write globals such as g_pRepresentShell and the screen size, so the
 * order of steps within a test matters.
 */
#include "UiFrameworkFixture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "FakeClock.h"
#include "KImageDrawRecord.h"
#include "KIniFile.h"
#include "KWndClassRegistry.h"
#include "UiClock.h"
#include "UiDrawing.h"
#include "UiLayout.h"

namespace
{
class ServicesTest : public UiFrameworkTest
{
};

// A class of the registry: its windows count themselves.
int s_nMade = 0;
// The caller owns the window returned. The count shows whether the registry really went through
// this factory.
KWndWindow* MakeWindow()
{
    ++s_nMade;
    return new KWndWindow;
}

// The record starts zeroed, and snprintf cuts a name too long for the field yet still terminates
// it, so two long names with the same beginning would count as one.
KWndClassInfo ClassInfo(const char* pszName, KWndWindow* (*pfnCreate)())
{
    KWndClassInfo info = {};
    std::snprintf(info.szClassName, sizeof(info.szClassName), "%s", pszName);
    info.pfnCreate = pfnCreate;
    return info;
}

TEST_F(ServicesTest, TheRegistryKeepsTheFirstOfANameAndNinetyNineClasses)
{
    KWndClassRegistry registry;
    const KWndClassInfo button = ClassInfo("Player_Button", &MakeWindow);
    // Registration returns the class's number, counted from 1, and 0 for a refusal.
    EXPECT_EQ(g_RegisterWindowClass(&registry, &button), 1);
    EXPECT_EQ(g_RegisterWindowClass(&registry, &button), 0) << "a name twice";
    const KWndClassInfo again = ClassInfo("Player_Button", nullptr);
    EXPECT_EQ(g_RegisterWindowClass(&registry, &again), 0);
    const KWndClassInfo empty = ClassInfo("Nothing", nullptr);
    // A class without a factory is accepted and uses up a number, though creating it gives null
    // further down.
    EXPECT_EQ(g_RegisterWindowClass(&registry, &empty), 2);
    // Numbers 1 and 2 are taken, so this fills 3 to 99 and leaves no room for the next class.
    // Another registration above would shift every number expected here.
    for (int n = 3; n <= 99; ++n)
    {
        const KWndClassInfo info = ClassInfo(("Class" + std::to_string(n)).c_str(), &MakeWindow);
        ASSERT_EQ(g_RegisterWindowClass(&registry, &info), n);
    }
    const KWndClassInfo hundredth = ClassInfo("Hundredth", &MakeWindow);
    EXPECT_EQ(g_RegisterWindowClass(&registry, &hundredth), 0);
    EXPECT_EQ(g_CreateWindowByClass(&registry, "Hundredth"), nullptr);

    s_nMade = 0;
    // The unique_ptr frees the window, since creation hands over ownership.
    std::unique_ptr<KWndWindow> made(g_CreateWindowByClass(&registry, "Player_Button"));
    EXPECT_NE(made, nullptr);
    EXPECT_EQ(s_nMade, 1) << "the first factory stays";
    EXPECT_EQ(g_CreateWindowByClass(&registry, "player_button"), nullptr) << "names are compared exactly";
    EXPECT_EQ(g_CreateWindowByClass(&registry, "Nothing"), nullptr);
    EXPECT_EQ(g_CreateWindowByClass(&registry, nullptr), nullptr);
    EXPECT_EQ(g_RegisterWindowClass(&registry, nullptr), 0);
    EXPECT_NE(g_GetWindowClassRegistry(), nullptr);
}

TEST_F(ServicesTest, ALayoutNamesTheClassesOfItsWindows)
{
    tq::ScratchDir dir;
    tq::WriteWholeFile(dir.File("bar.ini"), "[Bar]\r\nButton0=Slot\r\n[Slot]\r\nClassType=Quick_Slot\r\nLeft=4\r\n"
                                            "Width=30\r\nHeight=30\r\n");
    KIniFile ini;
    ASSERT_TRUE(ini.Load(dir.File("bar.ini").c_str()));
    KWndClassRegistry* pRegistry = g_GetWindowClassRegistry();
    const KWndClassInfo slot = ClassInfo("Quick_Slot", &MakeWindow);
    // This registry is shared by the whole process and outlasts the test, so on a repeated run the
    // name is refused and the factory from the first run serves.
    g_RegisterWindowClass(pRegistry, &slot);

    char szSection[32], szClass[32];
    // The names are followed in two hops: Button0 of [Bar] gives the section Slot, and ClassType
    // of [Slot] gives the class to create. The same section then initialises the window.
    ini.GetString("Bar", "Button0", "", szSection, sizeof(szSection));
    ini.GetString(szSection, "ClassType", "", szClass, sizeof(szClass));
    std::unique_ptr<KWndWindow> wnd(g_CreateWindowByClass(pRegistry, szClass));
    ASSERT_NE(wnd, nullptr);
    ASSERT_EQ(wnd->Init(&ini, szSection), 1);
    int x = 0, w = 0;
    wnd->GetPosition(&x, nullptr);
    wnd->GetSize(&w, nullptr);
    EXPECT_EQ(std::make_pair(x, w), std::make_pair(4, 30));
}

TEST_F(ServicesTest, IntervalsCatchUpOneAtATime)
{
    tq::FakeClock<&g_pfnUiClock> clock(1000);
    EXPECT_EQ(g_UpdateUiTickCount(), 1000u);
    unsigned int uLast = 1000;
    clock.Advance(250);
    EXPECT_EQ(g_GetUiTickCount(), 1000u) << "the clock moves only when sampled";
    g_UpdateUiTickCount();
    // Each call that returns 1 moves uLast on by one interval, not to the current time. At 1250
    // the last time goes 1000, 1100, 1200, and the third call finds 1300 still ahead, so no
    // elapsed interval is lost.
    EXPECT_EQ(g_CheckInterval(100, &uLast), 1);
    EXPECT_EQ(g_CheckInterval(100, &uLast), 1);
    EXPECT_EQ(g_CheckInterval(100, &uLast), 0);
    EXPECT_EQ(uLast, 1200u);
    EXPECT_EQ(g_CheckInterval(100, nullptr), 0);
}

TEST_F(ServicesTest, AnimatedPicturesStepByTheirIntervalAndWrap)
{
    tq::FakeClock<&g_pfnUiClock> clock(0);
    g_UpdateUiTickCount();
    // Four frames at an interval of 100; the second sprite has a single frame and must stay on it.
    m_Represent.AddSprite("\\spr\\four.spr", 4, 10, 10, 0, 0, 1, 100);
    m_Represent.AddSprite("\\spr\\one.spr", 1, 10, 10);
    KImageDrawRecord four, one, unknown;
    for (auto [record, name] : {std::make_pair(&four, "\\spr\\four.spr"), std::make_pair(&one, "\\spr\\one.spr"),
                                std::make_pair(&unknown, "\\spr\\none.spr")})
    {
        record->Reset();
        EXPECT_EQ(record->colour, 0xFF000000u);
        std::strcpy(record->name, name);
        record->imageType = IMAGE_TYPE_SPRITE;
        EXPECT_EQ(record->NextFrame(false), 0) << "the first step fetches the frames";
    }
    EXPECT_EQ(four.nFrameCount, 4);
    EXPECT_EQ(four.nInterval, 100);
    EXPECT_EQ(unknown.nFrameCount, 1) << "a picture the renderer does not know stays still";
    // The return value is 1 on the step that wraps: at 400 the frame goes from 3 back to 0. At 50
    // and 450 less than 100 has passed since the last step, so nothing moves.
    struct
    {
        unsigned int uClock;
        int nFrame, nWrapped;
    } steps[] = {{50, 0, 0}, {100, 1, 0}, {200, 2, 0}, {300, 3, 0}, {400, 0, 1}, {450, 0, 0}, {500, 1, 0}};
    for (const auto& step : steps)
    {
        clock.Set(step.uClock);
        g_UpdateUiTickCount();
        EXPECT_EQ(four.NextFrame(false), step.nWrapped) << step.uClock;
        EXPECT_EQ(four.frame, step.nFrame) << step.uClock;
        EXPECT_EQ(one.NextFrame(false), 0);
        EXPECT_EQ(one.frame, 0);
    }
    clock.Set(600);
    g_UpdateUiTickCount();
    // The last step was at 500, so at 600 one is due. Frame 0 is set by hand so that the backward
    // step has to wrap to 3.
    four.frame = 0;
    EXPECT_EQ(four.NextFrame(true), 1) << "backwards from the first frame";
    EXPECT_EQ(four.frame, 3);

    // The renderer goes last, because the steps above need it to look up frame counts.
    g_pRepresentShell = nullptr;
    KImageDrawRecord orphan;
    orphan.Reset();
    orphan.NextFrame(false);
    EXPECT_EQ(orphan.nFrameCount, 1) << "without a renderer a picture is still";
}

TEST_F(ServicesTest, PopupsKeepNearTheCursorAndOnTheScreen)
{
    // The popup is centred on the cursor across and held on the screen: 1000 - 200 / 2 = 900 is
    // pulled back to 1024 - 200 = 824. In the upper half it opens 32 pixels below the cursor, 100
    // giving 132; in the lower half its bottom meets the cursor, 369 giving 269. bNoGap drops the
    // 32 pixels and moves the line between the halves, which is why 380 still opens downwards
    // there.
    struct
    {
        int cx, cy, w, h;
        bool bAtPoint, bNoGap;
        int x, y;
    } cases[] = {
        {10, 700, 200, 100, false, false, 0, 600},    // lower half: above the point, at the left edge
        {500, 100, 200, 100, false, false, 400, 132}, // upper half: below the cursor, clear of it
        {1000, 100, 200, 100, false, false, 824, 132},
        {500, 368, 200, 100, false, false, 400, 400}, // the middle counts as the upper half
        {500, 369, 200, 100, false, false, 400, 269},
        {500, 380, 200, 100, false, true, 400, 380},  // without the gap the middle is lower
        {500, 385, 200, 100, false, true, 400, 285},
        {500, 760, 200, 900, false, false, 400, 0},   // taller than the screen: at the top
    };
    for (const auto& c : cases)
    {
        g_SetCursorPos(c.cx, c.cy);
        int x = -1, y = -1;
        g_AdjustPopupPosition(&x, &y, c.w, c.h, c.bAtPoint, c.bNoGap);
        EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << c.cx << ", " << c.cy;
    }
    // With bAtPoint the incoming x and y are the anchor and the cursor at 0, 0 has no say: 300 -
    // 100 / 2 = 250.
    int x = 300, y = 300;
    g_SetCursorPos(0, 0);
    g_AdjustPopupPosition(&x, &y, 100, 50, true, true);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(250, 300)) << "at the given point";
}

TEST_F(ServicesTest, ColoursAreReadAsLayoutsWriteThem)
{
    // Without a comma the text is a plain number and gets no alpha. With commas each part keeps
    // its low byte, so 300 (0x12C) becomes 0x2C. A part without its closing comma, like the 20 in
    // "10,20", counts as 0. A part may have 15 digits; at 16 it is dropped with those after it,
    // and if it is the first, the text is read as a plain number.
    struct
    {
        const char* psz;
        unsigned int uColor;
    } cases[] = {{"255,128,0", 0xFFFF8000},
                 {"12345", 12345},
                 {"10,20", 0xFF0A0000},
                 {"0, 0, 0", 0xFF000000},
                 {"300,1,2", 0xFF2C0102},
                 {"0000000000000012,2,3", 12},
                 {"1,2,0000000000000003", 0xFF010200},
                 {"1,2,000000000000003", 0xFF010203},
                 {"1,0000000000000002,3", 0xFF010000}};
    for (const auto& c : cases)
        EXPECT_EQ(g_ParseColorString(c.psz), c.uColor) << c.psz;
    EXPECT_EQ(g_ParseColorString(nullptr), 0u);
    // The alpha byte is left out of the text, so 0x00FF8000 and 0xFFFF8000 would read the same.
    EXPECT_STREQ(g_ColorToString(0x00FF8000), "255,128,0");
    EXPECT_STREQ(g_ColorToString(0xFFFFFFFF), "255,255,255");
}

TEST_F(ServicesTest, ScreenSizesPickTheirLayouts)
{
    // Both sides must match: a size 10 pixels short each way still counts, while 1024 x 600 fits
    // neither layout.
    struct
    {
        int w, h;
        bool b1024, b800;
    } cases[] = {{1024, 768, true, false}, {1014, 758, true, false}, {800, 600, false, true},
                 {790, 590, false, true},  {1024, 600, false, false}, {1280, 1024, false, false}};
    for (const auto& c : cases)
    {
        g_nScreenWidth = c.w;
        g_nScreenHeight = c.h;
        EXPECT_EQ(g_IsScreen1024x768(), c.b1024) << c.w << " x " << c.h;
        EXPECT_EQ(g_IsScreen800x600(), c.b800) << c.w << " x " << c.h;
    }
}

TEST_F(ServicesTest, PropertyValuesEndAtTheRightOffset)
{
    m_Represent.LoadFont("font12", 1, 12);
    const std::string text = "Sinh\t100\nNoi luc\t25";
    KTextOutParam param = {};
    param.x = 20;
    param.y = 30;
    param.z = TEXT_Z_SCREEN;
    param.lineLimit = 5;
    m_Represent.Clear();
    EXPECT_EQ(g_DrawTabbedEncodedText(text.c_str(), static_cast<int>(text.size()), 100, 12, &param), 2);
    // Within this test the name hides the Drawn<> helper, so the calls are read from the log
    // directly.
    struct Drawn
    {
        std::string text;
        int x, y;
    };
    std::vector<Drawn> drawn;
    for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(5))
        drawn.push_back({call.s[0], call.As<KTextOutParam>(1).x, call.As<KTextOutParam>(1).y});
    ASSERT_EQ(drawn.size(), 4u);
    EXPECT_EQ(drawn[0].text, "Sinh");
    EXPECT_EQ(std::make_pair(drawn[0].x, drawn[0].y), std::make_pair(20, 30));
    EXPECT_EQ(drawn[1].text, "100");
    // The font is 6 pixels a byte, so "100" is 18 wide and starts at 102 to end at 20 + 100. "25"
    // is 12 wide and starts at 108, one row of 13 pixels lower.
    EXPECT_EQ(std::make_pair(drawn[1].x, drawn[1].y), std::make_pair(20 + 100 - 18, 30));
    EXPECT_EQ(drawn[3].text, "25");
    EXPECT_EQ(std::make_pair(drawn[3].x, drawn[3].y), std::make_pair(20 + 100 - 12, 43));
    EXPECT_EQ(std::make_pair(param.x, param.y), std::make_pair(20, 30)) << "the place comes back";
    EXPECT_EQ(param.lineLimit, 1);
    param.lineLimit = 1;
    // The line limit also bounds the whole text: with 1 the second row is left out and the count
    // returned is 1.
    EXPECT_EQ(g_DrawTabbedEncodedText(text.c_str(), static_cast<int>(text.size()), 100, 12, &param), 1);
    EXPECT_EQ(g_DrawTabbedEncodedText(nullptr, 3, 100, 12, &param), 0);
    EXPECT_EQ(g_DrawTabbedEncodedText(text.c_str(), -1, 100, 12, &param), 0);
    EXPECT_EQ(g_DrawTabbedEncodedText(text.c_str(), 3, 100, 0, &param), 0);
}

TEST_F(ServicesTest, TheQualityFrameRunsItsLightRoundTheItem)
{
    // The effect keeps its state in these variables of the caller, so they must live from one
    // paint to the next; resetting them would hold the light at the corner.
    std::uint8_t phase = 0, sub = 0, side = 0, accumulator = 0;
    int pos = 0;
    std::uint8_t still[4] = {};
    g_DrawItemFrameEffect(&still[0], &still[1], &pos, &still[2], &still[3], 10, 20, 8, 6, 0);
    g_DrawItemFrameEffect(&still[0], &still[1], &pos, &still[2], &still[3], 10, 20, 8, 6, 9);
    EXPECT_TRUE(m_Represent.Log().All().empty()) << "kinds 0 and 9 draw nothing";
    EXPECT_EQ(pos, 0);

    std::vector<int> heads;
    std::vector<std::uint32_t> frameColours;
    for (int paint = 0; paint < 5; ++paint)
    {
        m_Represent.Clear();
        g_DrawItemFrameEffect(&phase, &sub, &pos, &side, &accumulator, 10, 20, 8, 6, 3);
        const std::vector<KDrawLine> outlines = Drawn<KDrawLine>(DRAW_GENRE_RECT_FRAME);
        ASSERT_EQ(outlines.size(), 2u);
        // The inner outline covers the item, 10..17 by 20..25, and the outer one lies a pixel
        // outside it.
        EXPECT_EQ(std::vector<int>({outlines[0].x1, outlines[0].y1, outlines[0].x2, outlines[0].y2}),
                  std::vector<int>({9, 19, 18, 26}));
        EXPECT_EQ(std::vector<int>({outlines[1].x1, outlines[1].y1, outlines[1].x2, outlines[1].y2}),
                  std::vector<int>({10, 20, 17, 25}));
        frameColours.push_back(outlines[0].colour);
        const std::vector<KDrawPoint> trail = Drawn<KDrawPoint>(DRAW_GENRE_POINT);
        // The outer border is 10 by 8 pixels, 32 points round, so the 16 points cover half of it.
        ASSERT_EQ(trail.size(), 16u) << "w + h + 2 points";
        EXPECT_EQ(trail[0].y, 19) << "the head on the top side";
        EXPECT_EQ(std::abs(trail[1].x - trail[0].x) + std::abs(trail[1].y - trail[0].y), 1)
            << "the trail follows the border";
        EXPECT_EQ(trail[0].colour, 0xFFF7F3F7u) << "the trail starts in its start colour";
        EXPECT_EQ(trail[8].colour, 0xFFF7F3F7u) << "and again half way";
        heads.push_back(trail[0].x);
    }
    EXPECT_EQ(heads, (std::vector<int>{9, 10, 10, 11, 12})) << "from the corner, 3 pixels in 5 paints";
    // The colour pulses between the start colour and an eighth of the way, every second paint.
    const std::uint32_t start = 0xFF6B676B, eighth = 0xFF666366;
    EXPECT_EQ(frameColours, (std::vector<std::uint32_t>{start, eighth, eighth, start, start}));
}
}
