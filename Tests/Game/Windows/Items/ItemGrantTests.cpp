/*
 * Drives the item grant window through its own controls and checks paging, search, group lists,
 * the text sent for a grant and who gets the layout. The core is replaced by prepared answers: one
 * reports the player's account, the other gathers the sent texts. The config and the item list are
 * loose files, and the tests that read rows write their list before opening the window. Typed text
 * shows its effect on a later tick, so the tests call Ticks() themselves before they read the
 * buttons.
 */
#include "ItemFixture.h"

#include "Dialogs/KUiInformation.h"
#include "Items/KUiItemAdmin.h"
#include "KUiPlayerBaseInfo.h"

using tq::CoreShellSlot;

namespace
{
const char kConfigFile[] = "\\config.ini";
const char kMagicScripts[] = "\\settings\\item\\MagicScript.txt";

class ItemGrant : public tq::ItemTest
{
protected:
    // The two answers are lambdas without captures, so they reach this test's account and sent
    // through static pointers, which must be set before anything asks the core.
    void SetUp() override
    {
        tq::ItemTest::SetUp();
        s_pAccount = &account;
        s_pSent = &sent;
        core.SetAnswer(CoreShellSlot::SceneOperation, [](const tq::RecordedCall& call) {
            // A request without an out pointer is ignored. The copy is limited to 32 bytes with
            // the terminator, so a longer account name would be cut at 31 characters.
            if (call.n[0] == SOP_PLAYER_BASE_INFO && call.n[1])
                std::snprintf(reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1])->szAccount, 32, "%s", s_pAccount->c_str());
            return 0;
        });
        core.SetAnswer(CoreShellSlot::OperationRequest, [](const tq::RecordedCall& call) {
            // Texts are copied in the order of sending. Other requests are not recorded but are
            // answered with 1 as well.
            if (call.n[0] == COP_SEND_TEXT_129)
                s_pSent->push_back(reinterpret_cast<const char*>(call.n[1]));
            return 1;
        });
        // Names the same account as the default of account, so Open() gives a laid out window
        // unless a test changes one of the two.
        WriteLooseFile(kConfigFile, "[Staff]\r\nPrivilegedAccountName=staff1\r\n");
    }
    void TearDown() override
    {
        // The windows go first, because the answers follow the static pointers without a null
        // check and the pointers are cleared just below.
        KUiItemAdmin::CloseWindow(true);
        KUiInformation::Close();
        s_pAccount = nullptr;
        s_pSent = nullptr;
        tq::ItemTest::TearDown();
    }
    // A list of the items "Item 0".. with their number in column 2 and a picture in column 3;
    // names may be given.
    void WriteList(int nRows, std::vector<std::string> names = {})
    {
        // The heading is a line of the file but not a row: 45 items give a row count of 45.
        std::string list = "Name\tGenre\tDetailType\tImage\r\n";
        for (int i = 0; i < nRows; ++i)
        {
            // A names list shorter than nRows is filled up, so row 3 without a name becomes "Item
            // 3" with detail type 3 and the picture i3.spr.
            const std::string name = size_t(i) < names.size() ? names[size_t(i)] : "Item " + std::to_string(i);
            list += name + "\t6\t" + std::to_string(i) + "\t\\spr\\item\\i" + std::to_string(i) + ".spr\r\n";
        }
        WriteLooseFile(kMagicScripts, list);
    }
    // EXPECT does not stop the test, and ASSERT cannot be used in a function that returns a value,
    // so callers check the pointer again before they use it.
    KUiItemAdmin* Open()
    {
        UiOpenWindow(UIW_ITEM_ADMIN, true);
        KUiItemAdmin* pWnd = KUiItemAdmin::GetIfVisible();
        EXPECT_NE(nullptr, pWnd);
        return pWnd;
    }
    static void Ticks(KUiItemAdmin* pWnd, int nTicks)
    {
        for (int i = 0; i < nTicks; ++i)
            pWnd->Tick();
    }
    // The rows the twenty buttons show, -1 for an empty one.
    static std::vector<int> Rows(KUiItemAdmin* pWnd)
    {
        std::vector<int> rows;
        for (int i = 0; i < ITEM_ADMIN_BUTTONS; ++i)
            rows.push_back(pWnd->GetButtonRow(i));
        return rows;
    }
    // Builds what Rows() should return for a page: nCount rows from nFirst, then -1 for the
    // remaining buttons. Span(40, 5) is 40 to 44 and fifteen times -1. nCount must not exceed
    // ITEM_ADMIN_BUTTONS, as the index is not checked.
    static std::vector<int> Span(int nFirst, int nCount)
    {
        std::vector<int> rows(ITEM_ADMIN_BUTTONS, -1);
        for (int i = 0; i < nCount; ++i)
            rows[size_t(i)] = nFirst + i;
        return rows;
    }
    static std::string Label(KWndLabeledButton& button)
    {
        char sz[64] = {};
        button.GetLabel(sz, sizeof sz);
        return sz;
    }
    // Searches within the lines, so other text around the message does not matter. A hidden box
    // counts as no failure, whatever it still holds.
    static bool ShowsLoadFailure()
    {
        KUiInformation& box = KUiInformation::Instance();
        if (!box.IsVisible())
            return false;
        for (const std::string& line : Lines(&box.GetContent()))
            if (line.find(tq::Tcvn3(u8"Lỗi không thể load file")) != std::string::npos)
                return true;
        return false;
    }

    // The account the core reports for the player; a test that needs another one changes it before
    // Open().
    std::string account = "staff1";
    std::vector<std::string> sent;
    static inline std::string* s_pAccount = nullptr;
    static inline std::vector<std::string>* s_pSent = nullptr;
};
}

// Twenty rows to a page put 45 rows on pages 0 to 2, the last one with five.
TEST_F(ItemGrant, FortyFiveRowsFillThreePagesThatWrapBothWays)
{
    WriteList(45);
    KUiItemAdmin* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    EXPECT_EQ(6, pWnd->GetGroup());
    EXPECT_EQ("6 Magic Script", Label(pWnd->GetGroupButton()));
    // Setting the page starts the wait: eight ticks leave the buttons empty and the ninth fills
    // them.
    pWnd->GetPageEdit().SetText("0", -1);
    Ticks(pWnd, 8);
    EXPECT_EQ(std::vector<int>(ITEM_ADMIN_BUTTONS, -1), Rows(pWnd)) << "typing waits for 9 quiet ticks";
    Ticks(pWnd, 1);
    EXPECT_EQ(45, pWnd->GetRowCount());
    EXPECT_EQ(Span(0, 20), Rows(pWnd));
    EXPECT_EQ("3.Item 3", Label(pWnd->GetItemButton(3)));
    EXPECT_STREQ("\\spr\\item\\i3.spr", pWnd->GetItemButton(3).GetImageFile());
    EXPECT_EQ("item 3", pWnd->GetRow(3)[1]) << "column 1 holds the lower-cased name";

    // Right from page 2 leads to page 0 and left from page 0 to page 2, so the five steps cross
    // the ends both ways.
    const struct
    {
        bool bRight;
        int nPage;
        std::vector<int> rows;
    } steps[] = {{true, 1, Span(20, 20)}, {true, 2, Span(40, 5)}, {true, 0, Span(0, 20)}, {false, 2, Span(40, 5)},
                 {false, 1, Span(20, 20)}};
    for (const auto& step : steps)
    {
        Click(*pWnd, step.bRight ? pWnd->GetRightButton() : pWnd->GetLeftButton());
        EXPECT_EQ(step.nPage, pWnd->GetPage());
        // The page and its edit box change with the click itself; the rows are read after nine
        // more ticks.
        EXPECT_EQ(step.nPage, pWnd->GetPageEdit().GetIntNumber());
        Ticks(pWnd, 9);
        EXPECT_EQ(step.rows, Rows(pWnd)) << "page " << step.nPage;
    }
}

TEST_F(ItemGrant, TheSearchListsTheFirstTwentyNamesHoldingItInAnyCase)
{
    std::vector<std::string> names;
    // Of the 36 rows the 12 multiples of 3 are swords; the other 24 hold "tien" in one case or
    // another.
    for (int i = 0; i < 36; ++i)
        names.push_back(i % 3 == 0 ? "Sword" : i % 3 == 1 ? "Tien dan " + std::to_string(i) : "Dai TIEN " + std::to_string(i));
    WriteList(36, names);
    KUiItemAdmin* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    pWnd->GetSearchEdit().SetText("  tIEn ", -1);
    Ticks(pWnd, 9);
    std::vector<int> expected;
    // Below 30 there are ten multiples of 3 and twenty other rows, so 1, 2, 4, 5 up to 28, 29 are
    // expected. The matches 31, 32, 34 and 35 find no button.
    for (int i = 0; i < 30; ++i)
        if (i % 3 != 0)
            expected.push_back(i);
    EXPECT_EQ(expected, Rows(pWnd)) << "the first twenty of 24 matches";
    pWnd->GetSearchEdit().SetText("dai", -1);
    Ticks(pWnd, 9);
    EXPECT_EQ(std::vector<int>({2, 5, 8, 11, 14, 17, 20, 23, 26, 29, 32, 35, -1, -1, -1, -1, -1, -1, -1, -1}), Rows(pWnd));
    pWnd->GetSearchEdit().SetText("", -1);
    pWnd->GetPageEdit().SetText("1", -1);
    Ticks(pWnd, 1);
    EXPECT_EQ(Span(20, 16), Rows(pWnd)) << "without a search the page shows again";
}

TEST_F(ItemGrant, GroupsWithoutAListShowTheLoadFailure)
{
    // This writes the list of group 6 alone, so groups 0 and 3 have no file to load.
    WriteList(3);
    KUiItemAdmin* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    for (int nGroup : {0, 3})
    {
        pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd), UiMenuSelectParam(144, nGroup));
        EXPECT_EQ(nGroup, pWnd->GetGroup());
        Ticks(pWnd, 9);
        EXPECT_TRUE(ShowsLoadFailure()) << nGroup;
        EXPECT_EQ(std::vector<int>(ITEM_ADMIN_BUTTONS, -1), Rows(pWnd));
        // Closed so that the next round cannot pass on the message of this one.
        KUiInformation::Close();
    }
    EXPECT_EQ("3 ???", Label(pWnd->GetGroupButton()));
    // A failed load must not stick: going back to group 6 has to bring its three rows again.
    pWnd->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pWnd), UiMenuSelectParam(144, 6));
    pWnd->GetPageEdit().SetText("0", -1);
    Ticks(pWnd, 1);
    EXPECT_FALSE(ShowsLoadFailure());
    EXPECT_EQ(Span(0, 3), Rows(pWnd)) << "the group's list is read again";
}

// The text sent is group, detail, stack, account, lock and time. The last check, "6 17 20 abc 1
// 7", is row 17 of group 6, a stack of 20 for abc, locked, with time 7.
TEST_F(ItemGrant, TheGrantSendsTheRowForAnAccountNameOnly)
{
    WriteList(45);
    KUiItemAdmin* pWnd = Open();
    ASSERT_NE(nullptr, pWnd);
    char sz[32] = {};
    pWnd->GetAccountEdit().GetText(sz, sizeof sz, false);
    EXPECT_STREQ("staff1", sz) << "the staff's own account to begin with";
    EXPECT_EQ(1, pWnd->GetStackEdit().GetIntNumber());
    pWnd->GetPageEdit().SetText("0", -1);
    Ticks(pWnd, 9);
    Click(*pWnd, pWnd->GetItemButton(17));
    EXPECT_EQ(17, pWnd->GetDetailEdit().GetIntNumber());
    pWnd->GetTimeEdit().SetText("0", -1);
    // Blanks around the name are trimmed. A blank inside it, an empty name, a capital or an
    // underscore stops the sending, while digits are allowed.
    const struct
    {
        const char* pszAccount;
        const char* pszSent;   // null: nothing
    } cases[] = {{"abc", "6 17 1 abc 0 0"}, {"  abc ", "6 17 1 abc 0 0"}, {"ab c", nullptr}, {"", nullptr},
                 {"Abc", nullptr},      {"ab_c", nullptr},                {"a1b2", "6 17 1 a1b2 0 0"}};
    for (const auto& c : cases)
    {
        // Emptied for each case, so a refused name shows as an empty list and not as the previous
        // text.
        sent.clear();
        pWnd->GetAccountEdit().SetText(c.pszAccount, -1);
        Click(*pWnd, pWnd->GetGrantButton());
        EXPECT_EQ(c.pszSent ? std::vector<std::string>{c.pszSent} : std::vector<std::string>{}, sent) << c.pszAccount;
    }
    sent.clear();
    pWnd->GetAccountEdit().SetText("abc", -1);
    pWnd->GetLockButton().CheckButton(1);
    pWnd->GetStackEdit().SetText("20", -1);
    pWnd->GetTimeEdit().SetText("7", -1);
    Click(*pWnd, pWnd->GetGrantButton());
    EXPECT_EQ(std::vector<std::string>{"6 17 20 abc 1 7"}, sent);
}

// The window exists in all four cases, but without the right account it and its grant button have
// no width. An empty configured name does not match an empty account.
TEST_F(ItemGrant, OnlyThePrivilegedAccountGetsTheLayout)
{
    const struct
    {
        const char* pszConfig;
        const char* pszAccount;
        bool bLaidOut;
    } cases[] = {{"[Staff]\r\nPrivilegedAccountName=\r\n", "", false},
                 {"[Staff]\r\n", "staff1", false},
                 {"[Staff]\r\nPrivilegedAccountName=staff1\r\n", "staff2", false},
                 {"[Staff]\r\nPrivilegedAccountName=staff1\r\n", "staff1", true}};
    for (const auto& c : cases)
    {
        // The config and the account must be in place before Open(), because the sizes are read
        // straight after it, without a tick.
        WriteLooseFile(kConfigFile, c.pszConfig);
        account = c.pszAccount;
        KUiItemAdmin* pWnd = Open();
        ASSERT_NE(nullptr, pWnd);
        int w = 0, h = 0;
        pWnd->GetGrantButton().GetSize(&w, &h);
        EXPECT_EQ(c.bLaidOut, w > 0) << c.pszConfig << c.pszAccount;
        pWnd->GetSize(&w, &h);
        EXPECT_EQ(c.bLaidOut, w > 0) << c.pszConfig << c.pszAccount;
        KUiItemAdmin::CloseWindow(true);
        g_TickAllWindows();
    }
}
