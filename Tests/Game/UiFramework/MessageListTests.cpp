/*
 * Exercises the message list control, alone and inside its scroll box, on layouts held in memory.
 * A test builds a box from one layout section, feeds it messages, then checks the stored texts,
 * the line counts, hit tests, the notices told to the parent, or the calls recorded by the fake
 * renderer. The row arithmetic rests on boxes 65 pixels high with rows one pixel taller than the
 * font size: 13 pixels for size 12, five to a view. Wrapping counts cells of 6 pixels, 20 to a
 * width of 120.
 */
#include "ControlFixture.h"

#include <cstring>

#include "FakeCoreShell.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "KScrollMessageListBox.h"
#include "KWndMessageListBox.h"
#include "RecordingUiWindowHooks.h"
#include "Tcvn3Text.h"

namespace
{
// 5 lines of 13 pixels fit; lines wrap at 20 cells.
const char kBoxes[] =
    "[Msg]\r\nWidth=120\r\nHeight=65\r\nFont=12\r\n"
    "[Shadow]\r\nWidth=120\r\nHeight=65\r\nFont=12\r\nTextLineShadow=0,0,0\r\nTextLineShadowAlpha=200\r\n"
    "[Sel]\r\nWidth=120\r\nHeight=65\r\nFont=12\r\nSelable=1\r\nRowDis=5\r\n"
    "[Names]\r\nWidth=120\r\nHeight=65\r\nFont=12\r\nHitText=1\r\n"
    "[Scroll]\r\nWidth=140\r\nHeight=65\r\n"
    "[Scroll_List]\r\nWidth=120\r\nHeight=65\r\nFont=12\r\nSelable=1\r\n"
    "[Scroll_Scroll]\r\nLeft=120\r\nType=1\r\nWidth=20\r\nHeight=65\r\nSlideEnd=65\r\n"
    "[Bottom]\r\nWidth=120\r\nHeight=65\r\nFont=12\r\nTextBottom=1\r\nSelable=1\r\n"
    "[Texts]\r\n0=first\r\n1=\r\n2=third\r\n";

class MessageListTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Layout(kBoxes);
    }
    void Make(KWndMessageListBox& box, const char* pszSection)
    {
        // A failed ASSERT leaves the enclosing function with a plain return, so this helper has to
        // stay void.
        ASSERT_EQ(1, box.Init(Ini(), pszSection));
        m_Parent.AddChild(&box);
        // Cleared after the box is attached, so that a later check of the log sees the notices of
        // the test's own steps.
        m_Log.clear();
    }
    // Message i gets the text "m" + i and the number i as its data, which ties a text to its data
    // after older messages have gone. A length of -1 means the whole nul-terminated text.
    static void AddNumbered(KWndMessageListBox& box, int nFrom, int nCount)
    {
        for (int i = nFrom; i < nFrom + nCount; ++i)
            box.AddOneMessage(("m" + std::to_string(i)).c_str(), -1, 0, i, nullptr);
    }
    // Index 0 is the oldest message and -1 the newest. A negative result, for a message that
    // cannot be copied, becomes "?", so a failed read shows up in the comparison instead of
    // leaving sz unread.
    static std::string MessageText(const KWndMessageListBox& box, int nIndex)
    {
        char sz[2048];
        const int n = box.GetOneMessage(nIndex, sz, sizeof(sz), false);
        return n < 0 ? "?" : std::string(sz, size_t(n));
    }
    // The texts drawn by encoded-text calls, in order.
    std::vector<std::string> Drawn() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(5))
            texts.push_back(call.s[0]);
        return texts;
    }
};

// The box holds 16 messages, so the 17th pushes out m0 and index 0 becomes m1.
TEST_F(MessageListTest, AFullBoxDropsTheOldestMessage)
{
    KWndMessageListBox box;
    Make(box, "Msg");
    AddNumbered(box, 0, 17);
    EXPECT_EQ(16, box.GetMessageCount());
    EXPECT_EQ("m1", MessageText(box, 0));
    EXPECT_EQ("m16", MessageText(box, -1));
    EXPECT_EQ(16, box.GetMessageData(-1));
    // An empty text and a null one are both refused with 0. The count of 15 after the single
    // removal below shows that neither was stored.
    EXPECT_EQ(0, box.AddOneMessage("", 0, 0, 0, nullptr));
    EXPECT_EQ(0, box.AddOneMessage(nullptr, -1, 0, 0, nullptr));
    // With m0 gone, index 3 holds m4. Its removal leaves m3 at index 2 and moves m5 down to index
    // 3.
    box.RemoveMessage(3);
    EXPECT_EQ(15, box.GetMessageCount());
    EXPECT_EQ("m3", MessageText(box, 2));
    EXPECT_EQ("m5", MessageText(box, 3));
}

TEST_F(MessageListTest, TheViewKeepsItsRelativePlaceAsMessagesArrive)
{
    KWndMessageListBox box;
    Make(box, "Msg");
    AddNumbered(box, 0, 10);
    box.SetFirstShowLine(5);
    // 29 characters do not fit into 20 cells, so this message adds two lines to the ten already
    // there.
    box.AddOneMessage("aaaa bbbb cccc dddd eeee ffff", -1, 0, -1, nullptr);
    ASSERT_EQ(12, box.GetTotalLines());   // the long message takes two lines
    EXPECT_EQ(6, box.GetFirstShowLine());   // 5 * 12 / 10
    // The view may start at the last line, index 11 of 12, and is not pulled back to a full page.
    // A start past the end, as with 30 below, shows nothing.
    box.SetFirstShowLine(11);
    EXPECT_EQ(1, box.GetShownLines());
    box.SetFirstShowLine(30);
    EXPECT_EQ(0, box.GetShownLines());
}

// A link makes the box ask the core for a preview item, then use the id it gets, 9, for the price
// and the description. The price joins the linked message as a second line, while the description
// becomes a message of its own.
TEST_F(MessageListTest, ALinkedItemAddsItsPriceLineAndDescription)
{
    tq::FakeCoreShell core;
    g_pCoreShell = &core;
    // The same code serves two purposes: with an output record it yields the item id, and with
    // null it is the closing call checked at the end.
    core.AnswerGameData(GDC_LINK_ITEM, [](void* pOut, intptr_t, int) { return pOut ? 9 : 0; });
    // The sign picks the unit: -500 is shown as 500 xu, while a positive price is shown in vạn.
    core.AnswerGameData(GDC_BLACK_MARKET_PRICE, [](void*, intptr_t p1, int) { return p1 == 9 ? -500 : 0; });
    core.AnswerGameData(GDC_ATTRIB_SUMMARY, [](void* pOut, intptr_t, int) {
        std::strcpy(static_cast<char*>(pOut), "Sharp<enter>blade");
        return 1;
    });
    KWndMessageListBox box;
    Make(box, "Msg");
    KUiLinkRecord link = {};
    std::strcpy(link.szLink, "4,12,7");
    ASSERT_EQ(1, box.AddOneMessage("Anh: <sword>", -1, 0, 3, &link));
    static constexpr KTcvn3Text kPrice(u8"Giá: 500 xu");
    const std::string line = kPrice.c_str();
    // The price line is centred in 46 columns. It has 11 single-byte characters in TCVN3, so (46 -
    // 11) / 2 gives 17 spaces in front of it.
    EXPECT_EQ("Anh: <sword>\n" + std::string((46 - line.size()) / 2, ' ') + line, MessageText(box, 0));
    EXPECT_EQ("Sharp\nblade", MessageText(box, 1));
    // Recorded arguments are the data code, the output pointer and the item id. The release has to
    // be the last call, since the price and the description are fetched by that id.
    const std::vector<tq::RecordedCall> calls = core.Calls(tq::CoreShellSlot::GetGameData);
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(GDC_LINK_ITEM, calls.back().n[0]);   // the preview item is released
    EXPECT_EQ(0, calls.back().n[1]);
    EXPECT_EQ(9, calls.back().n[2]);
}

TEST_F(MessageListTest, APriceInTenThousandsIsShownInVan)
{
    tq::FakeCoreShell core;
    g_pCoreShell = &core;
    core.AnswerGameData(GDC_LINK_ITEM, [](void* pOut, intptr_t, int) { return pOut ? 9 : 0; });
    core.AnswerGameData(GDC_BLACK_MARKET_PRICE, [](void*, intptr_t, int) { return 12; });
    KWndMessageListBox box;
    Make(box, "Msg");
    KUiLinkRecord link = {};
    std::strcpy(link.szLink, "4,12,7");
    box.AddOneMessage("x", -1, 0, 3, &link);
    static constexpr KTcvn3Text kPrice(u8"Giá: 12 vạn");
    const std::string text = MessageText(box, 0);
    // Compares just the tail of the text, which leaves the centring spaces to the test above.
    EXPECT_EQ(kPrice.c_str(), text.substr(text.size() - std::strlen(kPrice.c_str())));
    EXPECT_EQ(1, box.GetMessageCount());   // no description: nothing more added
}

// Size 11 is refused and the former 12 stays. Size 14 is taken and makes rows of 15 pixels, so one
// line fewer fits.
TEST_F(MessageListTest, OnlyTheGameFontSizesAreTaken)
{
    KWndMessageListBox box;
    Make(box, "Msg");
    box.SetFontSize(11);
    EXPECT_EQ(12, box.GetFontSize());
    box.SetFontSize(14);
    EXPECT_EQ(14, box.GetFontSize());
    EXPECT_EQ(4, box.GetLinesFit());   // 65 / 15
}

TEST_F(MessageListTest, FadingHidesOneMessageAtATime)
{
    KWndMessageListBox box;
    Make(box, "Msg");
    box.AddOneMessage("aaaa bbbb cccc dddd eeee ffff", -1, 0, -1, nullptr);   // two lines
    AddNumbered(box, 1, 2);
    // Fading counts in whole messages: the first one wraps, so hiding it hides two lines at once.
    box.HideNextMessage();
    EXPECT_EQ(2, box.GetHiddenLines());
    box.PaintWindow();
    EXPECT_EQ(Drawn(), std::vector<std::string>({"m1", "m2"}));
    box.HideNextMessage();
    // Drawn reads all recorded calls, so without this the first painting would be counted again.
    m_Represent.Clear();
    box.PaintWindow();
    EXPECT_EQ(Drawn(), std::vector<std::string>({"m2"}));
    box.AddOneMessage("m3", -1, 0, -1, nullptr);   // a new line shows everything again
    EXPECT_EQ(0, box.GetHiddenLines());
}

TEST_F(MessageListTest, TheLineShadowTakesTheLevelOfItsOpacity)
{
    KWndMessageListBox box;
    Make(box, "Shadow");
    AddNumbered(box, 0, 2);
    // The shadow colour is 0,0,0, so the level in the top byte is all that remains of the expected
    // value.
    EXPECT_EQ(6u << 24, OneFill(box));
}

TEST_F(MessageListTest, AClickSelectsTheMessageDrawnUnderIt)
{
    KWndMessageListBox box;
    Make(box, "Sel");   // RowDis 5 does not move the rows
    AddNumbered(box, 0, 3);
    m_Log.clear();
    box.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(10, 15));   // the second message, drawn at 13..25
    box.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(10, 60));   // below the messages
    // The first click sends the changing notice with -1, while nothing is selected yet, and then
    // the new index. The second, at y 60, falls on row 60 / 13 = 4, past the three messages; it
    // clears the selection without a changing notice.
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_SEL_CHANGING, box, -1),
                                                   Tell(UIMSG_LIST_SEL_CHANGE, box, 1),
                                                   Tell(UIMSG_LIST_SEL_CHANGE, box, -1)}));
}

TEST_F(MessageListTest, ABottomAlignedBoxKeepsItsLinesAtTheBottom)
{
    KWndMessageListBox box;
    Make(box, "Bottom");
    AddNumbered(box, 0, 2);
    box.PaintWindow();
    std::vector<int> tops;
    for (const tq::RecordedCall& call : m_Represent.Log().OfSlot(5))
        tops.push_back(call.As<KTextOutParam>(1).y);
    // Two rows of 13 pixels end at the bottom edge: 65 - 26 = 39 and 65 - 13 = 52.
    EXPECT_EQ(tops, std::vector<int>({39, 52}));
    EXPECT_EQ(-1, box.HitTestMessage(10, 20));
    EXPECT_EQ(1, box.HitTestMessage(10, 60));
    box.HideNextMessage();   // the faded line leaves its place empty
    m_Represent.Clear();
    box.PaintWindow();
    ASSERT_EQ(1u, m_Represent.Log().OfSlot(5).size());
    EXPECT_EQ(52, m_Represent.Log().OfSlot(5)[0].As<KTextOutParam>(1).y);
    EXPECT_EQ(-1, box.HitTestMessage(10, 45));

    AddNumbered(box, 2, 8);   // ten lines, the view at the top
    box.SetFirstShowLine(3);
    // Before the resize 10 - 3 - 5 = 2 lines lie below the view. Keeping those two with three
    // lines fitting gives a first line of 10 - 2 - 3 = 5.
    box.SetSize(120, 39);     // three lines fit: the distance to the bottom stays
    EXPECT_EQ(3, box.GetLinesFit());
    EXPECT_EQ(5, box.GetFirstShowLine());
}

TEST_F(MessageListTest, ABottomAlignedBoxKeepsItsDistanceFromTheBottomThroughAFontChange)
{
    KWndMessageListBox box;
    Make(box, "Bottom");
    AddNumbered(box, 0, 10);
    box.SetFirstShowLine(3);   // five lines fit: two below the view
    box.SetFontSize(14);       // four fit
    EXPECT_EQ(4, box.GetLinesFit());
    EXPECT_EQ(4, box.GetFirstShowLine());
    // Rows are now 17 pixels and 65 / 17 = 3. Two lines still lie below, so the first line is 10 -
    // 2 - 3 = 5, as it was 10 - 2 - 4 = 4 for size 14.
    box.SetFontSize(16);       // three fit
    EXPECT_EQ(5, box.GetFirstShowLine());
}

TEST_F(MessageListTest, HitTextTakesOnlyCtrlClicksOnTheSenderName)
{
    tq::FakeKeyState<&g_pfnWndKeyState> keys;
    KWndMessageListBox box;
    Make(box, "Names");
    box.AddOneMessage("Anh: hello there", -1, 0, -1, nullptr);
    box.AddOneMessage("no colon here", -1, 0, -1, nullptr);
    EXPECT_EQ(-1, box.HitTestMessage(10, 5));
    EXPECT_EQ(0, box.PtInWindow(10, 5));   // lets the mouse through
    keys.Press(VK_CONTROL);
    // "Anh" is three cells, 18 pixels wide, so x 10 hits the name and x 40 does not. The text
    // before the colon counts as the sender, which is why the second message cannot be hit.
    EXPECT_EQ(0, box.HitTestMessage(10, 5));
    EXPECT_EQ(1, box.PtInWindow(10, 5));
    EXPECT_EQ(-1, box.HitTestMessage(40, 5));   // past "Anh"
    EXPECT_EQ(-1, box.HitTestMessage(10, 18));  // no sender
}

TEST_F(MessageListTest, NameButtonsFollowTheirMessages)
{
    tq::RecordingUiWindowHooks hooks;
    KWndMessageListBox box;
    Make(box, "Msg");
    // An unlinked message comes first, which puts the linked one at index 1 and on the second row,
    // y 13.
    AddNumbered(box, 0, 1);
    KUiLinkRecord link = {};
    std::strcpy(link.szLink, "1,2");
    link.nColumn = 3;
    link.nWidth = 4;
    link.nLine = 1;
    box.AddOneMessage("Anh: hi", -1, 0, -1, &link);
    box.EnableLinkIcons(true);
    const std::vector<tq::RecordedCall> set = hooks.Calls(tq::UiWindowHook::SetNameButton);
    ASSERT_EQ(1u, set.size());
    EXPECT_EQ(1, set[0].n[0]);
    EXPECT_EQ("1,2", set[0].s[0]);
    hooks.Clear();
    box.PaintWindow();
    std::vector<std::vector<long long>> moves;
    for (const tq::RecordedCall& call : hooks.Calls(tq::UiWindowHook::MoveNameButton))
        moves.push_back(call.n);
    EXPECT_EQ(moves, std::vector<std::vector<long long>>({{1, 2 * 3 + 12 * 4 / 2, 13}}));
    hooks.Clear();
    box.HideNextMessage();
    box.HideNextMessage();
    // With both messages faded the button is moved out of sight, to x -300, instead of being left
    // over an empty row.
    EXPECT_EQ(hooks.Calls(tq::UiWindowHook::MoveNameButton).back().n, std::vector<long long>({1, -300, 0}));
    box.Clear();
    EXPECT_FALSE(hooks.Calls(tq::UiWindowHook::HideAllNameButtons).empty());
}

TEST_F(MessageListTest, TextsComeFromALayoutSection)
{
    KWndMessageListBox box;
    Make(box, "Msg");
    EXPECT_EQ(0, box.LoadFromIni(nullptr, "Texts"));
    EXPECT_EQ(1, box.LoadFromIni(Ini(), "Texts"));
    EXPECT_EQ(3, box.GetMessageCount());
    // AddOneMessage refuses an empty text, so an empty key is stored as one space and the texts
    // after it keep their index.
    EXPECT_EQ(" ", MessageText(box, 1));   // an empty text
    EXPECT_EQ("third", MessageText(box, 2));
    char sz[4];
    EXPECT_EQ(-1, box.GetOneMessage(0, sz, sizeof(sz), false));   // "first" does not fit
}

TEST_F(MessageListTest, TheScrollBoxConnectsItsBarAndList)
{
    KScrollMessageListBox scroll;
    ASSERT_EQ(1, scroll.Init(Ini(), "Scroll"));
    m_Parent.AddChild(&scroll);
    KWndMessageListBox& box = *scroll.GetMessageListBox();
    AddNumbered(box, 0, 10);
    EXPECT_TRUE(scroll.GetScrollBar()->IsEnabled());
    // The bar counts lines above the view: ten lines less the five that fit.
    EXPECT_EQ(5, scroll.GetScrollBar()->GetMaxValue());
    scroll.GetScrollBar()->SetScrollPos(5);
    EXPECT_EQ(5, box.GetFirstShowLine());
    scroll.GetScrollBar()->SetScrollPos(0);   // back to the start: a full page
    EXPECT_EQ(5, box.GetShownLines());
    m_Log.clear();
    box.SetCurSel(8);   // below the view: the bar follows
    EXPECT_EQ(4, scroll.GetScrollBar()->GetScrollPos());
    // The notice names the scroll box, not the inner list, as its sender.
    EXPECT_EQ(Told(), std::vector<tq::WindowEvent>({Tell(UIMSG_LIST_SEL_CHANGE, scroll, 8)}));
    // Heights are cut to whole rows: 30 / 13 = 2, and 2 * 13 = 26.
    EXPECT_EQ(26, scroll.AlignToLine(30));
}
}
