// What the player does on the recovery, pick-up, fight and PK pages: typed numbers, the storage
// position, the filter table, the choice menus, the check boxes and the slots' picker.
#include "AutoPlayFixture.h"

#include <cstdlib>

#include "KClientCallback.h"
#include "KUiPlayerBaseInfo.h"
#include "TextBytes.h"

namespace tq
{
namespace
{
// Opens the automatic-play window and acts on four of its pages through the messages a player's
// input would cause, then compares the settings the core was told. Settings are compared as texts
// of the form "id value index extra", as TakeSettings writes them.
class AutoPlayPagesTest : public AutoPlayTest
{
protected:
    // The window shown, its four pages at hand.
    void Show()
    {
        // The pages come from the window, so the pointers below stay null until this has run, and
        // tables of cases that use them must be built after it.
        KUiAutoPlay* pWindow = KUiAutoPlay::OpenWindow(true);
        pRecovery = pWindow->GetRecovery();
        pPick = pWindow->GetPick();
        pFight = pWindow->GetFight();
        pPK = pWindow->GetExpandPK();
    }
    // Where the player stands, as scene operation 1 answers.
    void StandOn(int nMapId, const char* pszMapName, int x, int y)
    {
        core.SetAnswer(CoreShellSlot::SceneOperation, [=](const RecordedCall& call) {
            // Other scene operations, and a call without a record, get 0 and nothing is written.
            if (call.n[0] == SOP_PLAYER_BASE_INFO && call.n[1])
            {
                KUiPlayerBaseInfo& me = *reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1]);
                me.nMapId = nMapId;
                std::snprintf(me.szMapName, sizeof me.szMapName, "%s", pszMapName);
                me.nX = x;
                me.nY = y;
            }
            return 0;
        });
    }
    static std::string LabelOf(const KWndLabeledButton& button)
    {
        char sz[64] = "";
        button.GetLabel(sz, sizeof sz);
        return sz;
    }
    // The shown message box's lines joined, "" when none is shown.
    static std::string MessageBoxText()
    {
        // Unlike the base fixture's function of this name, this one joins the lines without a line
        // break.
        if (!KUiInformation::GetIfVisible())
            return "";
        std::string text;
        for (const std::string& line : Lines(&KUiInformation::Instance().GetContent()))
            if (line.find_first_not_of(' ') != std::string::npos)
                text += line.substr(line.find_first_not_of(' '));
        return text;
    }
    static void Toggle(KWndWindow* pPage, KWndButton* pBox)
    {
        // The box changes first and the click follows, so the page finds the new state when it
        // handles the message.
        pBox->CheckButton(!pBox->IsButtonChecked());
        Click(pPage, pBox);
    }
    static void Choose(KWndWindow* pPage, int nOwner, int nItem)
    {
        // No menu needs to be open: the page only gets the message, which packs the menu's owner
        // code and the chosen item into one parameter.
        pPage->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pPage), UiMenuSelectParam(nOwner, nItem));
    }
    static void ClickSlot(KWndWindow* pPage, KAutoPlaySlots* pGroup, int nSlot)
    {
        // The slot is known to the page by its box's address, not by a number.
        pPage->WndProc(UIMSG_OBJECT_CLICK, 0, reinterpret_cast<std::intptr_t>(pGroup->GetBox(nSlot)));
    }
    // The filters the core holds after the last rebuild: its places with a key, as "place key value".
    std::vector<std::string> CoreFilters()
    {
        // One entry for each place of the filter table, replayed from the recorded calls: a later
        // call for a place replaces an earlier one, and an empty key clears it.
        std::vector<std::string> places(KUiPick::ATTRIBUTES);
        for (const RecordedCall& call : core.Calls(CoreShellSlot::AutoPlaySetting))
            if (call.n[0] == APS_KEEP_RULE)
                places[call.n[3]] = call.s.empty() || call.s[0].empty() ? "" : call.s[0] + " " + std::to_string(call.n[2]);
        std::vector<std::string> held;
        for (int i = 0; i < KUiPick::ATTRIBUTES; ++i)
            if (!places[i].empty())
                held.push_back(std::to_string(i) + " " + places[i]);
        // Forgets the calls, so the next use sees only what was sent after this one.
        core.Clear();
        return held;
    }
    static void AddFilter(KUiPick* pPick, int nAttribute, int nValue)
    {
        // The same three steps as the player's: choose the attribute, type the number, press add.
        // The number is typed after the choice and both are read at the click.
        Choose(pPick, KUiPick::MENU_ATTRIBUTE, nAttribute);
        pPick->GetFilterNum()->SetIntText(nValue);
        Click(pPick, pPick->GetButton(KUiPick::L_ADD));
    }

    KUiRecovery* pRecovery = nullptr;
    KUiPick* pPick = nullptr;
    KUiFight* pFight = nullptr;
    KUiExpandPK* pPK = nullptr;
};
}

// A value above its cap is set back first; the edit's change sends the page's numbers once more
// from the start, so the core never hears the typed value.
TEST_F(AutoPlayPagesTest, TypedNumbersAboveTheirCapsAreSetBackBeforeTheyAreSent)
{
    struct Case
    {
        KWndEdit32* pEdit;
        int nTyped;
        const char* pszShown;
        int nSetting;
        std::vector<std::string> sent;
    };
    Show();
    const Case cases[] = {
        {pRecovery->GetEdit(KUiRecovery::E_LIFE2), 250, "100", APS_LIFE_BELOW_PCT, {"44 100 0 0", "44 100 0 0"}},
        {pRecovery->GetEdit(KUiRecovery::E_MANA2), 101, "100", APS_MANA_BELOW_PCT, {"48 100 0 0", "48 100 0 0"}},
        {pRecovery->GetEdit(KUiRecovery::E_TP_DAMAGE), 12, "9", APS_DAMAGED_DURABILITY, {"59 9 0 0", "59 9 0 0"}},
        {pRecovery->GetEdit(KUiRecovery::E_TP_DAMAGE), 9, "9", APS_DAMAGED_DURABILITY, {"59 9 0 0"}},
        {pFight->GetEdit(KUiFight::E_HEAL_BELOW), 150, "100", APS_HEAL_BELOW_PCT, {"64 100 0 0", "64 100 0 0"}},
        {pFight->GetEdit(KUiFight::E_FIGHT_RANGE), 1200, "1200", APS_FIGHT_RADIUS, {"15 1200 0 0"}},
    };
    for (const Case& c : cases)
    {
        // Drops the settings sent by the previous case, so each case counts only its own.
        core.Clear();
        // Setting the text by itself makes the page send. 250 is cut to 100 and sent twice, while
        // 9, already at its cap, goes once, even though the edit held 9 before.
        c.pEdit->SetIntText(c.nTyped);
        EXPECT_EQ(c.pszShown, TextOf(*c.pEdit)) << "typed " << c.nTyped;
        EXPECT_EQ(c.sent, SettingsOf(TakeSettings(), c.nSetting)) << "typed " << c.nTyped;
    }
}

TEST_F(AutoPlayPagesTest, StoragePositionIsKeptOnlyInAStorageTown)
{
    // The tests here that save their settings all load them first.
    Loaded();
    Show();
    KWndLabeledButton* pButton = pRecovery->GetStoragePosButton();
    StandOn(11, Tcvn3(u8"Vân Khê").c_str(), 51200, 102400);
    core.Clear();
    Toggle(pRecovery, pButton);
    EXPECT_EQ(Tcvn3(u8"Lưu rương: Vân Khê"), LabelOf(*pButton));
    // The position goes out as setting 142 in three parts, numbered by the second figure: 0 the
    // map, 1 and 2 the coordinates.
    EXPECT_EQ((std::vector<std::string>{"142 0 11 0", "142 1 51200 0", "142 2 102400 0"}), TakeSettings());
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    EXPECT_EQ("11", ReadIni("AutoPlay", "CamRuong_MapId"));
    EXPECT_EQ("102400", ReadIni("AutoPlay", "CamRuong_Y"));

    ASSERT_EQ(1, KUiAutoPlay::LoadSettings());
    // The box is still checked after the reload, so this toggle unchecks it, which brings no
    // message.
    Toggle(pRecovery, pButton);
    EXPECT_EQ(Tcvn3(u8"Lưu rương: không thiết lập"), LabelOf(*pButton)) << "unchecked in a town";
    EXPECT_EQ("", MessageBoxText());

    StandOn(2, "Field", 800, 900);
    core.Clear();
    // Map 2 is refused: the box goes back to unchecked by itself, and the three parts are sent as
    // 0, so the core keeps no position either.
    Toggle(pRecovery, pButton);
    EXPECT_EQ(Tcvn3(u8"Bản đồ không hợp lệ"), MessageBoxText());
    EXPECT_EQ(Tcvn3(u8"Lưu rương: không thiết lập"), LabelOf(*pButton));
    EXPECT_FALSE(pButton->IsButtonChecked());
    EXPECT_EQ((std::vector<std::string>{"142 0 0 0", "142 1 0 0", "142 2 0 0"}), TakeSettings());
}

TEST_F(AutoPlayPagesTest, FiltersAreAddedOncePerAttributeAndDeletedPacked)
{
    Show();
    AddFilter(pPick, 1, 200);
    // The same attribute again replaces 200 with 300 in its row instead of adding a second one.
    AddFilter(pPick, 1, 300);
    EXPECT_EQ(Tcvn3(u8"Sinh lực"), TextOf(*pPick->GetFilterEdit()));
    ASSERT_EQ(1, pPick->GetFilterList()->GetCount());
    EXPECT_EQ(Tcvn3(u8"Sinh lực >= 300"), Row(*pPick->GetFilterList(), 0));
    // The 0 is the place in the table, not the attribute's menu number, which is 1.
    EXPECT_EQ(std::vector<std::string>{"0 lifemax_v 300"}, CoreFilters());

    AddFilter(pPick, 2, 0);
    AddFilter(pPick, 2, -5);
    EXPECT_TRUE(CoreFilters().empty()) << "a value of 0 or less adds nothing";
    AddFilter(pPick, 2, 50);
    AddFilter(pPick, 62, 7);
    // The attributes 1, 2 and 62, in the order they were added; the refused values left no row
    // behind.
    EXPECT_EQ(3, pPick->GetFilterList()->GetCount());
    core.Clear();

    Click(pPick, pPick->GetButton(KUiPick::L_DELETE));
    EXPECT_TRUE(CoreFilters().empty()) << "no row selected: nothing deleted";
    // Row 0 holds attribute 1, the one expected to go.
    pPick->GetFilterList()->SetCurSel(0);
    core.Clear();
    Click(pPick, pPick->GetButton(KUiPick::L_DELETE));
    // The rows behind the deleted one move up: manamax_v from place 1 to 0, palsytime_reduce_p
    // from 2 to 1.
    EXPECT_EQ((std::vector<std::string>{"0 manamax_v 50", "1 palsytime_reduce_p 7"}), CoreFilters());
    EXPECT_EQ(Tcvn3(u8"TG tê liệt >= 7"), Row(*pPick->GetFilterList(), 1));

    Click(pPick, pPick->GetButton(KUiPick::L_DELETE_ALL));
    // Each place is sent, also those that were empty already, so the core can't keep an old rule.
    EXPECT_EQ(KUiPick::ATTRIBUTES, int(SettingsOf(TakeSettings(), APS_KEEP_RULE).size())) << "every place cleared";
    EXPECT_EQ(0, pPick->GetFilterList()->GetCount());
}

// A full table takes no new attribute but still sets the value of one it holds.
TEST_F(AutoPlayPagesTest, AFullFilterTableTakesNoNewAttribute)
{
    // Builds a file with a name and a value for each place, so the table is full once it is
    // loaded.
    std::string file = "[FilterMagic]\n";
    for (int i = 0; i < KUiPick::ATTRIBUTES; ++i)
        file += "Name" + std::to_string(i) + "=key" + std::to_string(i) + "\nValue" + std::to_string(i) + "=1\n";
    // Must be written before Loaded() reads the settings.
    WriteConfig(file);
    Loaded();
    Show();
    core.Clear();
    // None of the invented keys belongs to attribute 1, so this would need a place of its own.
    AddFilter(pPick, 1, 200);
    EXPECT_TRUE(SettingsOf(TakeSettings(), APS_KEEP_RULE).empty());
    EXPECT_EQ(KUiPick::ATTRIBUTES, pPick->GetFilterList()->GetCount());
}

TEST_F(AutoPlayPagesTest, ChoiceMenusOpenAtTheirEditsAndSendTheChoice)
{
    // The expected menu and its outcome. A null pszSent marks the attribute menu, for which no
    // sent setting is checked: its choice reaches the core only with the add button.
    struct Case
    {
        KWndWindow* pPage;
        KWndButton* pPopup;
        KWndEdit32* pEdit;
        int nOwner;
        int nItems;
        int nColumns;
        int nItem;
        const char* pszShown;
        const char* pszSent;
    };
    Show();
    const Case cases[] = {
        {pPick, pPick->GetPickPopupButton(), pPick->GetPickEdit(), KUiPick::MENU_PICK_KIND, 3, 0, 1, u8"nhặt trang sức",
         "33 1 0 0"},
        {pPick, pPick->GetFilterPopupButton(), pPick->GetFilterEdit(), KUiPick::MENU_ATTRIBUTE, 63, 3, 36,
         u8"Kỹ năng vốn có", nullptr},
        {pPK, pPK->GetChoiceButton(KUiExpandPK::CH_SUPPORT_P), pPK->GetChoiceEdit(KUiExpandPK::CH_SUPPORT_P),
         KUiExpandPK::MENU_SUPPORT_P, 3, 0, 2, u8"đánh Trả", "25 2 0 0"},
        {pPK, pPK->GetChoiceButton(KUiExpandPK::CH_SUPPORT_B), pPK->GetChoiceEdit(KUiExpandPK::CH_SUPPORT_B),
         KUiExpandPK::MENU_SUPPORT_B, 3, 0, 1, u8"né Boss", "26 1 0 0"},
        {pPK, pPK->GetChoiceButton(KUiExpandPK::CH_TARGET), pPK->GetChoiceEdit(KUiExpandPK::CH_TARGET),
         KUiExpandPK::MENU_TARGET, 5, 0, 3, u8"máu thấp", "95 3 0 0"},
    };
    for (const Case& c : cases)
    {
        Click(c.pPage, c.pPopup);
        const KPopupMenuData* pMenu = g_GetPopupMenu();
        ASSERT_NE(nullptr, pMenu) << c.nOwner;
        EXPECT_EQ(c.nItems, pMenu->nNumItem) << c.nOwner;
        int x = 0, y = 0;
        // The menu is expected at its edit's screen position, whatever the layout file says. With
        // three columns it stands 5 * 3 = 15 lower, with none exactly there.
        c.pEdit->GetAbsolutePos(&x, &y);
        // The menu lowers itself by 5 for each column.
        EXPECT_EQ(std::make_pair(x, y + 5 * c.nColumns), std::make_pair(int(pMenu->nReqX), int(pMenu->nReqY)))
            << c.nOwner;
        EXPECT_EQ(Tcvn3(c.pszShown), std::string(pMenu->Items[c.nItem].szText)) << c.nOwner;
        g_ClosePopupMenu();
        // Opening the menu may have sent something; only the choice itself is to be counted.
        core.Clear();
        Choose(c.pPage, c.nOwner, c.nItem);
        EXPECT_EQ(Tcvn3(c.pszShown), TextOf(*c.pEdit)) << c.nOwner;
        const std::vector<std::string> sent = TakeSettings();
        if (c.pszSent)
        {
            // The setting's id is the first number of the expected text: "25 2 0 0" gives 25, and
            // only settings with that id are compared.
            EXPECT_EQ(std::vector<std::string>{c.pszSent}, SettingsOf(sent, std::atoi(c.pszSent))) << c.nOwner;
        }
        core.Clear();
        // Closing a menu without a choice also arrives as a selection, with this item value; the
        // page must keep the earlier choice.
        Choose(c.pPage, c.nOwner, UI_MENU_NO_ITEM);
        EXPECT_TRUE(TakeSettings().empty()) << "closed without a choice: " << c.nOwner;
        EXPECT_EQ(Tcvn3(c.pszShown), TextOf(*c.pEdit)) << c.nOwner;
    }
    // These hold the items chosen above, 36, 2 and 3, so the empty choices that followed didn't
    // reset them.
    EXPECT_EQ(36, pPick->GetAttribute());
    EXPECT_EQ(2, pPK->GetSelMagic(KUiExpandPK::SEL_MAGIC_SUPPORT_P));
    EXPECT_EQ(3, pPK->GetTargetPriority());
}

TEST_F(AutoPlayPagesTest, SupportChoiceIsSavedAsItsSelMagicValue)
{
    Loaded();
    Show();
    Choose(pPK, KUiExpandPK::MENU_SUPPORT_P, 2);
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    // The saved value is the number of the chosen menu item.
    EXPECT_EQ("2", ReadIni("AutoPlay", "UiExpandPK_SelMagic_5"));
}

TEST_F(AutoPlayPagesTest, CheckBoxesSendTheirSettingWithTheirState)
{
    Show();
    struct Case
    {
        KWndWindow* pPage;
        KWndButton* pBox;
        const char* pszOn;
        const char* pszOff;
    };
    // Most boxes send their state as the value. The debuff targets share setting 89, so their
    // number is the value and the state follows it: "89 3 1 0" turns target 3 on.
    const Case cases[] = {
        {pRecovery, pRecovery->GetCheck(KUiRecovery::C_TP_FULL_ROOM), "61 1 0 0", "61 0 0 0"},
        {pRecovery, pRecovery->GetCheck(KUiRecovery::C_SORT), "29 1 0 0", "29 0 0 0"},
        {pPick, pPick->GetCheck(KUiPick::C_NO_MEDICINE), "86 1 0 0", "86 0 0 0"},
        {pPick, pPick->GetCheck(KUiPick::C_KEEP_RULE_TWO), "130 1 0 0", "130 0 0 0"},
        {pFight, pFight->GetCheck(KUiFight::C_BUY_POTIONS), "109 1 0 0", "109 0 0 0"},
        {pFight, pFight->GetCheck(KUiFight::C_CLOSE_IN), "7 1 0 0", "7 0 0 0"},
        {pPK, pPK->GetCheck(KUiExpandPK::C_PLAYERS_ONLY), "94 1 0 0", "94 0 0 0"},
        {pPK, pPK->GetDebuffTarget(3), "89 3 1 0", "89 3 0 0"},
        {pPK, pPK->GetDebuffTarget(0), "89 0 1 0", "89 0 0 0"},
    };
    for (const Case& c : cases)
    {
        core.Clear();
        Toggle(c.pPage, c.pBox);
        // The second toggle takes the box back. The expected order, on and then off, relies on
        // each box being unchecked when the window opens.
        Toggle(c.pPage, c.pBox);
        EXPECT_EQ((std::vector<std::string>{c.pszOn, c.pszOff}), TakeSettings()) << c.pszOn;
    }
}

TEST_F(AutoPlayPagesTest, ASecondBuyCountIsSentWithItsSlotAndSaved)
{
    Loaded();
    Show();
    core.Clear();
    // Edits count from 0, so this is the second slot.
    pFight->GetBuyCountEdit(1)->SetIntText(5);
    // One change sends the counts of all three slots, each with its slot as the index: "17 5 1 0"
    // is count 5 for slot 1, and the others keep 1.
    EXPECT_EQ((std::vector<std::string>{"17 1 0 0", "17 5 1 0", "17 1 2 0"}), SettingsOf(TakeSettings(), APS_BUY_COUNT));
    EXPECT_EQ(5, pFight->GetBuyCount(1));
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    EXPECT_EQ("5", ReadIni("AutoPlay", "BuyNum_1"));
}

// A slot's click opens the picker of its group's kind for it; the pick comes back to that slot.
TEST_F(AutoPlayPagesTest, SlotsOpenThePickerOfTheirKind)
{
    Show();
    // Sends the pages' request to the real picker window. The fixture puts the former hook back
    // after the test.
    g_UiScriptHooks.pfnOpenSkillTree = [](int nMode) { KUiSkillTree::OpenWindow(nMode); };
    struct Case
    {
        KWndWindow* pPage;
        KAutoPlaySlots* pGroup;
        int nSlot;
        int nKind;
    };
    // The kind depends on the group alone; the slots differ so that a wrong slot number shows up
    // too.
    const Case cases[] = {
        {pRecovery, pRecovery->GetChests(), 2, 11},
        {pFight, pFight->GetGroup(KUiFight::G_SUPPORT_ITEMS), 4, 2},
        {pFight, pFight->GetGroup(KUiFight::G_BUY_ITEMS), 1, 9},
        {pFight, pFight->GetGroup(KUiFight::G_SUPPORT_SKILLS), 2, 3},
        {pFight, pFight->GetGroup(KUiFight::G_AURA_SKILLS), 1, 4},
        {pPK, pPK->GetGroup(KUiExpandPK::G_DEBUFF_SKILLS), 4, 5},
        {pPK, pPK->GetGroup(KUiExpandPK::G_FIGHT_SKILLS), 1, 6},
        {pPK, pPK->GetGroup(KUiExpandPK::G_PK_SKILLS), 3, 7},
        {pPK, pPK->GetGroup(KUiExpandPK::G_PRIORITIES), 5, 8},
    };
    for (const Case& c : cases)
    {
        // A value no slot has, so the number left by the previous case can't pass for this one's.
        KUiAutoPlay::PickerSlot = -1;
        ClickSlot(c.pPage, c.pGroup, c.nSlot);
        ASSERT_NE(nullptr, KUiSkillTree::GetIfVisible()) << "kind " << c.nKind;
        EXPECT_EQ(c.nKind, KUiSkillTree::GetIfVisible()->GetMode());
        EXPECT_EQ(c.nSlot, KUiAutoPlay::PickerSlot) << "kind " << c.nKind;
        // Hidden again, so that the next case finds the picker visible only if its own click
        // opened it.
        KUiSkillTree::CloseWindow(false);
    }
}

TEST_F(AutoPlayPagesTest, PicksForClickedSlotsReachTheCore)
{
    // One pick: the clicked slot, the picked id, the core's answer to the setting, then what must
    // be sent and what the slot holds afterwards.
    struct Case
    {
        int nGroup;   // 0 the chests, 1 the PK page's priorities
        int nSlot;
        unsigned nPicked;
        int nAnswer;
        const char* pszSent;
        int nShown;
    };
    // The chest slot turns 1401 down: 0 is sent and the slot stays empty, while 1389 is taken. The
    // priority slot keeps its pick although the core answers 0.
    const Case cases[] = {
        {0, 1, 1401, 1, "70 1 0 0", 0},
        {0, 2, 1389, 1, "70 2 1389 0", 1389},
        {1, 2, 1392, 0, "131 2 1392 0", 1392},
    };
    Show();
    // In the order of nGroup, as are the pages below; the two arrays must stay in step.
    KAutoPlaySlots* const groups[] = {pRecovery->GetChests(), pPK->GetGroup(KUiExpandPK::G_PRIORITIES)};
    KWndWindow* const pages[] = {pRecovery, pPK};
    for (const Case& c : cases)
    {
        // The notification names only the picker's kind, so the slot has to be fixed by this click
        // beforehand.
        ClickSlot(pages[c.nGroup], groups[c.nGroup], c.nSlot);
        core.Clear();
        core.SetResult(CoreShellSlot::AutoPlaySetting, c.nAnswer);
        // Stands for the picker's answer: the group's kind first, then the picked id.
        g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_VALUE, groups[c.nGroup]->GetPickerKind(), c.nPicked);
        EXPECT_EQ(std::vector<std::string>{c.pszSent}, TakeSettings());
        EXPECT_EQ(c.nShown, groups[c.nGroup]->GetId(c.nSlot)) << c.pszSent;
    }
}
}
