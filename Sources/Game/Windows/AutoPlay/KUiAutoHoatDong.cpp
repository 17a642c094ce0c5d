/*
 * Runs the activities page: check boxes, item slots and a fixed-size schedule of sign-up times.
 * m_Schedule is the data behind the list; loading, adding and deleting change it and then call
 * RebuildSchedule, which sorts it, refills the list and sends the used entries to the core. The
 * kind and mode menus just set m_nNewKind and m_nNewMode, which wait there until the add button
 * builds an entry from them and the time boxes. Code that changes m_Schedule must end with
 * RebuildSchedule, or the list and the core keep the old times.
 */
#include "KUiAutoHoatDong.h"

#include <cstdio>
#include <utility>

#include "Dialogs/KUiInformation.h"
#include "KIniFile.h"
#include "KUiObject.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"

namespace
{
const char kScheduleSection[] = "AutoBaoDanh";
const char kItemKey[] = "UseLagItem_%d";
const int  kItemsX = -7;
const int  kItemsY = 120;
const int  kItemStep = 56;
const int  kMinutesADay = 1440;
// Counts the unused kind 0, so the kinds that can be signed up for are 1 to 3.
const int  kKinds = 4;
const int  kModes = 5;

// The index is the kind kept in SignUp::nKind and in the file, and also the item number in the
// kind menu. Reordering the names would change what saved schedules mean.
constexpr KTcvn3Text<24> kKindNames[kKinds] = {u8"#NA      ", u8"PLĐ", u8"VA ", u8"TT "};
constexpr KTcvn3Text<24> kModeNames[kModes] = {u8"", u8"thường", u8"khó", u8"ác mộng", u8"siêu kk"};
constexpr KTcvn3Text<24> kTeamNames[2] = {u8"c.nhân", u8"đ.đội "};
constexpr KTcvn3Text kSameTime(u8"Trùng khung thời gian");
constexpr KTcvn3Text kClose(u8"Đóng (ESC)");
// Owner values of the two menus. OnMenu relies on them being different to know which menu an item
// came from.
const int kKindMenu = 0;
const int kModeMenu = 2;

// The activity check boxes from the first on stand in a row, in this order of the table.
const int kActivityRow[] = {KUiAutoHoatDong::C_HOURLY_BATTLE, KUiAutoHoatDong::C_WANDER_480,
                            KUiAutoHoatDong::C_WANDER_337, KUiAutoHoatDong::C_EVENING_EVENT,
                            KUiAutoHoatDong::C_FRONT_876};

bool IsUsed(const KUiAutoHoatDong::SignUp& signUp)
{
    // A kind outside 1 to 3 marks an entry that is not listed, sent to the core or saved.
    // RebuildSchedule also relies on this test before it indexes kKindNames.
    return signUp.nKind >= 1 && signUp.nKind < kKinds;
}

// 00:00 comes last.
int MinuteOfDay(const KUiAutoHoatDong::SignUp& signUp)
{
    // 08:30 gives 8 * 60 + 30 = 510 and 23:59 gives 1439. A cleared entry is all zeros and so
    // counts as 1440, which sorts it behind those times.
    const int nMinute = signUp.nHour * 60 + signUp.nMinute;
    return nMinute ? nMinute : kMinutesADay;
}
}

// Rows must keep the order of CHECK. LoadSettings and SaveSettings also address this table by
// ranges of that enum, so a new row has to fall inside one of their two ranges to be stored.
const KUiAutoPlayPage::CheckBox KUiAutoHoatDong::kChecks[C_COUNT] = {
    {"AutoBaoDanhCK", "AutoBaoDanhCK", 0, APS_TIMED_SIGN_UPS},
    {"UseLagItem_Guide", "UseLagItem_Guide", 0, APS_KEEP_BATTLE_STATES},
    {"LagTKCK", "LagTK", 1, APS_BATTLE_MAP_STATES},
    {"BOT_TKCK", "BOTTK", 0, APS_HOURLY_BATTLE},
    {"BOT_VACK", "BOTVA", 0, APS_WANDER_480},
    {"BOT_PLDCK", "BOTPLD", 0, APS_WANDER_337},
    {"BOT_CTCCK", "BOTCTC", 0, APS_FRONT_876},
    {"BOT_LienDauCK", "BOTLienDau", 0, APS_EVENING_EVENT},
};

KUiAutoHoatDong::KUiAutoHoatDong()
    : m_Items(APS_STATE_ITEM_SLOTS, UOC_QUICKBAR, 12, APS_BATTLE_STATE_ITEM, KAutoPlaySlots::RULE_SLOT_FIRST),
      m_Schedule(), m_nNewKind(0), m_nNewMode(0)
{
}

void KUiAutoHoatDong::Initialize()
{
    // SignUp() sets all four numbers to zero, which is the form of a free entry.
    for (SignUp& signUp : m_Schedule)
        signUp = SignUp();
    m_nNewKind = 0;
    m_nNewMode = 0;
    AddSyncButton();
    AddChild(&m_Guide);
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    m_Items.AddTo(this);
    AddChild(&m_ColumnText);
    AddChild(&m_TeamCheck);
    AddChild(&m_HourEdit);
    AddChild(&m_MinuteEdit);
    AddChild(&m_KindEdit);
    AddChild(&m_KindPopupBtn);
    AddChild(&m_ModeEdit);
    AddChild(&m_ModePopupBtn);
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    AddChild(&m_ScheduleShadow);
    AddChild(&m_ScheduleList);
    AddChild(&m_ScheduleScroll);
    m_ScheduleList.SetScrollbar(&m_ScheduleScroll);
}

void KUiAutoHoatDong::LoadScheme(KIniFile* pIni)
{
    // In the order of LABELED_BUTTON: delete, delete all, add.
    static const char* const kButtonSections[L_COUNT] = {"AT_FilterDelBtn", "AT_FilterDelAll", "AT_FilterAddBtn"};
    LayoutPage(pIni);
    m_Guide.Init(pIni, "Guide_HoatDong");
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    // The constants are the starting values handed to GetInteger2 along with the key for the item
    // row's position.
    int x = kItemsX, y = kItemsY;
    pIni->GetInteger2("Setting_LagItem", "LeftTop", &x, &y);
    m_Items.Layout(pIni, "TempObjectItem", x, y, kItemStep);
    int nSpacing = 0;
    pIni->GetInteger("Setting_AutoHD", "Spacing", 0, &nSpacing);
    // Each box is placed from the one before it, which has already been moved, so the loop must
    // run forward. With the first box at x = 10 and a spacing of 50, the others land at 60, 110,
    // 160 and 210, all on the first box's y.
    for (size_t i = 1; i < sizeof kActivityRow / sizeof kActivityRow[0]; ++i)
    {
        m_Checks[kActivityRow[i - 1]].GetPosition(&x, &y);
        m_Checks[kActivityRow[i]].SetPosition(x + nSpacing, y);
    }
    m_ColumnText.Init(pIni, "Column_AutoBaoDanh");
    m_TeamCheck.Init(pIni, "AutoBD_TeamCK");
    m_HourEdit.Init(pIni, "AT_Hh");
    m_MinuteEdit.Init(pIni, "AT_Mm");
    m_KindEdit.Init(pIni, "AT_FilterEdit");
    m_KindPopupBtn.Init(pIni, "AT_FilterPopupBtn");
    m_ModeEdit.Init(pIni, "AT_FilterEdit_Mode");
    m_ModePopupBtn.Init(pIni, "AT_FilterPopupBtn_Mode");
    for (int i = 0; i < L_COUNT; ++i)
        m_Buttons[i].Init(pIni, kButtonSections[i]);
    m_ScheduleShadow.Init(pIni, "AT_FilterListSdw");
    m_ScheduleList.Init(pIni, "AT_FilterL");
    m_ScheduleScroll.Init(pIni, "AT_FilterL_Scroll");
    // The time boxes start at 08:00 and not at 00:00, which AddSignUp turns down.
    m_HourEdit.SetText("08", -1);
    m_MinuteEdit.SetText("00", -1);
}

void KUiAutoHoatDong::LoadSettings(KIniFile* pFile)
{
    if (!pFile)
        return;
    // The two check ranges together cover all eight boxes, with the items handled between them.
    // SaveSettings goes through the same sequence.
    LoadChecks(pFile, kChecks, m_Checks, C_SIGN_UPS, C_KEEP_STATES);
    m_Items.Load(pFile, kItemKey, 0);
    LoadChecks(pFile, kChecks, m_Checks, C_BATTLE_MAP_STATES, C_EVENING_EVENT);
    for (int i = 0; i < APS_SIGN_UP_SLOTS; ++i)
    {
        SignUp& signUp = m_Schedule[i];
        char szKey[24];
        std::snprintf(szKey, sizeof szKey, "AT_BD_HH_%d", i);
        pFile->GetInteger(kScheduleSection, szKey, 0, &signUp.nHour);
        std::snprintf(szKey, sizeof szKey, "AT_BD_MM_%d", i);
        pFile->GetInteger(kScheduleSection, szKey, 0, &signUp.nMinute);
        std::snprintf(szKey, sizeof szKey, "AT_BD_ID_%d", i);
        pFile->GetInteger(kScheduleSection, szKey, 0, &signUp.nKind);
        std::snprintf(szKey, sizeof szKey, "AT_BD_TEAM_%d", i);
        pFile->GetInteger(kScheduleSection, szKey, 0, &signUp.nCode);
        // An entry without a usable kind is cleared whole. A leftover time would otherwise sort it
        // among the real entries and make AddSignUp refuse that time.
        if (!IsUsed(signUp))
            signUp = SignUp();
    }
    RebuildSchedule();
}

int KUiAutoHoatDong::SaveSettings(KIniFile* pFile)
{
    if (!pFile)
        return 1;
    int nResult = SaveChecks(pFile, kChecks, m_Checks, C_SIGN_UPS, C_KEEP_STATES);
    nResult &= m_Items.Save(pFile, kItemKey, 0);
    nResult &= SaveChecks(pFile, kChecks, m_Checks, C_BATTLE_MAP_STATES, C_EVENING_EVENT);
    // Numbers only the entries that are written, so the stored keys run from 0 without gaps: three
    // used entries get the numbers 0, 1 and 2, wherever they stand in m_Schedule.
    int nWritten = 0;
    for (const SignUp& signUp : m_Schedule)
    {
        if (!IsUsed(signUp))
            continue;
        char szKey[24];
        std::snprintf(szKey, sizeof szKey, "AT_BD_HH_%d", nWritten);
        nResult &= pFile->WriteInteger5(kScheduleSection, szKey, signUp.nHour);
        std::snprintf(szKey, sizeof szKey, "AT_BD_MM_%d", nWritten);
        nResult &= pFile->WriteInteger5(kScheduleSection, szKey, signUp.nMinute);
        std::snprintf(szKey, sizeof szKey, "AT_BD_ID_%d", nWritten);
        nResult &= pFile->WriteInteger5(kScheduleSection, szKey, signUp.nKind);
        std::snprintf(szKey, sizeof szKey, "AT_BD_TEAM_%d", nWritten);
        nResult &= pFile->WriteInteger5(kScheduleSection, szKey, signUp.nCode);
        ++nWritten;
    }
    return nResult;
}

void KUiAutoHoatDong::RebuildSchedule()
{
    // The list is emptied first and refilled after the sort. The sort is a bubble sort: each pass
    // carries the latest remaining time to the end, so the next pass can stop one entry earlier.
    m_ScheduleList.ResetContent();
    // Swapping only on a strictly earlier time keeps entries of one time in their order.
    for (int nPass = 0; nPass < APS_SIGN_UP_SLOTS - 1; ++nPass)
        for (int i = 0; i + 1 < APS_SIGN_UP_SLOTS - nPass; ++i)
            if (MinuteOfDay(m_Schedule[i + 1]) < MinuteOfDay(m_Schedule[i]))
                std::swap(m_Schedule[i], m_Schedule[i + 1]);
    // This all-zero call opens the hand-over to the core and must stay ahead of the loop that
    // sends the entries.
    Setting(APS_SIGN_UP, 0, 0, 0);
    int nRow = 0;
    for (const SignUp& signUp : m_Schedule)
    {
        if (!IsUsed(signUp))
            continue;
        // Takes apart the code that AddSignUp puts together. With a factor of 101, code 103 gives
        // team 1 and mode 2, and code 3 gives team 0 and mode 3.
        const int nTeam = signUp.nCode / APS_SIGN_UP_TEAM_FACTOR;
        const int nMode = signUp.nCode % APS_SIGN_UP_TEAM_FACTOR;
        char szRow[64];
        // Any team value other than 1 shows the first team name, and a mode outside the table
        // shows the first mode name, so odd numbers from the file cannot index past the name
        // tables.
        std::snprintf(szRow, sizeof szRow, "%02d:%02d  %s  %s  %s", signUp.nHour, signUp.nMinute,
                      kKindNames[signUp.nKind].c_str(), kTeamNames[nTeam == 1 ? 1 : 0].c_str(),
                      nMode >= 0 && nMode < kModes ? kModeNames[nMode].c_str() : kModeNames[0].c_str());
        m_ScheduleList.AddItem(nRow++, szRow, false);
        // The core gets the time as minutes from midnight, here with 00:00 as 0 and not the 1440
        // used for sorting.
        Setting(APS_SIGN_UP, signUp.nHour * 60 + signUp.nMinute, signUp.nKind, signUp.nCode);
    }
}

int KUiAutoHoatDong::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_MENU_SELECT:
        // Menu answers are accepted only when this page opened the menu and IsMenuItem agrees;
        // OnMenu then checks the item against the size of the right table.
        if (wParam == reinterpret_cast<std::uintptr_t>(this) && IsMenuItem(lParam))
            OnMenu(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 0;
    case UIMSG_OBJECT_CLICK:
        m_Items.OpenPicker(reinterpret_cast<const KWndWindow*>(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        OnButtonClick(wParam);
        return 0;
    case UIMSG_SCROLL_POS:
        // Moving the schedule's scroll bar sets the first visible row of the list.
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ScheduleScroll))
            m_ScheduleList.SetTopItemIndex(static_cast<int>(lParam));
        return 0;
    // Typing in the time boxes needs no action, because AddSignUp reads them when the add button
    // is pressed.
    case UIMSG_EDIT_CHANGED:
        return 0;
    default:
        break;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}

// The kind menu's "#NA" chooses nothing.
void KUiAutoHoatDong::OnMenu(int nOwner, int nItem)
{
    // Item 0 leaves the earlier kind in force, while the mode menu below accepts its item 0.
    if (nOwner == kKindMenu && nItem >= 1 && nItem < kKinds)
    {
        m_nNewKind = nItem;
        m_KindEdit.SetText(kKindNames[nItem].c_str(), -1);
    }
    else if (nOwner == kModeMenu && nItem >= 0 && nItem < kModes)
    {
        m_nNewMode = nItem;
        m_ModeEdit.SetText(kModeNames[nItem].c_str(), -1);
    }
}

void KUiAutoHoatDong::OnButtonClick(std::uintptr_t wParam)
{
    if (ClickCheck(kChecks, m_Checks, C_COUNT, wParam))
        return;
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_KindPopupBtn))
        OpenMenu(&m_KindEdit, kKindMenu, kKindNames);
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_ModePopupBtn))
        OpenMenu(&m_ModeEdit, kModeMenu, kModeNames);
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_ADD]))
        AddSignUp();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_DELETE]))
        DeleteSignUp();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_DELETE_ALL]))
    {
        // Clearing the entries is not enough: the rebuild is what empties the list and informs the
        // core.
        for (SignUp& signUp : m_Schedule)
            signUp = SignUp();
        RebuildSchedule();
    }
}

// A time already held refuses the new one, also a time an entry kept without a kind; a full
// schedule takes nothing.
void KUiAutoHoatDong::AddSignUp()
{
    const int nHour = m_HourEdit.GetIntNumber();
    const int nMinute = m_MinuteEdit.GetIntNumber();
    // 00:00 is the time a free entry holds, so it cannot be scheduled. Without this test the loop
    // below would find it in a free entry and report a clash.
    if (!nHour && !nMinute)
        return;
    for (const SignUp& signUp : m_Schedule)
    {
        if (signUp.nHour == nHour && signUp.nMinute == nMinute)
        {
            g_ShowMessageBox(kSameTime.c_str(), nullptr, kClose.c_str(), nullptr, 0, -1);
            return;
        }
    }
    for (SignUp& signUp : m_Schedule)
    {
        // Kind 0 is what makes an entry free to take, even if it still holds a time.
        if (signUp.nKind)
            continue;
        // With the team box checked and mode 2 chosen, the code is 101 * 1 + 2 = 103. The chosen
        // kind and mode are kept, so the next sign-up starts from them.
        signUp = {nHour, nMinute, m_nNewKind,
                  APS_SIGN_UP_TEAM_FACTOR * (m_TeamCheck.IsButtonChecked() ? 1 : 0) + m_nNewMode};
        break;
    }
    RebuildSchedule();
}

void KUiAutoHoatDong::DeleteSignUp()
{
    const int nRow = m_ScheduleList.GetCurSel();
    // A row outside the schedule, such as a negative one, deletes nothing. A deleted entry becomes
    // all zeros, and the rebuild then sorts it behind the timed ones.
    if (nRow >= 0 && nRow < APS_SIGN_UP_SLOTS && IsUsed(m_Schedule[nRow]))
        m_Schedule[nRow] = SignUp();
    RebuildSchedule();
}
