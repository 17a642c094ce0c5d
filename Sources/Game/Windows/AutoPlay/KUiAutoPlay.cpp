/*
 * Owns the automatic-play window, a single instance with nine tabbed pages, and moves their
 * settings between the pages, the user's file and other running clients. OpenWindow builds the
 * instance on first use, and the static entry points do nothing to the pages while it does not
 * exist. LoadSettings must succeed before SaveSettings will write, which the m_bSettingsLoaded
 * flag enforces. A page is shared by saving the file and posting this process's id;
 * CopySettingsFromClient does the reverse, finding the sender's file and loading one page from it.
 */
#include "KUiAutoPlay.h"

#include <cstdio>

#include "AppShells.h"
#include "ClientLink.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KOtherClients.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiAutoPlay* KUiAutoPlay::s_pSelf = nullptr;
// The slot that UpdateData fills. While it is negative, incoming values are dropped.
int KUiAutoPlay::PickerSlot = 0;

namespace
{
const char kLayoutFile[] = "UiAutoPlay.ini";
const char kSettingsFile[] = "UiAutoConfig.ini";
const char kStatusSection[] = "UI_STATUS";
// In the order of the P_ page numbers, which also index m_Tabs.
const char* const kTabSections[KUiAutoPlay::P_COUNT] = {"RecoveryBtn", "FightBtn", "ExpandPKBtn",
                                                        "PickBtn",     "MovingBtn", "DaTauBtn",
                                                        "KeoXeBtn",    "TeamBtn",  "HoatDongBtn"};
const int kSmallScreenLeft = 500;
const int kSmallScreenTop = 100;

// The three front-end values of the core that the file keeps, with the operations that read them.
struct KStatusValue
{
    const char* pszKey;
    int         nGetOperation;
};
// SaveSettings asks the core for these at the time of saving. They have to be written on each
// save, because the file is cleared first.
const KStatusValue kStatusValues[] = {{"LOCK_INOUT_EQUIP", COP_GET_UI_VALUE_1},
                                      {"KHONG_HIEN_THI_LAI", COP_GET_UI_VALUE_2},
                                      {"DONG_HANH_OPEN_DUAL_STATUS", COP_GET_UI_VALUE_3}};
}

KUiAutoPlay::KUiAutoPlay() : m_bSettingsLoaded(false)
{
}

KUiAutoPlay::~KUiAutoPlay()
{
    // Covers a window destroyed by some route other than CloseWindow, which has already reset the
    // pointer. The comparison leaves the pointer alone if it refers to another instance.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// With bShow false the window is still created but stays hidden, so its pages can take settings
// before the player opens it. Creating it does not load the settings; that is left to
// LoadSettings.
KUiAutoPlay* KUiAutoPlay::OpenWindow(bool bShow)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiAutoPlay;
        s_pSelf->Initialize();
    }
    if (bShow)
    {
        s_pSelf->BringToTop();
        s_pSelf->Show();
    }
    return s_pSelf;
}

void KUiAutoPlay::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    if (!bDestroy)
    {
        // Hiding a window that is already hidden skips the save, so repeated calls do not rewrite
        // the file.
        if (s_pSelf->IsVisible())
            SaveSettings();
        s_pSelf->Hide();
        return;
    }
    // The save must come before s_pSelf is reset, since SaveSettings works through that pointer.
    // Resetting it before Destroy makes static calls during the teardown find no window.
    SaveSettings();
    KUiAutoPlay* pSelf = s_pSelf;
    s_pSelf = nullptr;
    pSelf->KWndWindow::Hide();
    pSelf->Destroy();
}

KUiAutoPlay* KUiAutoPlay::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiAutoPlay::Initialize()
{
    m_bSettingsLoaded = false;
    // Each page builds its own controls before it is attached together with its tab button.
    m_Recovery.Initialize();
    AddPage(&m_Recovery, &m_Tabs[P_RECOVERY]);
    m_Fight.Initialize();
    AddPage(&m_Fight, &m_Tabs[P_FIGHT]);
    m_ExpandPK.Initialize();
    AddPage(&m_ExpandPK, &m_Tabs[P_EXPAND_PK]);
    m_Pick.Initialize();
    AddPage(&m_Pick, &m_Tabs[P_PICK]);
    m_Moving.Initialize();
    AddPage(&m_Moving, &m_Tabs[P_MOVING]);
    m_DaTau.Initialize();
    AddPage(&m_DaTau, &m_Tabs[P_DA_TAU]);
    m_KeoXe.Initialize();
    AddPage(&m_KeoXe, &m_Tabs[P_KEO_XE]);
    m_Team.Initialize();
    AddPage(&m_Team, &m_Tabs[P_TEAM]);
    m_HoatDong.Initialize();
    AddPage(&m_HoatDong, &m_Tabs[P_HOAT_DONG]);
    AddChild(&m_CloseText);
    AddChild(&m_ActiveBtn);
    AddChild(&m_SaveBtn);
    // The window is hidden before its layout is loaded and before it joins the top windows, so
    // OpenWindow alone decides whether it appears.
    KWndWindow::Hide();
    char szScheme[MAX_PATH] = "";
    g_UiSession.GetSchemePath(szScheme, sizeof szScheme);
    LoadScheme(szScheme);
    g_AddTopWindow(this, WL_NORMAL);
}

void KUiAutoPlay::LoadScheme(const char* pszScheme)
{
    KIniFile ini;
    // If the layout cannot be loaded, the controls are left as they are.
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    // The position has to be changed in the loaded layout before Init reads the Main section.
    if (g_IsScreen800x600())
        ini.ChangeWindowsPos(kSmallScreenLeft, kSmallScreenTop, "Main");
    Init(&ini, "Main");
    m_ActiveBtn.Init(&ini, "m_ActiveBtn");
    m_CloseText.Init(&ini, "CloseText");
    m_SaveBtn.Init(&ini, "btnSaveSetting");
    // The save button is laid out but kept hidden; settings are saved on closing, on sharing a
    // page and after copying one.
    m_SaveBtn.Hide();
    for (int i = 0; i < P_COUNT; ++i)
        m_Tabs[i].Init(&ini, kTabSections[i]);
    m_Recovery.LoadScheme(&ini);
    m_Fight.LoadScheme(&ini);
    m_ExpandPK.LoadScheme(&ini);
    m_Pick.LoadScheme(&ini);
    m_Moving.LoadScheme(&ini);
    m_DaTau.LoadScheme(&ini);
    m_KeoXe.LoadScheme(&ini);
    m_Team.LoadScheme(&ini);
    m_HoatDong.LoadScheme(&ini);
}

// Changes only the button's look. SetAutoState adds the call that tells the core.
void KUiAutoPlay::ShowSwitch(bool bOn)
{
    m_ActiveBtn.CheckButton(bOn ? 1 : 0);
    m_ActiveBtn.SetLabelColor(bOn ? kLabelOn : kLabelOff);
}

void KUiAutoPlay::SetAutoState(bool bOn)
{
    if (!s_pSelf)
        return;
    s_pSelf->ShowSwitch(bOn);
    KUiAutoPlayPage::Setting(APS_SWITCH, bOn ? 1 : 0);
}

void KUiAutoPlay::SetAutoDaTauState(bool bOn)
{
    if (s_pSelf)
        s_pSelf->m_DaTau.SetActive(bOn);
}

void KUiAutoPlay::SetFullRoom(bool bChecked)
{
    // Only the tick is changed here; no setting is sent to the core from this method.
    if (s_pSelf)
        s_pSelf->m_Recovery.GetCheck(KUiRecovery::C_TP_FULL_ROOM)->CheckButton(bChecked ? 1 : 0);
}

KAutoPlaySlots* KUiAutoPlay::GroupOfKind(int nKind)
{
    // The first group with the wanted picker kind wins, so the kinds must differ between groups.
    // An unknown kind gives null, which UpdateData checks for.
    KAutoPlaySlots* const groups[] = {
        m_Fight.GetGroup(KUiFight::G_SUPPORT_ITEMS),   m_Fight.GetGroup(KUiFight::G_SUPPORT_SKILLS),
        m_Fight.GetGroup(KUiFight::G_AURA_SKILLS),     m_Fight.GetGroup(KUiFight::G_BUY_ITEMS),
        m_ExpandPK.GetGroup(KUiExpandPK::G_DEBUFF_SKILLS), m_ExpandPK.GetGroup(KUiExpandPK::G_FIGHT_SKILLS),
        m_ExpandPK.GetGroup(KUiExpandPK::G_PK_SKILLS), m_ExpandPK.GetGroup(KUiExpandPK::G_PRIORITIES),
        m_DaTau.GetRewards(),                          m_Recovery.GetChests(),
        m_HoatDong.GetItems()};
    for (KAutoPlaySlots* pGroup : groups)
        if (pGroup->GetPickerKind() == nKind)
            return pGroup;
    return nullptr;
}

// The reward priorities take any slot the core takes; the other groups only their own.
void KUiAutoPlay::UpdateData(int nKind, unsigned nValue)
{
    // PickerSlot is shared by all groups, so it is checked against the group the value is meant
    // for: slot 5 is dropped for a group of five, whose slots are 0 to 4.
    if (!s_pSelf || PickerSlot < 0)
        return;
    KAutoPlaySlots* pGroup = s_pSelf->GroupOfKind(nKind);
    if (!pGroup || (pGroup != s_pSelf->m_DaTau.GetRewards() && PickerSlot >= pGroup->GetCount()))
        return;
    pGroup->Offer(PickerSlot, static_cast<int>(nValue));
}

int KUiAutoPlay::LoadSettings()
{
    // The core is required because pages pass what they load on to it as settings.
    if (!s_pSelf || !g_pCoreShell)
        return 0;
    KIniFile* pFile = g_UiSession.GetAutoConfigFile();
    if (!pFile)
        return 0;
    s_pSelf->m_Recovery.LoadSettings(pFile);
    s_pSelf->m_Pick.LoadSettings(pFile);
    s_pSelf->m_DaTau.LoadSettings(pFile);
    s_pSelf->m_Fight.LoadSettings(pFile);
    s_pSelf->m_Moving.LoadSettings(pFile);
    s_pSelf->m_ExpandPK.LoadSettings(pFile);
    s_pSelf->m_KeoXe.LoadSettings(pFile);
    s_pSelf->m_Team.LoadSettings(pFile);
    s_pSelf->m_HoatDong.LoadSettings(pFile);
    // Set once every page has been loaded. Until then SaveSettings refuses, since it would replace
    // the user's file with the pages' initial values.
    s_pSelf->m_bSettingsLoaded = true;
    return 1;
}

// A save that cannot write every key lets the kept file go unsaved: emptied for the save, it
// would give the next load defaults in place of the keys the disk still holds.
int KUiAutoPlay::SaveSettings()
{
    if (!s_pSelf || !g_pCoreShell || !s_pSelf->m_bSettingsLoaded)
        return 0;
    KIniFile* pFile = g_UiSession.GetAutoConfigFile();
    if (!pFile)
        return 0;
    // Clearing removes keys that are no longer written, such as those of deleted sign-ups. Every
    // page must therefore write all it wants kept, including pages the player did not touch.
    pFile->Clear();
    // The results are joined with &=, so all pages are still asked to save after one has failed,
    // and a single 0 makes the whole save count as failed.
    int nResult = s_pSelf->m_Recovery.SaveSettings(pFile);
    nResult &= s_pSelf->m_Pick.SaveSettings(pFile);
    nResult &= s_pSelf->m_DaTau.SaveSettings(pFile);
    nResult &= s_pSelf->m_Fight.SaveSettings(pFile);
    nResult &= s_pSelf->m_Moving.SaveSettings(pFile);
    nResult &= s_pSelf->m_ExpandPK.SaveSettings(pFile);
    nResult &= s_pSelf->m_KeoXe.SaveSettings(pFile);
    nResult &= s_pSelf->m_Team.SaveSettings(pFile);
    nResult &= s_pSelf->m_HoatDong.SaveSettings(pFile);
    for (const KStatusValue& value : kStatusValues)
        nResult &= pFile->WriteInteger5(kStatusSection, value.pszKey,
                                        g_pCoreShell->OperationRequest(value.nGetOperation, 0, 0, 0));
    if (!nResult)
    {
        g_UiSession.CloseAutoConfigFile(false);
        return 0;
    }
    return g_UiSession.CloseAutoConfigFile(true);
}

int KUiAutoPlay::WriteSharedMemory()
{
    return KOtherClients::WriteSharedRecord();
}

void KUiAutoPlay::PostToOtherClients(int nCode, int nParam)
{
    KOtherClients::Post(nCode, nParam);
}

// The others copy what the file holds even when this save failed.
void KUiAutoPlay::SyncPage(int nKind)
{
    // The save comes first because a receiver reads the settings from the file, and the posted
    // process id is what leads it there.
    SaveSettings();
    KOtherClients::Post(nKind, static_cast<std::intptr_t>(GetCurrentProcessId()));
}

void KUiAutoPlay::CopySettingsFromClient(int nKind, unsigned long uProcessId)
{
    if (!s_pSelf)
        return;
    // The sender's window title gives the account, which names the folder of its settings file. If
    // the account, the path or the file cannot be had, the method returns with the pages
    // unchanged.
    char szAccount[MAX_PATH];
    if (!KOtherClients::SenderAccount(uProcessId, szAccount, sizeof szAccount))
        return;
    char szFile[MAX_PATH];
    // snprintf returns the length the full path needs, so a result equal to the buffer size
    // already means it was cut. With 260 bytes, 259 characters fit and 260 do not.
    if (std::snprintf(szFile, sizeof szFile, "\\UserData\\%s\\%s", szAccount, kSettingsFile) >= int(sizeof szFile))
        return;
    // A separate object is used for the sender's file, so this client's own settings file is left
    // alone until the save below.
    KIniFile file;
    if (!file.Load(szFile))
        return;
    switch (nKind)
    {
    case CSK_RECOVERY: s_pSelf->m_Recovery.LoadSettings(&file); break;
    case CSK_PICK: s_pSelf->m_Pick.LoadSettings(&file); break;
    case CSK_DA_TAU: s_pSelf->m_DaTau.LoadSettings(&file); break;
    case CSK_KEO_XE: s_pSelf->m_KeoXe.LoadSettings(&file); break;
    case CSK_FIGHT: s_pSelf->m_Fight.LoadSettings(&file); break;
    case CSK_MOVING: s_pSelf->m_Moving.LoadSettings(&file); break;
    case CSK_TEAM: s_pSelf->m_Team.LoadSettings(&file); break;
    case CSK_EXPAND_PK: s_pSelf->m_ExpandPK.LoadSettings(&file); break;
    case CSK_HOAT_DONG: s_pSelf->m_HoatDong.LoadSettings(&file); break;
    default: break;
    }
    // Writes the copied page, together with the present state of the others, into this client's
    // own file.
    SaveSettings();
}

int KUiAutoPlay::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == UIMSG_BUTTON_CLICK)
    {
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_ActiveBtn))
        {
            // The button's state is read, not flipped, and is then passed to the core and shown by
            // the label colour.
            const bool bOn = m_ActiveBtn.IsButtonChecked() != 0;
            KUiAutoPlayPage::Setting(APS_SWITCH, bOn ? 1 : 0);
            m_ActiveBtn.SetLabelColor(bOn ? kLabelOn : kLabelOff);
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_CloseText))
        {
            // Saves before hiding, as CloseWindow does when it is not destroying the window.
            if (IsVisible())
                SaveSettings();
            Hide();
        }
    }
    // Clicks handled above are passed on as well, and the page set receives all other messages
    // from here.
    return KWndPageSet::WndProc(uMsg, wParam, lParam);
}
