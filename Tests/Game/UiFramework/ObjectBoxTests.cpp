/*
 * Checks the single object box and the object grid: picking, putting, swapping, clicking, chat
 * links, drop hints and colours. A test puts something on the cursor with Hold, sends a mouse
 * message to the control, and reads what the control told its parent, a PlaceKeeper. The keeper
 * only records, so an object stays in its control after a pick was announced. The held object, the
 * core pointer, the colours and the chat link id are global, so the fixture resets the last two
 * around each test, and loops drop the held object between cases.
 */
#include "ControlFixture.h"

#include "FakeCoreShell.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "KWndObjectBox.h"
#include "KWndObjectMatrix.h"
#include "RecordingUiWindowHooks.h"
#include "UiObjectServices.h"

namespace
{
// The grids all have 20-pixel cells: 100 / 5 or 80 / 4 across and 80 / 4 down. Cell relies on
// this, and so do the pixel positions in the tests.
const char kObjects[] =
    "[Box]\r\nWidth=30\r\nHeight=30\r\n"
    "[EmptyClick]\r\nWidth=30\r\nHeight=30\r\nEnableClickEmpty=1\r\n"
    "[Grid54]\r\nWidth=100\r\nHeight=80\r\nHUnits=5\r\nVUnits=4\r\n"
    "[Grid44]\r\nWidth=80\r\nHeight=80\r\nHUnits=4\r\nVUnits=4\r\nUnitBorder=1\r\n"
    "[Free]\r\nWidth=80\r\nHeight=80\r\nHUnits=4\r\nVUnits=4\r\nAcceptFree=1\r\n"
    "[ObjContColor]\r\nAlpha=80\r\nNormalColor=1,2,3\r\nPutdownColor=0,0,9\r\n";

// Position and size are in cells for a grid. Fields not set here are zero, and a genre of 0 makes
// an empty record.
KUiObject Object(int nGenre, int nId, int x, int y, int w, int h)
{
    KUiObject o = {};
    o.nGenre = nGenre;
    o.nId = nId;
    o.nX = x;
    o.nY = y;
    o.nWidth = w;
    o.nHeight = h;
    return o;
}

// The middle of cell (cx, cy) of a grid with 20-pixel cells at the origin.
std::intptr_t Cell(int cx, int cy)
{
    // Five pixels past the corner stays inside the cell: cell (2, 3) gives the point (45, 65).
    return UiMouseParam(cx * 20 + 5, cy * 20 + 5);
}

// The parent of the boxes and grids: keeps the places of each pick-and-drop message and the id of
// each clicked object while they are valid, during the call.
class PlaceKeeper : public KWndWindow
{
public:
    // The meaning of wParam depends on the message: the place an object came from, or the clicked
    // object. So the casts are made up front, but a pointer is followed only after the message is
    // known and the pointer is not null.
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        const auto* pFrom = reinterpret_cast<const KUiObjectPlace*>(wParam);
        const auto* pTo = reinterpret_cast<const KUiObjectPlace*>(lParam);
        const auto* pObject = reinterpret_cast<const KUiObject*>(wParam);
        if (uMsg == UIMSG_OBJECT_PICKDROP)
            m_Places.push_back({pFrom ? pFrom->x : -1, pFrom ? pFrom->y : -1, pTo ? pTo->x : -1, pTo ? pTo->y : -1});
        else if (uMsg == UIMSG_OBJECT_CLICK || uMsg == UIMSG_OBJECT_RCLICK)
            m_Clicks.push_back({int(uMsg), pObject ? pObject->nId : -1});
        return 0;
    }
    std::vector<std::vector<int>> m_Places;   // from x, from y, to x, to y; -1 for a missing place
    std::vector<std::vector<int>> m_Clicks;   // message, object id or -1
};

class ObjectTest : public ControlTest
{
protected:
    void SetUp() override
    {
        ControlTest::SetUp();
        Layout(kObjects);
        g_pCoreShell = &m_Core;
        // Tests load or change colours, so the ones found here are put back in TearDown.
        m_Colors = g_ObjectColors;
        g_SetChatLinkItemId(0);
    }
    void TearDown() override
    {
        g_ObjectColors = m_Colors;
        g_SetChatLinkItemId(0);
        ControlTest::TearDown();
    }
    void Make(KWndWindow& wnd, const char* pszSection)
    {
        ASSERT_EQ(1, wnd.Init(Ini(), pszSection));
        m_Keeper.AddChild(&wnd);
        // Emptied for each control made, so PickDrop and the clicks speak of the newest control,
        // even when a test makes several.
        m_Keeper.m_Places.clear();
        m_Keeper.m_Clicks.clear();
    }
    // The id 50 differs from the ids placed in the boxes and grids, so the held object cannot be
    // mistaken for one of theirs.
    static void Hold(int nGenre, int w, int h)
    {
        const KUiObject held = Object(nGenre, 50, 0, 0, w, h);
        g_HoldObject(&held, nullptr);
    }
    // The places of the last pick-and-drop message; empty when there was none since Make.
    std::vector<int> PickDrop() const { return m_Keeper.m_Places.empty() ? std::vector<int>() : m_Keeper.m_Places.back(); }

    PlaceKeeper       m_Keeper;
    tq::FakeCoreShell m_Core;
    KUiObjectColors   m_Colors;
};

TEST_F(ObjectTest, AHeldObjectIsPlacedCentredOnTheCellOrByTheSearch)
{
    struct Case
    {
        const char* pszSection;
        std::vector<KUiObject> objects;
        int w, h, cx, cy;
        int nResult;
        std::vector<int> places;
    };
    // A 2x2 object on cell (1, 1) shows the search: at (0, 0) it would cover both objects, but at
    // (0, 1) just the one at (1, 1), which is swapped out. In the third case two objects share
    // cell (1, 1), so nothing can be swapped and the put is refused. In the fourth the object
    // starting at (2, 2) also covers (3, 3), so it is the one swapped, and the place it came from
    // is its own corner. The last is five cells wide for a grid of four.
    const Case cases[] = {
        {"Grid54", {}, 2, 3, 0, 0, 1, {-1, -1, 0, 0}},
        {"Grid44", {Object(4, 1, 0, 0, 1, 1), Object(4, 2, 1, 1, 1, 1)}, 2, 2, 1, 1, 1, {1, 1, 0, 1}},
        {"Grid44", {Object(4, 1, 0, 0, 2, 2), Object(4, 2, 1, 1, 1, 1)}, 1, 1, 1, 1, 0, {}},
        {"Grid44", {Object(4, 1, 2, 2, 2, 2)}, 1, 1, 3, 3, 1, {2, 2, 3, 3}},
        {"Grid44", {}, 5, 1, 0, 0, 0, {}},
    };
    for (const Case& c : cases)
    {
        KWndObjectMatrix grid;
        Make(grid, c.pszSection);
        if (!c.objects.empty())
            grid.AddObjects(c.objects.data(), int(c.objects.size()));
        Hold(UOG_ITEM, c.w, c.h);
        EXPECT_EQ(c.nResult, grid.PlaceHeldObject(c.cx * 20 + 5, c.cy * 20 + 5, false)) << c.w << "x" << c.h;
        EXPECT_EQ(c.places, PickDrop()) << c.w << "x" << c.h << " at " << c.cx << "," << c.cy;
        g_DropHeldObject();
        // Detached before the grid goes out of scope, so the keeper has no other child when the
        // next case starts.
        grid.Unlink();
    }
}

// With hints on, moving the mouse works out where a put would go but tells the parent nothing,
// which the last check proves.
TEST_F(ObjectTest, TheTestModeShowsWhereAPutWouldGo)
{
    KWndObjectMatrix grid;
    Make(grid, "Grid44");
    const KUiObject a = Object(4, 1, 2, 2, 2, 2);
    grid.AddObjects(&a, 1);
    grid.EnableDropHint(true);
    Hold(UOG_ITEM, 1, 1);
    grid.WndProc(WM_MOUSEMOVE, 0, Cell(0, 0));
    int hint[4] = {};
    EXPECT_EQ(KWndObjectMatrix::HINT_RECT, grid.GetHint(hint));
    EXPECT_EQ((std::vector<int>(hint, hint + 4)), (std::vector<int>{0, 0, 1, 1}));
    // Cell (3, 3) belongs to the 2x2 object that starts at (2, 2), so a put there would swap.
    grid.WndProc(WM_MOUSEMOVE, 0, Cell(3, 3));
    EXPECT_EQ(KWndObjectMatrix::HINT_SWAP, grid.GetHint(hint));
    EXPECT_EQ(0, hint[0]);
    EXPECT_EQ(g_ObjectColors.uPutdown, OneFill(grid));   // the object to swap out
    grid.WndProc(UIMSG_MOUSE_LEAVE, 0, 0);
    // A caller that wants just the kind of hint may pass null.
    EXPECT_EQ(KWndObjectMatrix::HINT_NONE, grid.GetHint(nullptr));
    EXPECT_TRUE(PickDrop().empty());
}

TEST_F(ObjectTest, AHeldSkillLeavesTheCursorWhenPutIntoAGrid)
{
    KWndObjectMatrix grid;
    Make(grid, "Grid54");
    Hold(UOG_SKILL_HELD, 1, 1);
    grid.WndProc(WM_LBUTTONDOWN, 0, Cell(2, 2));
    // A skill is taken off the cursor by the put itself, so another Hold is needed before the next
    // put.
    EXPECT_EQ(0, g_GetHeldObject(nullptr));
    EXPECT_EQ((std::vector<int>{-1, -1, 2, 2}), PickDrop());
    KWndObjectMatrix free;
    Make(free, "Free");
    Hold(UOG_ITEM, 1, 1);
    // Cells would turn (33, 44) into (1, 2); free placement reports the point unrounded.
    free.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(33, 44));
    EXPECT_EQ((std::vector<int>{-1, -1, 33, 44}), PickDrop());   // free placement: the screen point
}

TEST_F(ObjectTest, ABoxTakesTheGenresOfItsFilter)
{
    struct Case
    {
        unsigned int uAccept, uHeld;
        bool bTaken;
    };
    // The filter is not symmetric: a box for 3 takes 0x10003, yet a box for 0x10003 refuses 3. A
    // filter of 0 accepted genre 4, so it does not stand for "nothing".
    for (const Case& c : {Case{3, 3, true}, Case{3, 0x10003, true}, Case{3, 0x30003, true}, Case{3, 4, false},
                          Case{0, 4, true}, Case{4, 0x20003, true}, Case{0x10003, 3, false}})
    {
        KWndObjectBox box;
        Make(box, "Box");
        // An empty box makes an accepted put arrive without a source place, hence the -1, -1
        // expected below.
        box.Clear();
        box.SetObjectGenre(c.uAccept);
        Hold(int(c.uHeld), 1, 1);
        box.WndProc(WM_LBUTTONDOWN, 0, UiMouseParam(5, 5));
        const std::vector<int> expected = c.bTaken ? std::vector<int>{-1, -1, 0, 0} : std::vector<int>();
        EXPECT_EQ(expected, PickDrop())
            << std::hex << c.uAccept << " takes " << c.uHeld;
        g_DropHeldObject();
        box.Unlink();
    }
}

TEST_F(ObjectTest, ABoxPicksSwapsAndClicks)
{
    KWndObjectBox box, empty;
    Make(box, "Box");
    box.SetObject(UOG_ITEM, 7, 1, 1);
    box.WndProc(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ((std::vector<int>{0, 0, -1, -1}), PickDrop());
    Hold(UOG_ITEM, 1, 1);
    // Object 7 is still in the box, because the keeper did not act on the pick. With something
    // held, the press becomes a swap, and both places are given.
    box.WndProc(WM_LBUTTONDOWN, 0, 0);
    EXPECT_EQ((std::vector<int>{0, 0, 0, 0}), PickDrop());
    g_DropHeldObject();
    // Without pick and put, the same presses are reported as clicks that carry the object.
    box.EnablePickPut(false);
    box.WndProc(WM_LBUTTONDOWN, 0, 0);
    box.WndProc(WM_RBUTTONDOWN, 0, 0);
    EXPECT_EQ(m_Keeper.m_Clicks, (std::vector<std::vector<int>>{{UIMSG_OBJECT_CLICK, 7}, {UIMSG_OBJECT_RCLICK, 7}}));

    Make(empty, "Box");
    empty.Clear();
    empty.EnablePickPut(false);
    empty.WndProc(WM_LBUTTONDOWN, 0, 0);
    empty.WndProc(WM_RBUTTONDOWN, 0, 0);
    EXPECT_TRUE(m_Keeper.m_Clicks.empty());
    KWndObjectBox clickEmpty;
    Make(clickEmpty, "EmptyClick");
    clickEmpty.Clear();
    clickEmpty.EnablePickPut(false);
    clickEmpty.WndProc(WM_LBUTTONDOWN, 0, 0);
    clickEmpty.WndProc(WM_RBUTTONDOWN, 0, 0);
    // An empty box is silent unless its layout sets EnableClickEmpty. Then both buttons send
    // UIMSG_OBJECT_CLICK, the right one too, with a null object.
    EXPECT_EQ(m_Keeper.m_Clicks, (std::vector<std::vector<int>>{{UIMSG_OBJECT_CLICK, -1}, {UIMSG_OBJECT_CLICK, -1}}));
}

TEST_F(ObjectTest, UseColoursComeFromTheCoreAnswers)
{
    struct Case
    {
        int nContainer, nAnswer;
        unsigned int uColor;
    };
    const KUiObjectColors& c0 = g_ObjectColors;
    // The cases in container 5 follow the core's answer, while container 2 keeps the normal colour
    // in spite of an answer of 1. Answer 3 gives 0 in a box but a colour of its own in a grid, as
    // checked after the loop.
    for (const Case& c : {Case{5, 0, c0.uNormal}, Case{5, 1, c0.uNotUseable}, Case{5, 2, c0.uSpecial},
                          Case{5, 3, 0}, Case{2, 1, c0.uNormal}})
    {
        // The callback refers to this turn's c, so it must be replaced before the core is asked
        // again after the turn, as the next turn or the line after the loop does.
        m_Core.AnswerGameData(GDC_CANNOT_EQUIP, [&c](void*, intptr_t, int) { return c.nAnswer; });
        KWndObjectBox box;
        Make(box, "Box");
        box.SetObject(UOG_ITEM, 7, 1, 1);
        box.SetContainerId(c.nContainer);
        EXPECT_EQ(c.uColor, OneFill(box)) << "container " << c.nContainer << ", answer " << c.nAnswer;
        box.Unlink();
    }
    m_Core.AnswerGameData(GDC_CANNOT_EQUIP, [](void*, intptr_t, int) { return 3; });
    KWndObjectMatrix grid;
    Make(grid, "Grid54");
    const KUiObject item = Object(UOG_ITEM, 7, 0, 0, 1, 1);
    grid.AddObjects(&item, 1);
    grid.SetContainerId(5);
    EXPECT_EQ(0x0AFF0042u, OneFill(grid));   // expired
    m_Core.AnswerGameData(GDC_CANNOT_EQUIP, [](void*, intptr_t, int) { return 1; });
    m_Core.SetResult(tq::CoreShellSlot::GetNpcStallState, 1);
    m_Core.SetResult(tq::CoreShellSlot::GetItemSpecialPrice, 300);
    // A value unlike the other colours here shows which rule won. TearDown restores the old one.
    g_ObjectColors.uPriceMarked = 0x05123456;
    EXPECT_EQ(0x05123456u, OneFill(grid));   // a stall keeper sees his prices, not the use colour
}

TEST_F(ObjectTest, CtrlClicksLinkOneGridItemPerChatLine)
{
    tq::RecordingUiWindowHooks hooks;
    tq::FakeKeyState<&g_pfnWndKeyState> keys;
    keys.Press(VK_CONTROL);
    KWndObjectMatrix grid;
    Make(grid, "Grid54");
    const KUiObject items[] = {Object(UOG_ITEM, 7, 0, 0, 1, 1), Object(UOG_ITEM, 8, 1, 0, 1, 1)};
    grid.AddObjects(items, 2);
    // Linking item 7 records its id as the link of the chat line, so the click on item 8 adds
    // nothing until that id is set back to 0.
    grid.WndProc(WM_LBUTTONDOWN, 0, Cell(0, 0));
    grid.WndProc(WM_LBUTTONDOWN, 0, Cell(1, 0));
    g_SetChatLinkItemId(0);   // the chat line was sent
    grid.WndProc(WM_LBUTTONDOWN, 0, Cell(1, 0));
    std::vector<long long> linked;
    for (const tq::RecordedCall& call : hooks.Calls(tq::UiWindowHook::InsertItemLink))
        linked.push_back(call.n[0]);
    EXPECT_EQ(linked, std::vector<long long>({7, 8}));
    KWndObjectBox equipment;
    Make(equipment, "Box");
    equipment.SetObject(UOG_ITEM, 9, 1, 1);
    equipment.SetContainerId(UOC_EQUIPMENT);
    equipment.WndProc(WM_LBUTTONDOWN, 0, 0);
    // The id was not reset after item 8 was linked, so an equipment box is not held to one link
    // per line.
    EXPECT_EQ(9, hooks.Calls(tq::UiWindowHook::InsertItemLink).back().n[0]);
    // Make emptied the record just before, so this covers the equipment click: with Ctrl down it
    // links instead of picking.
    EXPECT_TRUE(m_Keeper.m_Places.empty());
}

TEST_F(ObjectTest, AGridRemovesOnlyAnObjectThatStartsAtTheCell)
{
    KWndObjectMatrix grid;
    Make(grid, "Grid54");
    const KUiObject items[] = {Object(UOG_ITEM, 7, 0, 0, 2, 2), Object(0, 0, 3, 0, 1, 1),
                               Object(UOG_ITEM, 8, 3, 1, 1, 1)};
    EXPECT_EQ(1, grid.AddObjects(items, 3));
    EXPECT_EQ(2, grid.GetObjectCount());   // the empty record is left out
    const KUiObject inside = Object(UOG_ITEM, 7, 1, 1, 1, 1);
    // Cell (1, 1) is covered by item 7, but removal asks for the cell where the object starts, (0,
    // 0). Looking up the point (25, 25) accepts any covered cell and finds it.
    EXPECT_EQ(0, grid.RemoveObject(&inside));
    EXPECT_EQ(2, grid.GetObjectCount());
    EXPECT_EQ(0, grid.ObjectIndexAt(25, 25));
    KUiObject single;
    // Columns 1 to 3 and rows 0 to 1 touch item 7 at column 1 and item 8 at (3, 1). Overlapping
    // nothing counts as success and leaves an empty object.
    EXPECT_EQ(0, grid.FindSingleOverlap(1, 0, 3, 2, &single));   // covers both
    EXPECT_EQ(1, grid.FindSingleOverlap(2, 0, 2, 1, &single));   // covers none
    EXPECT_EQ(0, single.nGenre);
    grid.PickObjectAt(65, 25);
    EXPECT_EQ((std::vector<int>{3, 1, -1, -1}), PickDrop());
    EXPECT_EQ(1, grid.RemoveObject(&items[0]));
    KUiObject left;
    EXPECT_EQ(1, grid.GetObjectByIndex(&left, 0));
    // Removing index 0 moves item 8 down. It is still in the grid although it was picked above,
    // since a pick only notifies the parent.
    EXPECT_EQ(8, left.nId);
    // A list of nothing but empty records adds nothing and returns 0, whereas the mixed list above
    // returned 1.
    EXPECT_EQ(0, grid.AddObjects(items + 1, 1));
}

TEST_F(ObjectTest, TheSchemeSetsTheObjectColours)
{
    g_LoadObjectContainerColors(Ini());
    // The top byte is the level from Alpha, shared by the colours of the section; below it come
    // red, green and blue, so 1,2,3 ends in 010203.
    EXPECT_EQ(0x0A010203u, g_ObjectColors.uNormal);
    EXPECT_EQ(0x0A000009u, g_ObjectColors.uPutdown);
    EXPECT_EQ(0x0A000000u, g_ObjectColors.uSpecial);   // an empty key is black
    const KUiObjectColors before = g_ObjectColors;
    // Without a layout the colours in force stay as they are.
    g_LoadObjectContainerColors(nullptr);
    EXPECT_EQ(before.uNormal, g_ObjectColors.uNormal);
}
}
