// The moving and team pages' clicks and menus: the position list, the two special positions, the
// follow name and the party names from the players around, the party kinds.
#include "AutoPlayFixture.h"

#include "TextBytes.h"

namespace tq
{
namespace
{
std::string LabelOf(const KWndLabeledButton& button)
{
    char sz[96] = "";
    button.GetLabel(sz, sizeof sz);
    return sz;
}
}

TEST_F(AutoPlayTest, MovingPageAddsTheCurrentPositionOnceAndRefusesATown)
{
    KUiMoving* pMoving = Loaded()->GetMoving();
    KWndWindow* pAdd = pMoving->GetButton(KUiMoving::L_ADD_POSITION);
    // The list shows x / 256 and y / 512: 51200 / 256 = 200 and 102400 / 512 = 200, hence
    // "40:200/200" for map 40.
    StandAt(40, 51200, 102400, "");
    core.Clear();
    Click(pMoving, pAdd);
    const std::vector<std::string> first = TakeSettings();
    // Each entry has a map, an x and a y, so 35 * 3 = 105. Unused entries are sent as well, with
    // map 0 as in "73 1 0 0", which overwrites whatever the core held there.
    ASSERT_EQ(105u, first.size()) << "all 35 entries, three settings each";
    EXPECT_EQ((std::vector<std::string>{"73 0 40 0", "74 0 51200 0", "75 0 102400 0", "73 1 0 0"}),
              std::vector<std::string>(first.begin(), first.begin() + 4));
    // A position already in the list is neither added nor sent.
    Click(pMoving, pAdd);
    EXPECT_TRUE(TakeSettings().empty()) << "the same position again";
    ASSERT_EQ(1, pMoving->GetPositionList()->GetCount());
    EXPECT_EQ("40:200/200", Row(*pMoving->GetPositionList(), 0));

    // The coordinates differ from the stored entry as well, so the refusal comes from the map and
    // not from the check for a repeated position.
    StandAt(1, 256, 512, "");
    Click(pMoving, pAdd);
    EXPECT_EQ(Tcvn3(u8"Bản đồ không hợp lệ"), MessageBoxText());
    EXPECT_TRUE(TakeSettings().empty());
    EXPECT_EQ(1, pMoving->GetPositionList()->GetCount());

    Click(pMoving, pMoving->GetButton(KUiMoving::L_CLEAR_POSITIONS));
    EXPECT_EQ(0, pMoving->GetPositionList()->GetCount());
    // Clearing reaches the core too: the first entry's map, 40 before, is now sent as 0.
    EXPECT_EQ("73 0 0 0", SettingsOf(TakeSettings(), APS_ROUTE_MAP)[0]);
}

TEST_F(AutoPlayTest, SpecialPositionsTakeOnlyTheirMapsAndAlwaysTellTheCore)
{
    struct Case
    {
        KUiMoving::SPOT eSpot;
        int nMap;
        std::vector<std::string> sent;
        bool bChecked;
        const char* pszLabel;   // UTF-8
        // Whether the page shows the message about an invalid map.
        bool bRefused;
    };
    // The rows depend on their order, because each toggles the state the one before it left. 2560
    // / 256 and 5120 / 512 give the 10/10 in the label. Turning off the secret realm sends zeros
    // for all three values, while turning off the training spot zeros only the map and still sends
    // x and y. The training spot is entry 35, right after the route's entries 0 to 34.
    const Case cases[] = {
        {KUiMoving::S_SECRET_REALM, 970, {"141 0 970 0", "141 1 2560 0", "141 2 5120 0"}, true, u8"10/10 [Bí cảnh]",
         false},
        {KUiMoving::S_SECRET_REALM, 970, {"141 0 0 0", "141 1 0 0", "141 2 0 0"}, false, u8"Không thiết lập", false},
        {KUiMoving::S_SECRET_REALM, 40, {"141 0 0 0", "141 1 0 0", "141 2 0 0"}, false, u8"Không thiết lập", true},
        {KUiMoving::S_TRAINING, 1, {"73 35 0 0", "74 35 0 0", "75 35 0 0"}, false, u8"Không thiết lập", true},
        {KUiMoving::S_TRAINING, 40, {"73 35 40 0", "74 35 2560 0", "75 35 5120 0"}, true, u8"10/10 [Bí cảnh]", false},
        {KUiMoving::S_TRAINING, 40, {"73 35 0 0", "74 35 2560 0", "75 35 5120 0"}, false, u8"Không thiết lập", false},
    };
    // One page serves all rows, as the second toggle of a spot is meant to turn it off.
    KUiMoving* pMoving = Loaded()->GetMoving();
    for (const Case& c : cases)
    {
        // Closes the message of the previous row, so that the empty text expected at the end means
        // no refusal in this one.
        g_CloseMessageBox();
        StandAt(c.nMap, 2560, 5120, Tcvn3(u8"Bí cảnh").c_str());
        core.Clear();
        KWndLabeledButton* pButton = pMoving->GetSpotButton(c.eSpot);
        Toggle(pMoving, pButton);
        // The settings are checked for refused rows too: the core is then told the spot is unset.
        EXPECT_EQ(c.sent, TakeSettings()) << "spot " << c.eSpot << " map " << c.nMap;
        EXPECT_EQ(c.bChecked, pButton->IsButtonChecked() != 0) << "spot " << c.eSpot << " map " << c.nMap;
        EXPECT_EQ(Tcvn3(c.pszLabel), LabelOf(*pButton)) << "spot " << c.eSpot << " map " << c.nMap;
        EXPECT_EQ(c.bRefused ? Tcvn3(u8"Bản đồ không hợp lệ") : "", MessageBoxText());
    }
}

TEST_F(AutoPlayTest, PlayerMenusListNAAndOnlyThePlayersReturned)
{
    KUiAutoPlay* pWindow = Loaded();
    KUiMoving* pMoving = pWindow->GetMoving();
    // With nobody around the menu still opens, holding only the entry that clears the name.
    PlayersAround({});
    Click(pMoving, pMoving->GetFollowPopupButton());
    EXPECT_EQ(std::vector<std::string>{"N/A"}, MenuItems());

    PlayersAround({"Mai", "Lan"});
    Click(pMoving, pMoving->GetFollowPopupButton());
    EXPECT_EQ((std::vector<std::string>{"N/A", "Mai", "Lan"}), MenuItems());
    core.Clear();
    // "N/A" takes index 0, so index 2 is the second player returned, Lan.
    Choose(pMoving, 16, 2);
    EXPECT_EQ(std::vector<std::string>{"5 'Lan' 0 0"}, SettingsOf(TakeSettings(), APS_LEADER_NAME));
    EXPECT_EQ("Lan", TextOf(*pMoving->GetFollowEdit()));
    // With two players the last valid index is 2. Owner 22 belongs to the team page's menu, so the
    // moving page must ignore it even with a valid index.
    Choose(pMoving, 16, 3);
    Choose(pMoving, 16, UI_MENU_NO_ITEM);
    Choose(pMoving, 22, 1);
    EXPECT_TRUE(TakeSettings().empty()) << "past the players, no choice, another owner";
    // Index 0 sends an empty name and empties the edit.
    Choose(pMoving, 16, 0);
    EXPECT_EQ(std::vector<std::string>{"5 '' 0 0"}, SettingsOf(TakeSettings(), APS_LEADER_NAME));
    EXPECT_EQ("", TextOf(*pMoving->GetFollowEdit()));

    // The team page's menu replaces the players the moving page listed.
    KUiTeam* pTeam = pWindow->GetTeam();
    // One player fewer than before: index 2, Lan on the moving page, now lies past the end, and
    // the later choice of 2 would show a list that was not replaced.
    PlayersAround({"Mai"});
    Click(pTeam, pTeam->GetButton(KUiTeam::L_ADD_NAME));
    EXPECT_EQ((std::vector<std::string>{"N/A", "Mai"}), MenuItems());
    Choose(pTeam, 22, 1);
    const std::vector<std::string> names = TakeSettings();
    // All 35 names are sent after a change, each as the name and its index, with an empty name for
    // an unused entry.
    ASSERT_EQ(35u, names.size());
    EXPECT_EQ("12 'Mai' 0 0", names[0]);
    EXPECT_EQ("12 '' 1 0", names[1]);
    Choose(pTeam, 22, 1);
    Choose(pTeam, 22, 0);
    Choose(pTeam, 22, 2);
    EXPECT_TRUE(TakeSettings().empty()) << "listed already, N/A, past the players";
    ASSERT_EQ(1, pTeam->GetNameList()->GetCount());
    EXPECT_EQ("Mai", Row(*pTeam->GetNameList(), 0));
    // The name list is written on saving, to a section of its own keyed by the index.
    ASSERT_EQ(1, KUiAutoPlay::SaveSettings());
    EXPECT_EQ("Mai", ReadIni("PartyList", "0"));

    Click(pTeam, pTeam->GetButton(KUiTeam::L_CLEAR_NAMES));
    EXPECT_EQ(0, pTeam->GetNameList()->GetCount());
    // Clearing sends the empty name for entry 0, so the core drops Mai as well.
    EXPECT_EQ("12 '' 0 0", TakeSettings()[0]);
}

TEST_F(AutoPlayTest, TeamPageMenuAndBoxesDriveTheTeamSettings)
{
    KUiTeam* pTeam = Loaded()->GetTeam();
    Click(pTeam, pTeam->GetKindPopupButton());
    EXPECT_EQ((std::vector<std::string>{"N/A", Tcvn3(u8"đồng ý tất cả"), Tcvn3(u8"đồng ý theo d.sách"),
                                        Tcvn3(u8"mời nhóm tất cả"), Tcvn3(u8"mời theo danh sách"),
                                        Tcvn3(u8"từ chối tất cả")}),
              MenuItems());
    core.Clear();
    Choose(pTeam, 6, 4);
    // A choice first turns off the four party settings 10, 11, 13 and 14 and then turns on those
    // of the new kind, here 10 and 11, so nothing of an earlier kind stays on.
    EXPECT_EQ((std::vector<std::string>{"10 0 0 0", "11 0 0 0", "13 0 0 0", "14 0 0 0", "10 1 0 0", "11 1 0 0"}),
              TakeSettings());
    EXPECT_EQ(Tcvn3(u8"mời theo danh sách"), TextOf(*pTeam->GetKindEdit()));
    // A menu closed without a choice leaves kind 4 in place.
    Choose(pTeam, 6, UI_MENU_NO_ITEM);
    EXPECT_EQ(4, pTeam->GetPartyKind());

    Toggle(pTeam, pTeam->GetCheck(KUiTeam::C_COPY_CAPTAIN_PK));
    Toggle(pTeam, pTeam->GetCheck(KUiTeam::C_ATTACK_LEADER_TARGET));
    // This box starts checked, so the toggle sends 0, while the first box starts unchecked and
    // sends 1.
    Toggle(pTeam, pTeam->GetCheck(KUiTeam::C_TEAM_UP));
    EXPECT_EQ((std::vector<std::string>{"139 1 0 0", "9 0 0 0"}), TakeSettings())
        << "the captain's target box calls nothing";
}
}
