// The Dã Tẩu and activities pages' clicks and menus: the two choices, the reward and item slots
// opening the skill picker, the check boxes, and the sign-up schedule's add, delete and delete-all.
#include "AutoPlayFixture.h"

#include "KClientCallback.h"
#include "TextBytes.h"

namespace tq
{
namespace
{
void ClickSlot(KWndWindow* pPage, KAutoPlaySlots* pSlots, int nSlot)
{
    // The clicked slot's box travels as the last parameter, which is how the page learns which
    // slot was meant.
    pPage->WndProc(UIMSG_OBJECT_CLICK, 0, reinterpret_cast<std::intptr_t>(pSlots->GetBox(nSlot)));
}
}

TEST_F(AutoPlayTest, DaTauPageChoicesBoxesAndRewardPicks)
{
    KUiAutoPlay* pWindow = Loaded();
    KUiAutoDaTau* pDaTau = pWindow->GetDaTau();
    Click(pDaTau, pDaTau->GetChoiceButton(KUiAutoDaTau::CH_DAY_DONE));
    // The order of the items matters, since a choice comes back as an index into this menu.
    EXPECT_EQ((std::vector<std::string>{Tcvn3(u8"Quay lại đ.đ.cũ lc"), Tcvn3(u8"Dùng LB hoạt động"),
                                        Tcvn3(u8"Dùng LB làm mới"), Tcvn3(u8"Lên tọa độ bí cảnh lc"),
                                        Tcvn3(u8"Lên tọa độ khi chết lc")}),
              MenuItems());
    core.Clear();
    // The owner number tells the page which of its menus answered: 129 sets setting 128 and 128
    // sets setting 127, each with the chosen index as value.
    Choose(pDaTau, 129, 2);
    Choose(pDaTau, 128, 4);
    // Closing the menu without a choice, and an answer for owner 130, must change nothing; only
    // two settings are expected from four calls.
    Choose(pDaTau, 129, UI_MENU_NO_ITEM);
    Choose(pDaTau, 130, 1);
    EXPECT_EQ((std::vector<std::string>{"128 2 0 0", "127 4 0 0"}), TakeSettings());
    // Item 2 counted from 0 is the third line of the menu, and the later calls left it in place.
    EXPECT_EQ(Tcvn3(u8"Dùng LB làm mới"), TextOf(*pDaTau->GetChoiceEdit(KUiAutoDaTau::CH_DAY_DONE)));
    EXPECT_EQ(2, pDaTau->GetChoice(KUiAutoDaTau::CH_DAY_DONE));

    Toggle(pDaTau, pDaTau->GetCheck(KUiAutoDaTau::C_MAT_CHI));
    // The box starts checked, so one toggle sends 0.
    Toggle(pDaTau, pDaTau->GetCheck(KUiAutoDaTau::C_EQUIPMENT));
    EXPECT_EQ(std::vector<std::string>{"111 0 0 0"}, TakeSettings()) << "the Mat Chi box calls nothing";

    RecordPicker();
    KUiAutoPlay::OpenWindow(true);
    ClickSlot(pDaTau, pDaTau->GetRewards(), 1);
    EXPECT_EQ(std::vector<int>{10}, picked);
    EXPECT_EQ(1, KUiAutoPlay::PickerSlot);
    // The notification carries the picker's number 10 and the value 640 but no slot. The slot
    // comes from PickerSlot, set by the click, so "126 640 1 0" is the value followed by slot 1.
    g_DispatchCoreNotify(CORENOTIFY_AUTOPLAY_VALUE, 10, 640);
    EXPECT_EQ(std::vector<std::string>{"126 640 1 0"}, TakeSettings());
}

TEST_F(AutoPlayTest, ActivitiesPageBoxesAndItemPicks)
{
    KUiAutoHoatDong* pPage = Loaded()->GetHoatDong();
    core.Clear();
    // The settings expected below follow this order. The last box starts checked and therefore
    // sends 0, while the others start unchecked and send 1.
    const KUiAutoHoatDong::CHECK boxes[] = {KUiAutoHoatDong::C_HOURLY_BATTLE, KUiAutoHoatDong::C_WANDER_480,
                                            KUiAutoHoatDong::C_WANDER_337, KUiAutoHoatDong::C_EVENING_EVENT,
                                            KUiAutoHoatDong::C_FRONT_876, KUiAutoHoatDong::C_SIGN_UPS,
                                            KUiAutoHoatDong::C_BATTLE_MAP_STATES};
    for (KUiAutoHoatDong::CHECK eBox : boxes)
        Toggle(pPage, pPage->GetCheck(eBox));
    // The team box sends nothing by itself; it counts when an entry is added to the schedule.
    Toggle(pPage, pPage->GetTeamCheck());
    EXPECT_EQ((std::vector<std::string>{"80 1 0 0", "81 1 0 0", "82 1 0 0", "84 1 0 0", "83 1 0 0", "78 1 0 0",
                                        "79 0 0 0"}),
              TakeSettings());

    RecordPicker();
    ClickSlot(pPage, pPage->GetItems(), 4);
    // The sync button goes through the same click message as a slot, but must neither open the
    // picker nor replace slot 4.
    pPage->WndProc(UIMSG_OBJECT_CLICK, 0, reinterpret_cast<std::intptr_t>(pPage->GetSyncButton()));
    EXPECT_EQ(std::vector<int>{12}, picked);
    EXPECT_EQ(4, KUiAutoPlay::PickerSlot);
}

TEST_F(AutoPlayTest, ScheduleKeepsTimeOrderRefusesATimeTwiceAndDeletes)
{
    KUiAutoHoatDong* pPage = Loaded()->GetHoatDong();
    KWndList2* pList = pPage->GetScheduleList();
    // Fills in the time, presses add and returns the settings sent by that press alone. Kind, mode
    // and team keep what earlier steps chose.
    auto add = [&](const char* pszHour, const char* pszMinute) {
        pPage->GetHourEdit()->SetText(pszHour, -1);
        pPage->GetMinuteEdit()->SetText(pszMinute, -1);
        core.Clear();
        Click(pPage, pPage->GetButton(KUiAutoHoatDong::L_ADD));
        return TakeSettings();
    };
    Click(pPage, pPage->GetKindPopupButton());
    EXPECT_EQ((std::vector<std::string>{"#NA      ", Tcvn3(u8"PLĐ"), "VA ", "TT "}), MenuItems());
    Choose(pPage, 0, 2);
    EXPECT_TRUE(add("00", "00").empty()) << "00:00 is no time to add";
    // Times are sent in minutes: 20:30 is 20 * 60 + 30 = 1230. The first setting empties the
    // core's list and the entries follow, here one with kind 2.
    EXPECT_EQ((std::vector<std::string>{"35 0 0 0", "35 1230 2 0"}), add("20", "30"));
    Choose(pPage, 0, 1);
    Choose(pPage, 0, 0);
    EXPECT_EQ(Tcvn3(u8"PLĐ"), TextOf(*pPage->GetKindEdit())) << "#NA chooses nothing";
    // 08:00 is 480 and goes before 1230 although it was added later; the whole list is sent again
    // in time order.
    EXPECT_EQ((std::vector<std::string>{"35 0 0 0", "35 480 1 0", "35 1230 2 0"}), add("08", "00"));
    EXPECT_EQ(Tcvn3(u8"08:00  PLĐ  c.nhân  "), Row(*pList, 0));

    // The kind is now 1 while the stored 20:30 entry has kind 2, so the time alone makes it a
    // duplicate.
    EXPECT_TRUE(add("20", "30").empty());
    EXPECT_EQ(Tcvn3(u8"Trùng khung thời gian"), MessageBoxText());
    g_CloseMessageBox();

    Click(pPage, pPage->GetModePopupButton());
    EXPECT_EQ((std::vector<std::string>{"", Tcvn3(u8"thường"), Tcvn3(u8"khó"), Tcvn3(u8"ác mộng"),
                                        Tcvn3(u8"siêu kk")}),
              MenuItems());
    Choose(pPage, 2, 2);
    EXPECT_EQ(Tcvn3(u8"khó"), TextOf(*pPage->GetModeEdit()));
    pPage->GetTeamCheck()->CheckButton(1);
    // 21:00 is 1260 minutes. The last number holds mode and team together: 0 for the entries above
    // without either, 103 for mode 2 with the team box checked.
    EXPECT_EQ("35 1260 1 103", add("21", "00").back());
    EXPECT_EQ(Tcvn3(u8"21:00  PLĐ  đ.đội   khó"), Row(*pList, 2));

    // Row 0 is the 08:00 entry; the two later ones must be sent again after the list is emptied.
    pList->SetCurSel(0);
    core.Clear();
    Click(pPage, pPage->GetButton(KUiAutoHoatDong::L_DELETE));
    EXPECT_EQ((std::vector<std::string>{"35 0 0 0", "35 1230 2 0", "35 1260 1 103"}), TakeSettings());
    // Two rows are left, so row 5 does not exist. The list is still sent in full: one setting to
    // empty it and two entries.
    pList->SetCurSel(5);
    Click(pPage, pPage->GetButton(KUiAutoHoatDong::L_DELETE));
    EXPECT_EQ(3u, TakeSettings().size()) << "a row past the entries deletes nothing";

    Click(pPage, pPage->GetButton(KUiAutoHoatDong::L_DELETE_ALL));
    // With no entries left, only the setting that empties the core's list is sent.
    EXPECT_EQ(std::vector<std::string>{"35 0 0 0"}, TakeSettings());
    EXPECT_EQ(0, pList->GetCount());
}
}
