/*
 * Checks where the cursor tip and the timed pop-up description appear, how large they are and what
 * they draw. A test gives a tip its own title or scripts the answers of a fake core, paints all
 * windows once, and reads boxes, texts and pictures back from the recording renderer. Both tips
 * are process-wide, so the tests lean on the base fixture's reset, and the expected pixels are
 * sums of the layout values written in SetUp.
 */
#include "UiFrameworkFixture.h"

#include <algorithm>
#include <cstring>

#include "FakeClock.h"
#include "FakeCoreShell.h"
#include "GameDataCodes.h"
#include "KUiObject.h"
#include "UiClock.h"

namespace
{
using Rect = std::vector<int>;   // left, top, right, bottom

// A scheme folder of the test's own: the tip's layout file, and the pop-up file under its GBK name,
// made from inside the Windows process as the game's own files are named.
class TipTest : public UiFrameworkTest
{
protected:
    // The base SetUp runs first: it installs the recording renderer and puts the cursor at (0, 0),
    // so (300, 200) has to be set after it. The files must exist before the LoadIni calls. The
    // pop-up's font 14 and indent 4 differ from the tip's 12 and 5, so a size read from the wrong
    // file shows in the boxes.
    void SetUp() override
    {
        UiFrameworkTest::SetUp();
        tq::WriteWholeFile(m_Dir.File("MouseOver.ini"),
                           "[MouseOverWnd]\r\nImgWidth=16\r\nImgHeight=3\r\nIndent=5\r\nFont=12\r\n"
                           "[Main]\r\nImage=\\spr\\border.spr\r\nFrame=2\r\nTitleBgColor=10, 20, 30\r\n"
                           "PropBgColor=40, 50, 60\r\nDescBgColor=70, 80, 90\r\n");
        tq::WriteWholeFile(m_Dir.File(g_szPopupSkinFile),
                           "[MouseOverWnd]\r\nIndent=4\r\nFont=14\r\n[Main]\r\nTitleBgColor=1, 2, 3\r\n");
        KMouseOverWnd::LoadIni(m_Dir.Path().c_str());
        KPopupDescWnd::LoadIni(m_Dir.Path().c_str());
        m_Represent.LoadFont("font", 1, 12);
        g_SetCursorPos(300, 200);
    }

    // The boxes and texts the tips drew in one paint.
    void PaintTips()
    {
        // Drops the records of earlier paints, which would otherwise be counted again.
        m_Represent.Clear();
        g_PaintAllWindows();
    }
    std::vector<Rect> Boxes() const
    {
        std::vector<Rect> boxes;
        for (const KDrawLine& box : Drawn<KDrawLine>(DRAW_GENRE_FILL_RECT))
            boxes.push_back({box.x1, box.y1, box.x2, box.y2});
        return boxes;
    }
    struct Text
    {
        std::string text;
        int x, y, font;
    };
    std::vector<Text> Texts() const
    {
        std::vector<Text> texts;
        for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(5))
            texts.push_back({call.s[0], call.As<KTextOutParam>(1).x, call.As<KTextOutParam>(1).y, int(call.n[0])});
        return texts;
    }
    std::vector<std::string> Pictures() const
    {
        std::vector<std::string> names;
        for (const KDrawPicture& picture : Drawn<KDrawPicture>(DRAW_GENRE_PICTURE))
            names.push_back(picture.name);
        return names;
    }

    // The core describes objects by genre and id: three text parts, a picture, a lock, a star level.
    void Describe(const std::string& title, const std::string& properties = "", const std::string& description = "",
                  const std::string& picture = "", int nLocked = 0, int nStars = 0)
    {
        g_pCoreShell = &m_Core;
        KUiObject* pAsked = &m_Asked;
        // The lambdas capture by value because they run when a tip asks, after Describe has
        // returned. pAsked is a copied pointer, so the asked object still lands in the fixture's
        // m_Asked.
        auto texts = [=](void* pOut, intptr_t p1, int) {
            *pAsked = *static_cast<const KUiObject*>(pOut);
            char* pBuffer = reinterpret_cast<char*>(p1);
            // The three parts share one buffer, so the title must stay below 2048 bytes and the
            // properties below 1024 to keep clear of the next part. No terminating zero is copied:
            // a part ends where the buffer already holds zero.
            std::memcpy(pBuffer, title.c_str(), title.size());
            std::memcpy(pBuffer + 2048, properties.c_str(), properties.size());
            std::memcpy(pBuffer + 3072, description.c_str(), description.size());
            return 0;
        };
        for (unsigned int uCode : {1u, 2u, 3u})
            m_Core.AnswerGameData(uCode, texts);
        m_Core.AnswerGameData(GDC_OBJECT_IMAGE, [=](void*, intptr_t p1, int) {
            std::strcpy(reinterpret_cast<char*>(p1), picture.c_str());
            return picture.empty() ? 0 : 1;
        });
        m_Core.AnswerGameData(GDC_ITEM_PARAM, [=](void*, intptr_t, int) { return nLocked; });
        m_Core.AnswerGameData(GDC_LUCK_SUM, [=](void*, intptr_t, int) { return nStars; });
    }
    std::vector<long long> QueryCodes() const
    {
        std::vector<long long> codes;
        for (const tq::RecordedCall& call : m_Core.Calls(tq::CoreShellSlot::GetGameData))
            codes.push_back(call.n[0]);
        return codes;
    }

    tq::ScratchDir     m_Dir;
    // Hides the base fixture's private member of the same name, which guards the global core
    // pointer. The base TearDown sets that pointer to null before this object is destroyed.
    tq::FakeCoreShell  m_Core;
    KUiObject          m_Asked = {};   // the object of the last text query
    tq::RecordingWindow m_Owner{"O", m_Log, 0, 0, 10, 10};
};

TEST_F(TipTest, ATitleTipIsSizedByItsWidestLine)
{
    // The point given is (0, 0), yet the box is centred on the cursor from SetUp: its width of 176
    // puts the left edge at 300 - 88 = 212.
    KMouseOverWnd::Setup(&m_Owner, 1, 0, 0, false, false, false);
    KMouseOverWnd::SetTitleText("abc", 3, 0xFFFFFF00, 0);
    PaintTips();
    // Placed near the cursor at least 26 half-font units wide: 12 x 26 / 2 + 2 x 5 + 10 by 14 + 4.
    EXPECT_EQ(Boxes(), (std::vector<Rect>{{212, 227, 388, 245}}));
    ASSERT_EQ(Texts().size(), 1u);
    // Three characters of 12 / 2 pixels make 18, and half of that is taken off the middle of the
    // box.
    EXPECT_EQ(Texts()[0].x, 212 + 88 - 9) << "centred";
    EXPECT_EQ(Texts()[0].y, 235);
    EXPECT_TRUE(KMouseOverWnd::IsOwner(&m_Owner, 1));
    EXPECT_FALSE(KMouseOverWnd::IsOwner(&m_Owner, 2));

    KMouseOverWnd::SetTitleText("abc\nabcdefghij", 14, 0xFFFFFF00, 12);
    PaintTips();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0][3] - Boxes()[0][1], 2 * 14 + 4 + 12) << "two lines and the extra height";
    EXPECT_EQ(Texts().size(), 2u);

    // A tooltip that follows the cursor keeps its own width, below and right of the point, and
    // shows its border tiles above and below it.
    KMouseOverWnd::Setup(&m_Owner, 1, 40, 50, true, true, false);
    KMouseOverWnd::SetTitleText("abc", 3, 0xFFFFFF00, 0);
    PaintTips();
    // The left edge is 40 + 16 and the top 50 + 6. The width is 18 pixels of text plus 20, without
    // the minimum width of the first tip.
    EXPECT_EQ(Boxes(), (std::vector<Rect>{{56, 56, 56 + 18 + 20, 56 + 18}}));
    EXPECT_EQ(Pictures(), (std::vector<std::string>(6, "\\spr\\border.spr")));
    KMouseOverWnd::FollowCursor(100, 100);
    PaintTips();
    EXPECT_EQ(Boxes()[0][0], 116);

    // A length of 3 comes with the null pointer, so the pointer has to be tested before the length
    // is used.
    KMouseOverWnd::SetTitleText(nullptr, 3, 0, 0);
    PaintTips();
    EXPECT_TRUE(Boxes().empty()) << "no text, no tip";
}

TEST_F(TipTest, ATipPastTheRightEdgeGoesToTheLeftOfItsPoint)
{
    struct
    {
        // The tip is 38 pixels wide and starts at x + 16. From 980 it ends at 1034 and stays; from
        // 981 it would end at 1035, so its left edge moves back by 38 + 10 to 949. On the 30-pixel
        // screen that step would give 16 - 48 = -32, which is held at 0.
        int nScreenWidth, x, left, right;
    } cases[] = {
        {1024, 980, 996, 1034},   // 10 pixels past the edge: stays
        {1024, 981, 997 - 48, 997 - 10},
        {30, 0, 0, 38},           // no room on the left either: at the screen's edge
    };
    for (const auto& c : cases)
    {
        g_nScreenWidth = c.nScreenWidth;
        KMouseOverWnd::Setup(&m_Owner, 1, c.x, 100, false, true, false);
        KMouseOverWnd::SetTitleText("abc", 3, 0xFFFFFF00, 0);
        PaintTips();
        ASSERT_EQ(Boxes().size(), 1u) << c.x;
        EXPECT_EQ(Boxes()[0][0], c.left) << c.x;
        EXPECT_EQ(Boxes()[0][2], c.right) << c.x;
    }
}

TEST_F(TipTest, AnObjectTipShowsTheCoresTextsPictureAndLock)
{
    m_Represent.AddSprite("\\spr\\item\\sword.spr", 3, 40, 60);
    m_Represent.AddSprite("\\spr\\item\\big.spr", 1, 300, 240);
    Describe("Kiem\nCap 3", "Luc\t+5", "Mot thanh kiem", "\\spr\\item\\sword.spr", 1);
    KMouseOverWnd::ShowObjectTip(&m_Owner, 4, UOG_ITEM, 12, 7, 0, 0, false);
    EXPECT_EQ(QueryCodes(), (std::vector<long long>{GDC_OBJECT_TIP, GDC_OBJECT_IMAGE, GDC_ITEM_PARAM, GDC_LUCK_SUM}));
    EXPECT_EQ(std::make_pair(m_Asked.nGenre, m_Asked.nId), std::make_pair(int(UOG_ITEM), 12));
    EXPECT_EQ(m_Asked.nFramePos, 7) << "the parameter rides in the object's first extra word";
    PaintTips();
    std::vector<std::string> texts;
    for (const Text& text : Texts())
        texts.push_back(text.text);
    EXPECT_EQ(texts, (std::vector<std::string>{"Kiem", "Cap 3", "Luc", "+5", "Mot thanh kiem"}));
    EXPECT_EQ(Texts()[0].font, 14) << "the first line beside the picture";
    // The picture needs 40 + 8 pixels beside the text and 60 + 12 in height.
    const std::vector<Rect> boxes = Boxes();
    ASSERT_EQ(boxes.size(), 3u) << "the title, the properties and the description";
    // The picture sets this height, 60 + 12. The boxes below are 13 pixels high each and keep the
    // title's left and right edges.
    EXPECT_EQ(boxes[0][3] - boxes[0][1], 72);
    EXPECT_EQ(boxes[1], (Rect{boxes[0][0], boxes[0][3], boxes[0][2], boxes[0][3] + 13}));
    EXPECT_EQ(boxes[2], (Rect{boxes[0][0], boxes[0][3] + 13, boxes[0][2], boxes[0][3] + 26}));
    const std::vector<std::string> pictures = Pictures();
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "\\spr\\pxkw\\icon\\lock.spr"), pictures.end());
    EXPECT_NE(std::find(pictures.begin(), pictures.end(), "\\spr\\item\\sword.spr"), pictures.end());

    // A far item (id 1500 or more) shows no picture; a skill does; a large picture its middle.
    m_Core.Clear();
    KMouseOverWnd::ShowObjectTip(&m_Owner, 4, UOG_ITEM, 1500, 0, 0, 0, false);
    EXPECT_EQ(QueryCodes(), (std::vector<long long>{GDC_OBJECT_TIP, GDC_LUCK_SUM}));
    m_Core.Clear();
    Describe("Skill", "", "", "\\spr\\item\\big.spr");
    // Static, because only a lambda without captures converts to the function pointer.
    static int s_nStatus;
    g_pfnUiStatus = [] { return s_nStatus; };
    // Pairs of UI status and the text code it must lead to. Status 7 gives code 1 here but code 2
    // in the pop-up description.
    for (auto [nStatus, nCode] : {std::make_pair(5, 3), std::make_pair(3, 2), std::make_pair(6, 2), std::make_pair(7, 1)})
    {
        s_nStatus = nStatus;
        m_Core.Clear();
        KMouseOverWnd::ShowObjectTip(&m_Owner, 4, UOG_SKILL_HAND, 1600, 0, 0, 0, false);
        EXPECT_EQ(QueryCodes()[0], nCode) << "status " << nStatus;
        EXPECT_EQ(QueryCodes()[1], GDC_OBJECT_IMAGE);
    }
    PaintTips();
    ASSERT_EQ(Boxes().size(), 1u);
    // Uncut, the 240-pixel sprite would make the box 252 high.
    EXPECT_EQ(Boxes()[0][3] - Boxes()[0][1], 180 + 12) << "120 x 180 of a large picture";
}

TEST_F(TipTest, StarCountsChooseTheirSprites)
{
    // Two stars make one icon, and an odd last star a half icon from the "_2" sprite: 13 stars
    // give six full icons and one half. The row stops at ten icons, so 25 stars draw ten full ones
    // and no half.
    struct
    {
        int nStars;
        const char* pszSprite;
        size_t nIcons;
    } cases[] = {{9, "01", 5}, {10, "05", 5}, {13, "06", 7}, {17, "07", 9}, {19, "09", 10}, {25, "10", 10}, {5, "01", 3}};
    for (const auto& c : cases)
    {
        // Neither picture nor lock is described, since the whole picture list is compared and must
        // hold the stars alone.
        Describe("Gold ring", "", "", "", 0, c.nStars);
        KMouseOverWnd::ShowObjectTip(&m_Owner, 1, UOG_ITEM, 3, 0, 0, 0, false);
        PaintTips();
        const std::string full = std::string("\\spr\\item\\equip\\itemtips\\") + c.pszSprite + ".spr";
        const std::string half = std::string("\\spr\\item\\equip\\itemtips\\") + c.pszSprite + "_2.spr";
        std::vector<std::string> expected(c.nIcons, full);
        if (c.nStars % 2 && c.nStars < 20)
            expected.back() = half;
        EXPECT_EQ(Pictures(), expected) << c.nStars << " stars";
    }
    // The stars need a title.
    Describe("", "Luc\t+5", "", "", 0, 8);
    KMouseOverWnd::ShowObjectTip(&m_Owner, 1, UOG_ITEM, 3, 0, 0, 0, false);
    PaintTips();
    EXPECT_TRUE(Pictures().empty());
}

TEST_F(TipTest, MovingOntoAnotherWindowCancelsTheTip)
{
    SideBySide windows(m_Log);
    tq::RecordingWindow &parent = windows.parent, &a = windows.a, &b = windows.b;
    // Puts the cursor over A before the tip exists, so the later move to (20, 20) does not change
    // the window under it.
    Mouse(WM_MOUSEMOVE, 10, 10);
    KMouseOverWnd::Setup(&parent, 0, 10, 10, false, true, false);
    KMouseOverWnd::SetTitleText("abc", 3, 0xFFFFFF00, 0);
    Mouse(WM_MOUSEMOVE, 20, 20);
    PaintTips();
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0][0], 36) << "it follows the cursor";
    // This point lies in B. Both children belong to the owner P, so it is the change of window
    // that drops the tip, not leaving the owner.
    Mouse(WM_MOUSEMOVE, 110, 10);
    PaintTips();
    EXPECT_TRUE(Boxes().empty()) << "another window of the same owner";

    KMouseOverWnd::Setup(&a, 0, 10, 10, false, true, false);
    KMouseOverWnd::SetTitleText("abc", 3, 0xFFFFFF00, 0);
    b.Hide();
    PaintTips();
    EXPECT_EQ(Boxes().size(), 1u) << "another window hidden";
    a.Hide();
    PaintTips();
    EXPECT_TRUE(Boxes().empty()) << "its owner hidden";
}

TEST_F(TipTest, ATimedDescriptionIsPaintedUntilItsTimeHasPassed)
{
    tq::FakeClock<&g_pfnUiClock> clock(1000);
    g_UpdateUiTickCount();
    Describe("abc");
    KPopupDescWnd::ShowObjectDesc(&m_Owner, 2, UOG_ITEM, 5, 0, 300, 400, 3000, false);
    EXPECT_TRUE(KPopupDescWnd::IsOwner(&m_Owner, 2));
    // Font 14 and indent 4 from the pop-up file: 26 x 14 / 2 + 2 x 4 wide, 15 + 5 high, at its point.
    PaintTips();
    EXPECT_EQ(Boxes(), (std::vector<Rect>{{300, 395, 490, 415}}));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(std::make_pair(Texts()[0].x, Texts()[0].y), std::make_pair(300 + 95 - 10, 400));
    // Shown at 1000 for 3000 ms, the description ends at 4000. The paint at that very moment still
    // draws it, the one at 4001 does not.
    for (unsigned int uAt : {3999u, 4000u})
    {
        clock.Set(uAt);
        g_UpdateUiTickCount();
        PaintTips();
        EXPECT_EQ(Boxes().size(), 1u) << uAt;
    }
    clock.Set(4001);
    g_UpdateUiTickCount();
    PaintTips();
    EXPECT_TRUE(Boxes().empty()) << "the paint at 3000 ms was the last";

    static int s_nStatus;
    g_pfnUiStatus = [] { return s_nStatus; };
    for (auto [nStatus, nCode] : {std::make_pair(0, 1), std::make_pair(5, 3), std::make_pair(7, 2), std::make_pair(1, 2)})
    {
        s_nStatus = nStatus;
        m_Core.Clear();
        // With the last argument true the text has no box and is not centred.
        KPopupDescWnd::ShowObjectDesc(&m_Owner, 2, UOG_ITEM, 5, 0, 300, 400, 0, true);
        EXPECT_EQ(QueryCodes()[0], nCode) << "status " << nStatus;
    }
    PaintTips();
    EXPECT_TRUE(Boxes().empty()) << "no background";
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_EQ(Texts()[0].x, 300 + 4) << "at the indent";
    KPopupDescWnd::Cancel();
    PaintTips();
    EXPECT_TRUE(Texts().empty());
}
}
