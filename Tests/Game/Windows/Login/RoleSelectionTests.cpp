#include "LoginScreenFixture.h"

#include <algorithm>

#include "CoreOperations.h"
#include "Login/KRolePreviewButton.h"
#include "PreviewRecords.h"

namespace
{
using tq::NetHook;

// The window's previews by role index, with where they stand on the screen.
std::vector<KRolePreviewButton*> Previews(KWndWindow* pWnd)
{
    std::vector<KRolePreviewButton*> previews;
    for (KWndWindow* pChild = pWnd->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        if (auto* pPreview = dynamic_cast<KRolePreviewButton*>(pChild))
            previews.push_back(pPreview);
    std::sort(previews.begin(), previews.end(),
              [](auto* a, auto* b) { return a->GetRoleIndex() < b->GetRoleIndex(); });
    return previews;
}

std::vector<int> PreviewLefts(KWndWindow* pWnd)
{
    std::vector<int> lefts;
    for (KRolePreviewButton* pPreview : Previews(pWnd))
    {
        int x = 0, y = 0;
        pPreview->GetAbsolutePos(&x, &y);
        lefts.push_back(x);
    }
    return lefts;
}

std::string Preview(const char* utf8) { return tq::Gbk((std::string(u8"\\spr\\Ui3\\selrole\\role_") + utf8).c_str()); }

class RoleSelection : public tq::LoginScreenTest
{
protected:
    KUiSelPlayer* OpenWith(const std::string& roles, const std::string& options = "permit=silent")
    {
        const int status = roles.empty() ? LOGIN_STATUS_ROLE_LIST : LOGIN_STATUS_WAIT_PERMIT;
        EXPECT_TRUE(LogIn(roles, options, status));
        hooks.Clear();
        core.Clear();
        return KUiSelPlayer::OpenWindow();
    }
    static KWndButton* Button(KUiSelPlayer* pWnd, const char* name)
    {
        return tq::ChildShowing<KWndButton>(pWnd, std::string("btn_") + name + ".spr");
    }
};

TEST_F(RoleSelection, WithoutARoleOnlyNewAndCancelCanBeUsed)
{
    KUiSelPlayer* pWnd = OpenWith("");
    ASSERT_NE(pWnd, nullptr);
    EXPECT_EQ(pWnd, KUiSelPlayer::GetIfVisible());
    EXPECT_TRUE(Previews(pWnd).empty()) << "places without a role stay off the window";
    EXPECT_TRUE(Button(pWnd, "new")->IsEnabled());
    EXPECT_TRUE(Button(pWnd, "cancel")->IsEnabled());
    EXPECT_FALSE(Button(pWnd, "enter")->IsEnabled());
    EXPECT_FALSE(Button(pWnd, "del")->IsEnabled());
    EXPECT_FALSE(Button(pWnd, "del")->IsVisible());
    EXPECT_EQ(std::vector<std::string>{"SelRole"}, m_Backgrounds);
    // Enter with "Ok" disabled and the mouse on no button does nothing.
    g_SetCursorPos(0, 0);
    Key(pWnd, VK_RETURN);
    EXPECT_TRUE(pWnd->IsVisible());
    EXPECT_TRUE(ConnectDialogs().empty());

    // "New" leads to the home towns; "Cancel" from there goes back to the login window.
    Click(pWnd, Button(pWnd, "new"));
    EXPECT_FALSE(pWnd->IsVisible());
    KUiSelNativePlace* pPlaces = KUiSelNativePlace::GetIfVisible();
    ASSERT_NE(pPlaces, nullptr);
    EXPECT_EQ(3, pPlaces->GetPlaceCount());
    EXPECT_EQ(0, pPlaces->GetSelected());
    Key(pPlaces, VK_ESCAPE);
    EXPECT_EQ(nullptr, KUiSelNativePlace::GetIfVisible());
    EXPECT_EQ(LOGIN_STATUS_IDLE, g_Login.GetStatus());
    EXPECT_EQ(1, m_nLoginWindowOpened);
}

// One role stands at the layout's place; two and three move apart by the layout's offsets, and
// opening again places them the same.
TEST_F(RoleSelection, RolesArePlacedByTheirCount)
{
    const int base = 130 + 224;   // the window stands at Left 130 on a 1024 x 768 screen
    struct Case { const char* roles; std::vector<int> lefts; };
    const Case cases[] = {
        {"role alice Aranel", {base}},
        {"role alice Aranel\nrole alice Belaris", {base - 85, base + 85}},
        {"role alice Aranel\nrole alice Belaris\nrole alice Cerwyn", {base - 170, base, base + 170}},
    };
    for (const Case& c : cases)
    {
        KUiSelPlayer* pWnd = OpenWith(c.roles);
        EXPECT_EQ(c.lefts, PreviewLefts(pWnd)) << c.roles;
        KUiSelPlayer::OpenWindow();
        EXPECT_EQ(c.lefts, PreviewLefts(pWnd)) << c.roles << ", opened again";
        EXPECT_TRUE(Button(pWnd, "enter")->IsEnabled());
        EXPECT_FALSE(Button(pWnd, "new")->IsEnabled());
        g_Login.ReturnToIdle();
    }
}

// The preview sprites are named with the series' and the sex's characters in GBK: the selected
// role shows its state 1, the others state 2; arrows move the selection.
TEST_F(RoleSelection, PreviewSpritesFollowTheSelection)
{
    KUiSelPlayer* pWnd = OpenWith("role alice Aranel sex=1 series=3 level=20\nrole alice Belaris series=0 level=7");
    const auto previews = Previews(pWnd);
    ASSERT_EQ(2u, previews.size());
    EXPECT_EQ(0, pWnd->GetSelected());
    EXPECT_EQ(Preview(u8"火_女_1.spr"), previews[0]->GetImageFile());
    EXPECT_EQ(Preview(u8"金_男_2.spr"), previews[1]->GetImageFile());
    Key(pWnd, VK_RIGHT);
    EXPECT_EQ(1, pWnd->GetSelected());
    EXPECT_EQ(Preview(u8"火_女_2.spr"), previews[0]->GetImageFile());
    EXPECT_EQ(Preview(u8"金_男_1.spr"), previews[1]->GetImageFile());
    Key(pWnd, VK_SPACE);
    EXPECT_EQ(1, pWnd->GetSelected()) << "there is no third role";
    Key(pWnd, VK_LEFT);
    EXPECT_EQ(0, pWnd->GetSelected());

    // When the selected preview's first run wraps, it shows its idle state.
    tq::FakeClock<&g_pfnUiClock> clock(1000);
    auto paintAfter = [&](unsigned uMs) {
        clock.Advance(uMs);
        g_UpdateUiTickCount();
        pWnd->PaintWindow();
    };
    represent.AddSprite(Preview(u8"火_女_1.spr"), 2, 64, 112, 0, 0, 1, 100);
    paintAfter(0);   // fetches the frame count
    paintAfter(100);
    EXPECT_EQ(Preview(u8"火_女_1.spr"), previews[0]->GetImageFile());
    paintAfter(100);
    EXPECT_EQ(Preview(u8"火_女_0.spr"), previews[0]->GetImageFile());

    char name[64];
    EXPECT_FALSE(KRolePreviewButton::SpriteName(name, sizeof name, "p", 5, 0, 0)) << "series 5";
    EXPECT_FALSE(KRolePreviewButton::SpriteName(name, sizeof name, "p", 0, 2, 0)) << "sex 2";
    EXPECT_FALSE(KRolePreviewButton::SpriteName(name, 8, "prefix", 0, 0, 0)) << "too small a buffer";
}

// The level and the name under each preview; the names stand 280 and the levels 260 left of
// their layout's x and 295 and 290 below their tops.
TEST_F(RoleSelection, NamesAndLevelsStandUnderTheirPreviews)
{
    OpenWith("role alice Aranel level=20");
    represent.Clear();
    g_PaintAllWindows();
    std::vector<std::pair<std::string, int>> lines;
    for (const tq::RecordedCall& call : represent.Log().OfSlot(5))
        lines.push_back({call.s[0], call.As<KTextOutParam>(1).y});
    // The window stands at Top 200; the name's layout top is -131, the level's -108.
    const std::vector<std::pair<std::string, int>> expected = {{"Aranel", 200 - 131 + 295}, {"20", 200 - 108 + 290}};
    for (const auto& line : expected)
        EXPECT_NE(std::find(lines.begin(), lines.end(), line), lines.end()) << line.first << " at " << line.second;
}

TEST_F(RoleSelection, TheAccountTimeShowsItsLargestUnits)
{
    struct Case { unsigned seconds; const char* shown; };
    const Case cases[] = {
        {86400 + 3600 + 60 + 1, u8"1 ngày 1 giờ "},
        {3661, u8"1 giờ 1 phút "},
        {59, u8"59 giây"},
        {0, u8"0 giây"},
        {86400 + 5, u8"1 ngày 5 giây"},
        {120, u8"2 phút "},
    };
    for (const Case& c : cases)
    {
        char text[80];
        KUiSelPlayer::FormatLifeTime(c.seconds, text, sizeof text);
        EXPECT_EQ(tq::Tcvn3((std::string(u8"Thời gian còn lại: ") + c.shown).c_str()), text) << c.seconds;
    }
    char small[12];
    KUiSelPlayer::FormatLifeTime(86400 * 3 + 3600, small, sizeof small);
    EXPECT_LT(std::strlen(small), sizeof small) << "a short buffer is cut, terminated";
}

TEST_F(RoleSelection, OkEntersWithTheSelectedRoleAndDelOnlyExplains)
{
    // With roles the login selects one by itself; a list that arrives while it waits for a
    // permit lets no second selection go.
    KUiSelPlayer* pWnd = OpenWith("role alice Aranel\nrole alice Belaris");
    Click(pWnd, Previews(pWnd)[1], UIMSG_BUTTON_DBLCLK);
    EXPECT_EQ(1, pWnd->GetSelected());
    EXPECT_TRUE(pWnd->IsVisible()) << "the login was not at its role list";

    Click(pWnd, Button(pWnd, "del"));
    EXPECT_EQ((std::vector<std::vector<long long>>{{47, CONNECT_END_ROLE_SELECTION, 0}}), ConnectDialogs());
    EXPECT_FALSE(pWnd->IsVisible());
    // Hiding lets the core release its role figures.
    const auto scenes = core.Log().OfSlot(int(tq::CoreShellSlot::SceneOperation));
    ASSERT_FALSE(scenes.empty());
    EXPECT_EQ((std::vector<long long>{SOP_ROLE_FIGURE, 0, 1}), scenes.back().n);
}

// The login opens the window through its hook; the UI shell sees it and closes it.
TEST_F(RoleSelection, TheShellAndTheLoginReachTheWindow)
{
    ASSERT_TRUE(LogIn("", "permit=silent", LOGIN_STATUS_ROLE_LIST));
    ASSERT_NE(g_NetHooks.pfnOpenRoleSelection, nullptr);
    g_NetHooks.pfnOpenRoleSelection();
    EXPECT_TRUE(UiIsWindowVisible(UIW_SEL_PLAYER));
    UiCloseWindow(UIW_SEL_PLAYER, false);
    EXPECT_FALSE(UiIsWindowVisible(UIW_SEL_PLAYER));
    UiOpenWindow(UIW_SEL_PLAYER, true);
    EXPECT_TRUE(UiIsWindowVisible(UIW_SEL_PLAYER));
    UiCloseWindow(UIW_SEL_PLAYER, true);
    EXPECT_EQ(nullptr, KUiSelPlayer::GetIfVisible());
    EXPECT_FALSE(UiIsWindowVisible(UIW_NEW_PLAYER));
}

TEST_F(RoleSelection, EscGoesBackToTheLoginWindow)
{
    KUiSelPlayer* pWnd = OpenWith("");
    Key(pWnd, VK_ESCAPE);
    EXPECT_FALSE(pWnd->IsVisible());
    EXPECT_EQ(LOGIN_STATUS_IDLE, g_Login.GetStatus());
    EXPECT_EQ(1, m_nLoginWindowOpened);
}

// Up and Down move the mouse over the buttons in their cycles.
TEST_F(RoleSelection, UpAndDownMoveTheMouseOverTheButtons)
{
    KUiSelPlayer* pWnd = OpenWith("role alice Aranel");
    auto over = [&](const char* name) {
        int x = 0, y = 0, bx = 0, by = 0, w = 0, h = 0;
        g_GetCursorPos(&x, &y);
        Button(pWnd, name)->GetAbsolutePos(&bx, &by);
        Button(pWnd, name)->GetSize(&w, &h);
        return x == bx + w / 2 && y == by + h / 2;
    };
    g_SetCursorPos(0, 0);
    Key(pWnd, VK_UP);
    EXPECT_TRUE(over("cancel")) << "from no button";
    Key(pWnd, VK_DOWN);
    EXPECT_TRUE(over("enter"));
    Key(pWnd, VK_DOWN);
    EXPECT_TRUE(over("new"));
    Key(pWnd, VK_UP);
    EXPECT_TRUE(over("enter"));
    Key(pWnd, VK_UP);
    EXPECT_TRUE(over("cancel"));
}

// With an appearance block the core draws the role: the record carries the block, the slot, the
// sex, the anchor below the button and its rectangle; a drawn figure leaves out the sprite.
TEST_F(RoleSelection, TheCoreDrawsARoleWithAnAppearance)
{
    KUiSelPlayer* pWnd = OpenWith("role alice Aranel sex=1", "permit=silent appearance=3");
    KUiRolePreview drawn = {};
    core.SetAnswer(tq::CoreShellSlot::SceneOperation, [&](const tq::RecordedCall& call) {
        if (call.n[0] != SOP_ROLE_FIGURE || !call.n[1])
            return 0;
        drawn = *reinterpret_cast<const KUiRolePreview*>(call.n[1]);
        return 1;
    });
    represent.Clear();
    Previews(pWnd)[0]->PaintWindow();
    int x = 0, y = 0;
    Previews(pWnd)[0]->GetAbsolutePos(&x, &y);
    KLoginRoleInfo role = {};
    ASSERT_TRUE(g_Login.GetRoleInfo(0, &role));
    EXPECT_EQ(0, std::memcmp(&drawn, role.Appearance, UI_ROLE_APPEARANCE_SIZE));
    EXPECT_EQ(0, drawn.nSlot);
    EXPECT_EQ(1, drawn.nSex);
    EXPECT_EQ(x + 32, drawn.nX);
    EXPECT_EQ(y + 112 + 60, drawn.nY);
    EXPECT_EQ((std::vector<int>{x, y + 80, x + 64, y + 112 + 80}),
              std::vector<int>(drawn.nRect, drawn.nRect + 4));
    EXPECT_TRUE(represent.Log().OfSlot(20).empty()) << "the sprite was drawn as well";
}
}
