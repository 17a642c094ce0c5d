/*
 * Shows the roles of the account side by side with animated previews and lets the player enter the
 * game with one, start a new one or go back to the login window. UpdateData copies the roles from
 * the login object into per-role arrays and links just as many sets of controls as there are
 * roles. SelectRole changes the selection from then on, for mouse and keyboard alike. PaintWindow
 * steps the previews, so their animation advances with painting. The handlers that leave the
 * window go through Hide, which also releases the preview figures held by the core.
 */
#include "KUiSelPlayer.h"

#include <windows.h>

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KLogin.h"
#include "KUiSelNativePlace.h"
#include "KUiSession.h"
#include "LoginScreenHooks.h"
#include "RoleScreens.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const char kLayoutFile[] = "UiSelPlayer.ini";
const char kWindowSection[] = "SelRole";
// Indexes into m_nBaseX and m_nBaseY, one for each kind of control in a role place.
enum { PLACE_PLAYER, PLACE_NAME, PLACE_LEVEL, PLACE_INFO_BG };
}

KUiSelPlayer* KUiSelPlayer::m_pSelf = nullptr;

KUiSelPlayer::KUiSelPlayer()
    : m_nRoleCount(0), m_nSelected(-1), m_bPlayOnce(false), m_nSex(), m_nSeries(), m_szSelSound(), m_szLoginBg(),
      m_szPlayerImgPrefix(), m_nPlayer2Pos(), m_nPlayer3Pos(), m_nBaseX(), m_nBaseY()
{
}

KUiSelPlayer::~KUiSelPlayer()
{
    if (m_pSelf == this)
        m_pSelf = nullptr;
}

KUiSelPlayer* KUiSelPlayer::OpenWindow()
{
    if (!m_pSelf)
    {
        m_pSelf = new KUiSelPlayer;
        m_pSelf->Initialize();
    }
    UiPlaySoundByIndex(1);
    m_pSelf->UpdateData();
    g_SetLoginBackground(m_pSelf->m_szLoginBg);
    m_pSelf->Show();
    return m_pSelf;
}

void KUiSelPlayer::CloseWindow()
{
    if (!m_pSelf)
        return;
    // Hide is not called on this path, so the figures are released here.
    m_pSelf->ReleasePreviews();
    m_pSelf->m_bPlayOnce = false;
    m_pSelf->Destroy();
    m_pSelf = nullptr;
}

KUiSelPlayer* KUiSelPlayer::GetIfVisible()
{
    return m_pSelf && m_pSelf->IsVisible() ? m_pSelf : nullptr;
}

void KUiSelPlayer::Initialize()
{
    // The role controls are not linked here because UpdateData does so by the number of roles.
    // m_LifeTime is not made a child at all; PaintWindow places and paints it by hand.
    AddChild(&m_Ok);
    AddChild(&m_Cancel);
    AddChild(&m_Del);
    AddChild(&m_New);
    AddChild(&m_Butterfly);
    LoadScheme();
    g_AddTopWindow(this, WL_TOPMOST);
}

void KUiSelPlayer::LoadScheme()
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(&ini, kLayoutFile, kWindowSection, 130, 200))
        return;
    Init(&ini, kWindowSection);
    ini.GetString(kWindowSection, "LoginBg", "", m_szLoginBg, sizeof m_szLoginBg);
    ini.GetString(kWindowSection, "PlayerImgPrefix", "", m_szPlayerImgPrefix, sizeof m_szPlayerImgPrefix);
    ini.GetInteger(kWindowSection, "Player2Pos_0", 0, &m_nPlayer2Pos[0]);
    ini.GetInteger(kWindowSection, "Player2Pos_1", 0, &m_nPlayer2Pos[1]);
    ini.GetInteger(kWindowSection, "Player3Pos_0", 0, &m_nPlayer3Pos[0]);
    ini.GetInteger(kWindowSection, "Player3Pos_2", 0, &m_nPlayer3Pos[1]);
    m_Ok.Init(&ini, "Ok");
    m_Cancel.Init(&ini, "Cancel");
    m_Del.Init(&ini, "Del");
    m_New.Init(&ini, "New");
    m_Butterfly.Init(&ini, "Butterfly");
    // Only the first set is read from the layout and the others are cloned from it, so the cloning
    // has to follow these calls. The role indexes are given out after the cloning so that each
    // preview ends with its own.
    m_Player[0].Init(&ini, "Player");
    m_Name[0].Init(&ini, "Name");
    m_Level[0].Init(&ini, "Level");
    m_InfoBg[0].Init(&ini, "PlayerInfoBg");
    for (int i = 1; i < MAX_ROLES; ++i)
    {
        m_Player[0].Clone(&m_Player[i]);
        m_Name[0].Clone(&m_Name[i]);
        m_Level[0].Clone(&m_Level[i]);
        m_InfoBg[0].Clone(&m_InfoBg[i]);
    }
    for (int i = 0; i < MAX_ROLES; ++i)
        m_Player[i].SetRoleIndex(i);
    m_LifeTime.Init(&ini, "LifeTime");
    m_Del.Hide();
    // The layout positions are recorded here, before PlaceRoles moves anything.
    m_Player[0].GetPosition(&m_nBaseX[PLACE_PLAYER], &m_nBaseY[PLACE_PLAYER]);
    m_Name[0].GetPosition(&m_nBaseX[PLACE_NAME], &m_nBaseY[PLACE_NAME]);
    m_Level[0].GetPosition(&m_nBaseX[PLACE_LEVEL], &m_nBaseY[PLACE_LEVEL]);
    m_InfoBg[0].GetPosition(&m_nBaseX[PLACE_INFO_BG], &m_nBaseY[PLACE_INFO_BG]);
}

// The role places side by side: each count of roles has its own x offsets from the layout's place.
void KUiSelPlayer::PlaceRoles()
{
    // A single role stays at the layout's place. With two roles both may shift; with three the
    // middle one stays and m_nPlayer3Pos[1] belongs to the third.
    int nShift[MAX_ROLES] = {};
    if (m_nRoleCount == 2)
    {
        nShift[0] = m_nPlayer2Pos[0];
        nShift[1] = m_nPlayer2Pos[1];
    }
    else if (m_nRoleCount == 3)
    {
        nShift[0] = m_nPlayer3Pos[0];
        nShift[2] = m_nPlayer3Pos[1];
    }
    for (int i = 0; i < MAX_ROLES; ++i)
    {
        // Positions start from the recorded base and not from the current place, so repeated calls
        // do not add up.
        m_Player[i].SetPosition(m_nBaseX[PLACE_PLAYER] + nShift[i], m_nBaseY[PLACE_PLAYER]);
        m_InfoBg[i].SetPosition(m_nBaseX[PLACE_INFO_BG] + nShift[i], m_nBaseY[PLACE_INFO_BG]);
        m_Name[i].SetPosition(m_nBaseX[PLACE_NAME] - 280 + nShift[i], m_nBaseY[PLACE_NAME] + 295);
        m_Level[i].SetPosition(m_nBaseX[PLACE_LEVEL] - 260 + nShift[i], m_nBaseY[PLACE_LEVEL] + 290);
    }
}

// Rebuilds the window from the login object, and may be run again on a window already filled. The
// order matters: the count is limited first because it indexes the arrays, the roles are copied
// next, and only then can SelectRole use their series, sex and sound. The buttons are enabled
// last, from the resulting selection.
void KUiSelPlayer::UpdateData()
{
    int nSelected = -1;
    m_nRoleCount = g_Login.GetRoleCount(&nSelected);
    if (m_nRoleCount > MAX_ROLES)
        m_nRoleCount = MAX_ROLES;
    if (m_nRoleCount > 0 && nSelected < 0)
        nSelected = 0;
    PlaceRoles();

    KIniFile series;
    const bool bSeries = series.Load(ROLE_SERIES_FILE) != 0;
    for (int i = 0; i < m_nRoleCount; ++i)
    {
        KLoginRoleInfo role;
        g_Login.GetRoleInfo(i, &role);
        // One byte longer than the field, so the name is terminated even when it fills the field
        // completely.
        char szName[sizeof role.Name + 1] = {};
        std::memcpy(szName, role.Name, sizeof role.Name);
        m_Name[i].SetText(szName, -1);
        m_Level[i].SetPlainIntText(role.nLevel);
        KWndWindow* const place[] = {&m_InfoBg[i], &m_Player[i], &m_Name[i], &m_Level[i]};
        for (KWndWindow* pControl : place)
        {
            // Unlinking first keeps a control from an earlier call from being linked twice. The
            // parts are added in array order, the background before the preview and the texts.
            pControl->Unlink();
            AddChild(pControl);
        }
        m_nSex[i] = role.Sex;
        m_nSeries[i] = role.Series;
        // Emptied first, so a role without a readable sound does not inherit the path of the role
        // that held this slot before.
        m_szSelSound[i][0] = 0;
        if (bSeries && role.Series < 5)
            series.GetString(g_RoleSeriesSections[role.Series], role.Sex == 1 ? "SelSound_f" : "SelSound_m", "",
                             m_szSelSound[i], sizeof m_szSelSound[i]);
        m_Player[i].ShowSprite(m_szPlayerImgPrefix, m_nSeries[i], m_nSex[i], ROLE_PREVIEW_UNSELECTED);
    }
    // With no selection recorded, SelectRole treats the role as newly chosen and does not reset
    // the preview of an index from the previous list.
    m_nSelected = -1;
    if (nSelected >= 0 && nSelected < m_nRoleCount)
        SelectRole(nSelected, true);
    // Slots beyond the count may still be linked from a longer list and are taken out.
    for (int i = m_nRoleCount; i < MAX_ROLES; ++i)
    {
        m_InfoBg[i].Unlink();
        m_Player[i].Unlink();
        m_Name[i].Unlink();
        m_Level[i].Unlink();
    }

    // The role controls were added after the buttons, so the buttons are raised above them again.
    m_Ok.BringToTop();
    m_Cancel.BringToTop();
    m_Del.BringToTop();
    m_New.BringToTop();
    m_New.Enable(m_nRoleCount == 0);
    m_Del.Enable(m_nRoleCount > 0 && m_nSelected >= 0);
    m_Ok.Enable(m_nRoleCount > 0 && m_nSelected >= 0);

    char szLifeTime[80];
    FormatLifeTime(g_Login.GetAccountValue(), szLifeTime, sizeof szLifeTime);
    m_LifeTime.SetText(szLifeTime, -1);
}

// Writes a time span as a heading followed by its units, leaving out those that are zero or too
// fine to matter. With the default units and no heading, 90061 gives "1day(s)1hour(s)", 3725 gives
// "1hour(s)2minute(s)", 125 gives "2minute(s)5second(s)" and 0 gives "0second(s)".
void KUiSelPlayer::FormatLifeTime(unsigned uSeconds, char* pszBuffer, int nSize)
{
    if (!pszBuffer || nSize <= 0)
        return;
    static const char* const kUnitDefaults[4] = {"day(s)", "hour(s)", "minute(s)", "second(s)"};
    char szUnits[4][16];
    char szHead[64] = {};
    KIniFile* pSettings = g_UiSession.GetSettingFile();
    for (int i = 0; i < 4; ++i)
    {
        char szKey[4];
        // Keys 26 to 29 hold the units in the order of kUnitDefaults, and key 25 the heading.
        std::snprintf(szKey, sizeof szKey, "%d", 26 + i);
        if (pSettings)
            pSettings->GetString("InfoString", szKey, kUnitDefaults[i], szUnits[i], sizeof szUnits[i]);
        else
            std::snprintf(szUnits[i], sizeof szUnits[i], "%s", kUnitDefaults[i]);
    }
    if (pSettings)
        pSettings->GetString("InfoString", "25", "", szHead, sizeof szHead);

    const unsigned uDays = uSeconds / 86400, uHours = uSeconds % 86400 / 3600;
    const unsigned uMinutes = uSeconds % 3600 / 60, uRest = uSeconds % 60;
    int nAt = std::snprintf(pszBuffer, nSize, "%s", szHead);
    auto part = [&](unsigned uValue, const char* pszUnit) {
        // snprintf returns the length it wanted to write, so after a cut nAt is at or past nSize.
        // The test then skips the later parts, which would otherwise write beyond the buffer.
        if (nAt >= 0 && nAt < nSize)
            nAt += std::snprintf(pszBuffer + nAt, nSize - nAt, "%u%s", uValue, pszUnit);
    };
    if (uDays)
        part(uDays, szUnits[0]);
    if (uHours)
        part(uHours, szUnits[1]);
    if (!uDays && uMinutes)
        part(uMinutes, szUnits[2]);
    // Seconds appear only below the hour, and a zero is written only when there are no minutes
    // either, so that a span of 0 still yields some text.
    if (!uHours && (uRest || !uMinutes))
        part(uRest, szUnits[3]);
}

// Choosing the role that is already selected skips the block that resets the old preview but still
// replays the selection animation and the sound. An index out of range changes nothing, which the
// Left key relies on when there are no roles.
void KUiSelPlayer::SelectRole(int nIndex, bool bSound)
{
    if (nIndex < 0 || nIndex >= m_nRoleCount)
        return;
    if (nIndex != m_nSelected)
    {
        if (m_nSelected >= 0)
            m_Player[m_nSelected].ShowSprite(m_szPlayerImgPrefix, m_nSeries[m_nSelected], m_nSex[m_nSelected],
                                             ROLE_PREVIEW_UNSELECTED);
        m_Del.Enable(true);
        m_nSelected = nIndex;
    }
    m_Player[nIndex].ShowSprite(m_szPlayerImgPrefix, m_nSeries[nIndex], m_nSex[nIndex], ROLE_PREVIEW_JUST_SELECTED);
    m_bPlayOnce = true;
    if (bSound && m_szSelSound[nIndex][0])
        UiPlaySound(m_szSelSound[nIndex]);
}

void KUiSelPlayer::PaintWindow()
{
    KWndShowAnimate::PaintWindow();
    for (int i = 0; i < m_nRoleCount; ++i)
    {
        // Every preview is stepped, but only the wrap of the selected one counts. It then changes
        // once from the just-selected sprite to the selected one, and clearing m_bPlayOnce keeps
        // later wraps from restarting it.
        const int bWrapped = m_Player[i].NextFrame();
        if (i == m_nSelected && bWrapped && m_bPlayOnce)
        {
            m_Player[i].ShowSprite(m_szPlayerImgPrefix, m_nSeries[i], m_nSex[i], ROLE_PREVIEW_SELECTED);
            m_bPlayOnce = false;
        }
    }
    // The account's time stands left above the window, outside its own area.
    m_LifeTime.SetPosition(m_nAbsoluteLeft - 100, m_nAbsoluteTop - 100);
    m_LifeTime.PaintWindow();
}

void KUiSelPlayer::ReleasePreviews()
{
    if (g_pCoreShell)
        g_pCoreShell->SceneOperation(SOP_ROLE_FIGURE, nullptr, 1);
}

void KUiSelPlayer::Hide()
{
    ReleasePreviews();
    KWndShowAnimate::Hide();
}

void KUiSelPlayer::OnOk()
{
    // If the login object refuses the role, the window stays open and no message is shown from
    // here.
    if (m_nSelected < 0 || !g_Login.SelectRole(m_nSelected))
        return;
    g_OpenConnectInfo(11, LOGIN_STATUS_IN_GAME, 0);
    Hide();
}

void KUiSelPlayer::OnNew()
{
    // The count is tested here as well because Enter with the cursor over m_New arrives through
    // OnKey, which does not ask whether the button is enabled.
    if (m_nRoleCount == 1)
    {
        Hide();
        g_OpenConnectInfo(49, LOGIN_STATUS_IN_GAME, 0);
    }
    else if (m_nRoleCount < MAX_ROLES)
    {
        Hide();
        KUiSelNativePlace::OpenWindow(-1);
    }
}

void KUiSelPlayer::OnCancel()
{
    Hide();
    g_Login.ReturnToIdle();
    g_OpenLoginWindow();
}

// There is no role deletion: the dialog explains so and comes back here.
void KUiSelPlayer::OnDel()
{
    if (m_nSelected < 0)
        return;
    g_OpenConnectInfo(47, CONNECT_END_ROLE_SELECTION, 0);
    Hide();
}

void KUiSelPlayer::OnClick(KWndWindow* pButton, bool bDouble)
{
    for (int i = 0; i < m_nRoleCount; ++i)
        if (pButton == &m_Player[i])
        {
            // A double click selects without the sound, as OnOk follows at once. On the buttons
            // below, a double click acts like a single one.
            SelectRole(i, !bDouble);
            if (bDouble)
                OnOk();
            return;
        }
    if (pButton == &m_Ok)
        OnOk();
    else if (pButton == &m_New)
        OnNew();
    else if (pButton == &m_Cancel)
        OnCancel();
    else if (pButton == &m_Del)
        OnDel();
}

// Finds the button that the keyboard acts on, using the mouse cursor as the focus. Hidden buttons
// are passed over, disabled ones are not.
KWndButton* KUiSelPlayer::ButtonUnderCursor()
{
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    KWndButton* const buttons[] = {&m_Ok, &m_Cancel, &m_Del, &m_New};
    for (KWndButton* pButton : buttons)
        if (pButton->IsVisible() && pButton->PtInWindow(x, y))
            return pButton;
    return nullptr;
}

void KUiSelPlayer::OnKey(unsigned uKey)
{
    KWndButton* const pOver = ButtonUnderCursor();
    switch (uKey)
    {
    case VK_RETURN:
        // The button under the cursor takes precedence over m_Ok, so Enter can also cancel or
        // start a new role.
        if (pOver)
            OnClick(pOver, false);
        else if (m_Ok.IsEnabled())
            OnOk();
        break;
    case VK_ESCAPE:
        OnCancel();
        break;
    case VK_SPACE:
    case VK_RIGHT:
        // Stops at the last role. With nothing selected, m_nSelected is -1 and the step leads to
        // role 0.
        if (m_nSelected + 1 < m_nRoleCount)
            SelectRole(m_nSelected + 1, true);
        m_Del.Enable(m_nSelected >= 0);
        break;
    case VK_LEFT:
        // At the first role, or with none selected, this selects role 0 again, which replays its
        // animation and sound.
        SelectRole(m_nSelected > 0 ? m_nSelected - 1 : 0, true);
        m_Del.Enable(m_nSelected >= 0);
        break;
    case VK_UP:
    {
        // Up goes through m_Ok, m_Cancel, m_Del, m_New and back to m_Ok, and Down takes the
        // reverse order. When the cursor is on none of them, both go to m_Cancel.
        KWndButton* pNext = pOver == &m_Ok ? &m_Cancel : pOver == &m_Cancel ? &m_Del
                          : pOver == &m_Del ? &m_New : pOver == &m_New ? &m_Ok : &m_Cancel;
        pNext->MoveCursorToCenter();
        break;
    }
    case VK_DOWN:
    {
        KWndButton* pNext = pOver == &m_Ok ? &m_New : pOver == &m_New ? &m_Del : pOver == &m_Cancel ? &m_Ok : &m_Cancel;
        pNext->MoveCursorToCenter();
        break;
    }
    default:
        break;
    }
}

int KUiSelPlayer::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        OnClick(reinterpret_cast<KWndWindow*>(wParam), false);
        return 1;
    case UIMSG_BUTTON_DBLCLK:
        OnClick(reinterpret_cast<KWndWindow*>(wParam), true);
        return 1;
    case WM_KEYDOWN:
        // Only the keys that OnKey knows are reported as handled; the rest leave both switches and
        // reach the base class.
        switch (wParam)
        {
        case VK_RETURN: case VK_ESCAPE: case VK_SPACE: case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN:
            OnKey(static_cast<unsigned>(wParam));
            return 1;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
