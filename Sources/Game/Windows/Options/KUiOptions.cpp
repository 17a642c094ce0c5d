/*
 * Runs the options window and carries its settings between their stores, the controls and the
 * core. Frame limits live in the render FPS config, toggles, brightness and the shortcut set in
 * the common file, check boxes in the expand config file, and the two volumes in the registry
 * under a named mutex. ApplyOptions is the loading path and also works without a window; it ends
 * in SyncSharedVolume. User input comes through WndProc and takes effect at once, while
 * brightness, the shortcut set and the toggles are written together by CloseWindow. The last known
 * volumes are file statics, so they outlive the window.
 */
#include "KUiOptions.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "KRenderFpsConfig.h"
#include "KUiSession.h"
#include "LaunchGlobals.h"
#include "PopupMenu.h"
#include "SchemeLayout.h"
#include "UiHotKeys.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiOptions* KUiOptions::s_pSelf = nullptr;

const char* g_pszSharedVolumeKey = "Software\\Corvane\\Audio";
const char* g_pszSharedVolumeMutex = "Local\\Corvane.Audio.Settings.v1";
// The clock is reached through a pointer, so it can be replaced; SyncSharedVolume needs it to
// count milliseconds.
unsigned (*g_pfnSharedVolumeClock)() = [] { return unsigned(GetTickCount()); };
int (*g_pfnRunShortcutScript)(const char* pszFile) = &g_LoadUiCommandScript;

namespace
{
const char kLayoutFile[] = "UiOptions.ini";
const char kOptions[] = "Options";
const char kExpandSection[] = "ExpandSetting";
const char kShortcutSection[] = "ShortcutSet";
const char kMusicKey[] = "MusicValue";
const char kSoundKey[] = "SoundValue";
const int  kOptionQuality = 23;
const int  kNoOption = -1;
const unsigned kSyncIntervalMs = 200;
const unsigned kLockWaitMs = 1000;
const int  kDefaultVolume = 100;
const int  kDefaultBrightness = 50;
// The row of "Quality" in kToggles. It has to follow that row if the table is reordered, because
// this toggle is tied to g_b3DMode.
const int  kQualityToggle = 3;
// Menu owner values: the shortcut sets, then the paint limits by RENDER_FPS_KIND.
const int  kShortcutMenu = 1;
const int  kFpsMenuBase = 2;

// The shared volumes last applied and when they were read.
int      s_nSharedMusic = -1;
// Below 0 means not known yet; SyncSharedVolume then starts from the common file's values.
int      s_nSharedSound = -1;
unsigned s_uLastRead = 0;

// One row for each toggle of the grid. The row number is also the index into m_nToggle,
// m_bToggleDisabled and m_szToggleName, and ApplyOptions addresses the rows by plain numbers 0 to
// 3, so the order of the table is fixed by that code.
struct KToggleDef
{
    const char* pszKey;
    int         nOption;
    bool        bNeeds3D;
};
const KToggleDef kToggles[OPTIONS_TOGGLE_COUNT] = {
    {"DynamicLight", COPT_SCENE_DRAW, true},
    {"Weather", COPT_WEATHER, false},
    {"Perspective", COPT_RENDER_OPTION_1, true},
    {"Quality", kOptionQuality, true},
};

// One row for each check box, with the same index as m_Check. pszKey names the value in the expand
// config file, while pszSection names the box's section in the window layout. kExpandApplyOrder
// refers to the rows by number, so a new or moved row has to be reflected there.
struct KExpandDef
{
    const char* pszKey;
    int         nDefault;
    const char* pszSection;
    int         nOption;   // kNoOption: the buff bar
};
const KExpandDef kExpand[OPTIONS_CHECK_COUNT] = {
    {"ShowTimeState", 1, "CheckShowTimeState", 6},
    {"ShowNpcBar", 1, "CheckShowNpcBar", 7},
    {"LowMissless", 0, "CheckLowMissless", 8},
    {"HideSkillEffect", 0, "CheckHideSkillEffect", 9},
    {"HideNpc", 0, "CheckHideNpc", 10},
    {"HideAll", 0, "CheckHideAll", 11},
    {"LowNpc", 0, "CheckLowNpc", 12},
    {"HidePlayer", 0, "CheckHidePlayer", 13},
    {"ShowRangeAttack", 0, "CheckShowRangeAttack", 14},
    {"ShowNewBlood", 0, "CheckShowNewBlood", 15},
    {"ShowNewBloodDPS", 0, "CheckShowDamageDPS", 16},
    {"ShowRegionGrid", 0, "CheckShowRegionGrid", 18},
    {"ShowCellGrid", 0, "CheckShowCellGrid", 19},
    {"ShowMissileCollision", 0, "CheckShowMissileCollision", 20},
    {"ShowNpcBounds", 0, "CheckShowNpcBounds", 21},
    {"ShowPlayerBounds", 0, "CheckShowPlayerBounds", 22},
    {"HideMiniSkill", 0, "CheckHideMiniSkill", kNoOption},
};
// The order in which the settings reach the core: the buff bar comes between the two groups.
const int kExpandApplyOrder[OPTIONS_CHECK_COUNT] = {0, 1, 2, 9, 10, 3, 4, 5, 6, 7, 16, 8, 11, 12, 13, 14, 15};

// These three tables are indexed by the same kind as nFps in the render FPS config, so their order
// has to match it.
const char* const kFpsSections[OPTIONS_FPS_BUTTONS] = {"MinimizedFPS", "BackgroundFPS", "TargetFPS"};
const char* const kFpsLabels[OPTIONS_FPS_BUTTONS] = {"Minimized  FPS", "Background FPS", "Target     FPS"};
const std::vector<int> kFpsChoices[OPTIONS_FPS_BUTTONS] = {
    {0, 1, 5, 9, 10, 15, 18, 20, 25, 30},
    {1, 5, 9, 10, 15, 18, 20, 25, 30, 45, 60, 75, 90, 120, 144},
    {9, 10, 15, 18, 20, 25, 30, 45, 60, 75, 90, 120, 144},
};

void SetOption(int nOption, int nValue)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_SET_OPTION, nOption, nValue, 0);
}

int ClampVolume(int nValue)
{
    return std::clamp(nValue, 0, 100);
}

// The flag means hide: a checked "HideMiniSkill" closes the bar and an unchecked one opens it.
void SetBuffBar(bool bHide)
{
    if (bHide)
        UiCloseWindow(UIW_MINI_SKILL, true);
    else
        UiOpenWindow(UIW_MINI_SKILL, true);
}

// The named lock of the shared volumes, waited for at most a second; an abandoned lock is taken
// over, since its owner died without harm to the two values.
HANDLE LockSharedVolumes()
{
    HANDLE hMutex = CreateMutexA(nullptr, FALSE, g_pszSharedVolumeMutex);
    if (!hMutex)
        return nullptr;
    const DWORD uWait = WaitForSingleObject(hMutex, kLockWaitMs);
    if (uWait == WAIT_OBJECT_0 || uWait == WAIT_ABANDONED)
        return hMutex;
    // After a timeout or a failed wait this thread does not own the mutex, so only the handle is
    // closed. The null result tells callers that there is nothing to unlock.
    CloseHandle(hMutex);
    return nullptr;
}

// Takes only a handle that LockSharedVolumes returned, on the same thread, since a mutex can be
// released only by the thread that owns it. Closing the handle alone would not give up the lock.
void UnlockSharedVolumes(HANDLE hMutex)
{
    ReleaseMutex(hMutex);
    CloseHandle(hMutex);
}

// Creates the key when it is missing. The 64-bit registry view is requested whatever the bitness
// of the process. On success the caller has to close the key.
bool OpenVolumeKey(REGSAM uAccess, HKEY* phKey)
{
    return RegCreateKeyExA(HKEY_CURRENT_USER, g_pszSharedVolumeKey, 0, nullptr, 0, uAccess | KEY_WOW64_64KEY,
                           nullptr, phKey, nullptr) == ERROR_SUCCESS;
}

bool WriteVolume(HKEY hKey, const char* pszName, int nValue)
{
    // The value is clamped before the conversion to unsigned, so -5 is stored as 0 and 150 as 100.
    const DWORD uValue = DWORD(ClampVolume(nValue));
    return RegSetValueExA(hKey, pszName, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&uValue), sizeof uValue) ==
           ERROR_SUCCESS;
}

// The stored volume; one that is missing or of another kind is replaced by the current one.
int ReadVolume(HKEY hKey, const char* pszName, int nCurrent)
{
    DWORD uType = 0, uValue = 0, uSize = sizeof uValue;
    const LONG nResult = RegQueryValueExA(hKey, pszName, nullptr, &uType, reinterpret_cast<BYTE*>(&uValue), &uSize);
    // A value too large for the buffer makes the query fail and is replaced as well. The repair
    // writes to the key, so it has to be open for setting values and not just for queries.
    if (nResult != ERROR_SUCCESS || uType != REG_DWORD || uSize != sizeof uValue)
    {
        WriteVolume(hKey, pszName, nCurrent);
        return ClampVolume(nCurrent);
    }
    // The comparison is unsigned, so a stored 0xFFFFFFFF reads as 100 and not as -1. The stored
    // value itself is left as it is.
    return uValue > 100 ? 100 : int(uValue);
}

// A null ini gives the default, so callers can pass the session's file pointers without checking
// them.
int ReadInt(KIniFile* pIni, const char* pszSection, const char* pszKey, int nDefault)
{
    int nValue = nDefault;
    if (pIni)
        pIni->GetInteger(pszSection, pszKey, nDefault, &nValue);
    return nValue;
}

// The texts of a shortcut set's keys "%d_Name" and "%d_File".
void ShortcutText(int nIndex, const char* pszWhat, char* pszOut, int nSize)
{
    // Emptied first, so that without a setting file the caller gets an empty text and not an unset
    // buffer. Index 2 with "Name" looks up the key "2_Name".
    pszOut[0] = 0;
    char szKey[32];
    std::snprintf(szKey, sizeof szKey, "%d_%s", nIndex, pszWhat);
    if (KIniFile* pSetting = g_UiSession.GetSettingFile())
        pSetting->GetString(kShortcutSection, szKey, "", pszOut, nSize);
}

int ShortcutCount()
{
    return ReadInt(g_UiSession.GetSettingFile(), kShortcutSection, "Count", 0);
}

// Allocates the menu header and its items as one block. PMF_OWNS_DATA marks the block as belonging
// to the menu, and the callers here do not free it after showing it. Null when the allocation
// fails.
KPopupMenuData* NewMenu(int nCount)
{
    auto* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(nCount)));
    if (!pMenu)
        return nullptr;
    g_InitPopupMenuData(pMenu, nCount);
    pMenu->uFlags |= PMF_OWNS_DATA;
    return pMenu;
}

void SetMenuItem(KPopupMenuItem& item, const char* pszText, unsigned uId)
{
    std::snprintf(item.szText, sizeof item.szText, "%s", pszText);
    // Measured after the copy, so the length matches a text that was cut to fit the item.
    item.nTextLen = int(std::strlen(item.szText));
    item.uItemId = uId;
}

void PlaceMenu(KPopupMenuData* pMenu, int x, int y)
{
    pMenu->nX = pMenu->nReqX = std::int16_t(x);
    pMenu->nY = pMenu->nReqY = std::int16_t(y);
}
}

KUiOptions::KUiOptions()
    : m_nBrightness(-1), m_nSoundValue(-1), m_nMusicValue(-1), m_nShortcutSet(-1), m_pReturnWnd(nullptr),
      m_bToggleDisabled(), m_nToggle(), m_szToggleName(), m_nFirstToggle(0), m_nToggleCount(OPTIONS_TOGGLE_COUNT),
      m_uColor(0), m_uSelectColor(0), m_uDisableColor(0), m_nNotCheckFrame(0), m_nCheckFrame(0), m_nDisableFrame(0)
{
    // Decided once for the life of the window: without the 3D renderer, the toggles that need it
    // stay disabled. The -1 values above mark settings that have not been loaded, which
    // ApplyOptions recognises.
    for (int i = 0; i < OPTIONS_TOGGLE_COUNT; ++i)
        m_bToggleDisabled[i] = kToggles[i].bNeeds3D && !g_bRepresent3D;
    for (KWndLabeledButton& button : m_FpsBtn)
        AddChild(&button);
    AddChild(&m_CloseBtn);
    AddChild(&m_Brightness);
    AddChild(&m_Music);
    AddChild(&m_Sound);
    AddChild(&m_Scroll);
    AddChild(&m_ShortcutSet);
    for (int i = 0; i < OPTIONS_TOGGLE_COUNT; ++i)
    {
        AddChild(&m_ToggleBtn[i]);
        AddChild(&m_ToggleStatus[i]);
    }
    AddChild(&m_BoxNewOptions);
    AddChild(&m_TextBoxNewOptions);
    for (KWndLabeledButton& box : m_Check)
        AddChild(&box);
}

KUiOptions::~KUiOptions()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiOptions* KUiOptions::OpenWindow(KWndWindow* pReturnWnd)
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiOptions;
        s_pSelf->LoadLayout(nullptr);
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    // Replaced on each opening, also when the window already exists, so the latest caller is the
    // one shown again on closing.
    s_pSelf->m_pReturnWnd = pReturnWnd;
    // Reloads the stored settings into the controls without sending the toggles or the brightness
    // to the core. The check box settings and the volumes are still sent on this path.
    ApplyOptions(true, false);
    s_pSelf->SetCheckBoxesFromFile();
    UiPlaySoundByIndex(1);
    s_pSelf->Show();
    s_pSelf->BringToTop();
    return s_pSelf;
}

void KUiOptions::CloseWindow()
{
    if (!s_pSelf)
        return;
    KUiOptions* pSelf = s_pSelf;
    if (!g_GetRenderFpsConfig()->Save())
        OutputDebugStringA("Failed to save Render FPS settings to config.ini\n");
    // The values come from the window's members, so they have to be written before it is
    // destroyed. The volumes are not among them, as OnScroll has already stored them.
    if (KIniFile* pCommon = g_UiSession.GetCommonFile())
    {
        for (int i = 0; i < OPTIONS_TOGGLE_COUNT; ++i)
            pCommon->WriteInteger(kOptions, kToggles[i].pszKey, pSelf->m_nToggle[i]);
        pCommon->WriteInteger(kOptions, "Brightness", pSelf->m_nBrightness);
        pCommon->WriteInteger(kOptions, "ShortcutSet", pSelf->m_nShortcutSet);
        if (!g_UiSession.CloseCommonFile(true))
            OutputDebugStringA("Unable to save the options\n");
    }
    if (pSelf->m_pReturnWnd)
        pSelf->m_pReturnWnd->Show();
    // Cleared before Hide and Destroy, so that the static functions no longer reach a window that
    // is being taken down.
    s_pSelf = nullptr;
    pSelf->Hide();
    pSelf->Destroy();
}

KUiOptions* KUiOptions::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiOptions::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

// The return window is held as a plain pointer on which CloseWindow calls Show. A window that may
// have been passed to OpenWindow therefore has to be reported here before it goes away.
void KUiOptions::ForgetReturnWindow(KWndWindow* pWnd)
{
    if (s_pSelf && s_pSelf->m_pReturnWnd == pWnd)
        s_pSelf->m_pReturnWnd = nullptr;
}

int KUiOptions::GetSharedMusic()
{
    return s_nSharedMusic;
}

int KUiOptions::GetSharedSound()
{
    return s_nSharedSound;
}

void KUiOptions::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    Init(&ini, "Main");
    for (int i = 0; i < OPTIONS_FPS_BUTTONS; ++i)
        m_FpsBtn[i].Init(&ini, kFpsSections[i]);
    m_CloseBtn.Init(&ini, "CloseBtn");
    m_Brightness.Init(&ini, "Brightness");
    m_Music.Init(&ini, "Music");
    m_Sound.Init(&ini, "Sound");
    m_Scroll.Init(&ini, "Scroll");
    m_ShortcutSet.Init(&ini, "ShortcutSet");
    m_ShortcutKeyBtn.Init(&ini, "ShortcutKeyBtn");
    m_BoxNewOptions.Init(&ini, "BoxNewOptions");
    m_TextBoxNewOptions.Init(&ini, "TextBoxNewOptions");
    for (int i = 0; i < OPTIONS_CHECK_COUNT; ++i)
        m_Check[i].Init(&ini, kExpand[i].pszSection);
    LoadToggleGrid(ini);
    // Set after Init so that the fixed position for the small screen is the one that remains.
    if (g_IsScreen800x600())
        SetPosition(130, 100);
}

void KUiOptions::LoadToggleGrid(KIniFile& ini)
{
    m_ToggleBtn[0].Init(&ini, "ToggleBtn");
    m_ToggleStatus[0].Init(&ini, "ToggleStatus");
    m_nNotCheckFrame = ReadInt(&ini, "ToggleStatus", "NotCheckFrame", 0);
    m_nCheckFrame = ReadInt(&ini, "ToggleStatus", "CheckFrame", 0);
    m_nDisableFrame = ReadInt(&ini, "ToggleStatus", "DisableFrame", 0);
    m_uColor = g_ReadColor(&ini, "ToggleBtn", "Color");
    m_uSelectColor = g_ReadColor(&ini, "ToggleBtn", "SelectColor");
    m_uDisableColor = g_ReadColor(&ini, "ToggleBtn", "DisableColor");

    int dx = 0, dy = 0;
    ini.GetInteger2("ToggleBtn", "Interval", &dx, &dy);
    // Held to at least 1, because the loop below divides by it.
    const int nPerLine = std::max(1, ReadInt(&ini, "ToggleBtn", "CountPerLine", 1));
    int xButton = 0, yButton = 0, xStatus = 0, yStatus = 0;
    m_ToggleBtn[0].GetPosition(&xButton, &yButton);
    m_ToggleStatus[0].GetPosition(&xStatus, &yStatus);
    for (int i = 1; i < OPTIONS_TOGGLE_COUNT; ++i)
    {
        const int ox = (i % nPerLine) * dx, oy = (i / nPerLine) * dy;
        m_ToggleBtn[0].Clone(&m_ToggleBtn[i]);
        m_ToggleBtn[i].SetPosition(xButton + ox, yButton + oy);
        m_ToggleStatus[0].Clone(&m_ToggleStatus[i]);
        m_ToggleStatus[i].SetPosition(xStatus + ox, yStatus + oy);
    }
    for (int i = 0; i < OPTIONS_TOGGLE_COUNT; ++i)
    {
        char szKey[4];
        std::snprintf(szKey, sizeof szKey, "%d", i);
        ini.GetString("ToggleOptionsName", szKey, "", m_szToggleName[i], sizeof m_szToggleName[i]);
    }
    m_nFirstToggle = 0;
    m_nToggleCount = OPTIONS_TOGGLE_COUNT;
    RefreshToggles();
}

// Redraws the grid from m_nToggle. Cell i shows toggle m_nFirstToggle + i, and cells past the end
// are hidden. A disabled toggle shows the disabled frame whatever its value is. Has to be called
// after each change of the values, the names or the frames.
void KUiOptions::RefreshToggles()
{
    for (int i = 0; i < OPTIONS_TOGGLE_COUNT; ++i)
    {
        const int nIndex = m_nFirstToggle + i;
        if (i >= m_nToggleCount || nIndex >= OPTIONS_TOGGLE_COUNT)
        {
            m_ToggleBtn[i].Hide();
            m_ToggleStatus[i].Hide();
            continue;
        }
        KWndLabeledButton& button = m_ToggleBtn[i];
        button.Show();
        button.SetLabel(m_szToggleName[nIndex]);
        const bool bSet = m_nToggle[nIndex] != 0;
        if (m_bToggleDisabled[nIndex])
        {
            button.Enable(false);
            button.SetLabelColor(m_uDisableColor);
            m_ToggleStatus[i].SetFrame(m_nDisableFrame);
        }
        else
        {
            button.Enable(true);
            button.SetLabelColor(bSet ? m_uColor : m_uSelectColor);
            m_ToggleStatus[i].SetFrame(bSet ? m_nCheckFrame : m_nNotCheckFrame);
        }
        m_ToggleStatus[i].Show();
    }
}

void KUiOptions::UpdateFpsLabels()
{
    const KRenderFpsConfig* pConfig = g_GetRenderFpsConfig();
    for (int i = 0; i < OPTIONS_FPS_BUTTONS; ++i)
    {
        char szLabel[WNDLBTN_LABEL_SIZE];
        std::snprintf(szLabel, sizeof szLabel, "%s: %d", kFpsLabels[i], pConfig->nFps[i]);
        m_FpsBtn[i].SetLabel(szLabel);
    }
}

void KUiOptions::ShowShortcutName(int nIndex)
{
    char szName[64];
    ShortcutText(nIndex, "Name", szName, sizeof szName);
    m_ShortcutSet.SetLabel(szName);
}

// Takes the states from the file and not from the core. A value above 0 counts as checked, and
// without a file each box gets its default from kExpand.
void KUiOptions::SetCheckBoxesFromFile()
{
    KIniFile* pFile = g_UiSession.GetExpandConfigFile();
    for (int i = 0; i < OPTIONS_CHECK_COUNT; ++i)
        m_Check[i].CheckButton(ReadInt(pFile, kExpandSection, kExpand[i].pszKey, kExpand[i].nDefault) > 0);
}

void KUiOptions::SaveCheckBoxes()
{
    KIniFile* pFile = g_UiSession.GetExpandConfigFile();
    if (!pFile)
        return;
    for (int i = 0; i < OPTIONS_CHECK_COUNT; ++i)
        pFile->WriteInteger(kExpandSection, kExpand[i].pszKey, m_Check[i].IsButtonChecked());
    if (!g_UiSession.CloseExpandConfigFile(true))
        OutputDebugStringA("Unable to save the extra display settings\n");
}

// bReload takes the settings from the files into the open window; bApply sends the toggles and the
// brightness to the core. Without a window the values come from the common file whatever the flags
// are. The volumes are synced in every case, and the result is the music volume after that sync.
int KUiOptions::ApplyOptions(bool bReload, bool bApply)
{
    KRenderFpsConfig* pFps = g_GetRenderFpsConfig();
    if (bReload || bApply)
        pFps->Reload();
    if (s_pSelf)
        s_pSelf->UpdateFpsLabels();

    int   nBrightness = kDefaultBrightness, nShortcut = 0;
    short toggles[OPTIONS_TOGGLE_COUNT] = {};
    KIniFile* pCommon = g_UiSession.GetCommonFile();
    if (bReload || !s_pSelf)
    {
        nBrightness = ReadInt(pCommon, kOptions, "Brightness", kDefaultBrightness);
        nShortcut = ReadInt(pCommon, kOptions, "ShortcutSet", 0);
        for (int i = 0; i < OPTIONS_TOGGLE_COUNT; ++i)
            toggles[i] = short(ReadInt(pCommon, kOptions, kToggles[i].pszKey, 0));
    }
    else
    {
        // An open window's values win over the file, since they may hold changes that CloseWindow
        // has not written yet. A negative value was never loaded and is read from the file.
        nBrightness = s_pSelf->m_nBrightness >= 0 ? s_pSelf->m_nBrightness
                                                  : ReadInt(pCommon, kOptions, "Brightness", kDefaultBrightness);
        nShortcut = s_pSelf->m_nShortcutSet >= 0 ? s_pSelf->m_nShortcutSet : ReadInt(pCommon, kOptions, "ShortcutSet", 0);
        std::copy(s_pSelf->m_nToggle, s_pSelf->m_nToggle + OPTIONS_TOGGLE_COUNT, toggles);
    }

    // When applying, the stored quality sets g_b3DMode, but only if the 3D renderer is present.
    // Otherwise the mode in force wins over the file: with "Quality" stored as 1 and g_b3DMode at
    // 0, the window shows the toggle as off.
    if (bApply)
    {
        toggles[kQualityToggle] = g_bRepresent3D && toggles[kQualityToggle] != 0 ? 1 : 0;
        g_b3DMode = toggles[kQualityToggle];
    }
    else
    {
        toggles[kQualityToggle] = g_b3DMode ? 1 : 0;
    }
    // Rows 0 and 2 are the remaining toggles that need 3D. Weather, row 1, keeps its value with
    // either renderer.
    if (!g_bRepresent3D)
        toggles[0] = toggles[2] = 0;

    if (bApply && g_pCoreShell)
    {
        if (g_bRepresent3D)
        {
            SetOption(kOptionQuality, toggles[3]);
            SetOption(COPT_RENDER_OPTION_1, toggles[2]);
            SetOption(COPT_SCENE_DRAW, toggles[0]);
            SetOption(COPT_BRIGHTNESS, nBrightness);
        }
        SetOption(COPT_WEATHER, toggles[1]);
    }

    if (s_pSelf && bReload)
    {
        // Copied before RefreshToggles, which draws from m_nToggle.
        std::copy(toggles, toggles + OPTIONS_TOGGLE_COUNT, s_pSelf->m_nToggle);
        s_pSelf->m_nShortcutSet = nShortcut;
        s_pSelf->m_Brightness.SetScrollPos(nBrightness);
        s_pSelf->m_nBrightness = nBrightness;
        s_pSelf->ShowShortcutName(nShortcut);
        s_pSelf->RefreshToggles();
        ApplyExpandSettings();
    }
    if (s_pSelf)
        s_pSelf->m_Brightness.Enable(g_bRepresent3D);

    SyncSharedVolume(true);
    return s_nSharedMusic;
}

// Reads the file and not the boxes, so it does not depend on an open window. Without a core
// nothing is applied, not even the buff bar.
void KUiOptions::ApplyExpandSettings()
{
    KIniFile* pFile = g_pCoreShell ? g_UiSession.GetExpandConfigFile() : nullptr;
    if (!pFile)
        return;
    for (int nIndex : kExpandApplyOrder)
    {
        const KExpandDef& def = kExpand[nIndex];
        const int nValue = ReadInt(pFile, kExpandSection, def.pszKey, def.nDefault) > 0 ? 1 : 0;
        if (def.nOption == kNoOption)
            SetBuffBar(nValue != 0);
        else
            SetOption(def.nOption, nValue);
    }
    g_UiSession.CloseExpandConfigFile(false);
}

// Brings the core, the statics and the open window to the volumes in the registry, which other
// processes may have changed. Without bForce it does nothing within 200 ms of the last read, and
// it sends the core only the volumes that differ from the last known ones.
void KUiOptions::SyncSharedVolume(bool bForce)
{
    const unsigned uNow = g_pfnSharedVolumeClock();
    const bool bKnown = s_nSharedMusic >= 0 && s_nSharedSound >= 0;
    // Unsigned subtraction keeps this right when the clock wraps: from 0xFFFFFFF0 to 0x10 the
    // difference is 32, still below 200.
    if (!bForce && bKnown && uNow - s_uLastRead < kSyncIntervalMs)
        return;
    s_uLastRead = uNow;

    int nMusic = s_nSharedMusic, nSound = s_nSharedSound;
    // On the first sync the common file supplies the starting values. ReadVolume stores them in
    // the registry if it has none, so they carry over as the shared setting.
    if (!bKnown)
    {
        KIniFile* pCommon = g_UiSession.GetCommonFile();
        nMusic = ReadInt(pCommon, kOptions, kMusicKey, kDefaultVolume);
        nSound = ReadInt(pCommon, kOptions, kSoundKey, kDefaultVolume);
        g_UiSession.CloseCommonFile(false);
    }

    bool bShared = false;
    if (HANDLE hMutex = LockSharedVolumes())
    {
        HKEY hKey = nullptr;
        // Both rights are needed, because ReadVolume writes when it has to replace a missing or
        // unusable value.
        if (OpenVolumeKey(KEY_QUERY_VALUE | KEY_SET_VALUE, &hKey))
        {
            nMusic = ReadVolume(hKey, kMusicKey, nMusic);
            nSound = ReadVolume(hKey, kSoundKey, nSound);
            RegCloseKey(hKey);
            bShared = true;
        }
        UnlockSharedVolumes(hMutex);
    }
    if (!bShared)
    {
        // These values may come straight from the common file, which can hold numbers outside 0 to
        // 100. On the registry path ReadVolume has already limited them.
        nMusic = ClampVolume(nMusic);
        nSound = ClampVolume(nSound);
        OutputDebugStringA("Unable to read shared audio settings\n");
    }

    if (g_pCoreShell)
    {
        if (bForce || nMusic != s_nSharedMusic)
            SetOption(COPT_MUSIC_VOLUME, nMusic);
        if (bForce || nSound != s_nSharedSound)
            SetOption(COPT_SOUND_VOLUME, nSound);
    }
    // Updated only after the comparisons above, which need the previous values to detect a change.
    s_nSharedMusic = nMusic;
    s_nSharedSound = nSound;

    if (s_pSelf)
    {
        // Set before the scroll bars move, so that a scroll message carrying the same value ends
        // at the equality test in OnScroll and is not saved again.
        s_pSelf->m_nMusicValue = nMusic;
        s_pSelf->m_nSoundValue = nSound;
        s_pSelf->m_Music.SetScrollPos(nMusic);
        s_pSelf->m_Sound.SetScrollPos(nSound);
    }
}

// Writes one volume to the registry and leaves the core, the statics and the bars alone; the
// caller runs SyncSharedVolume to spread it. False when the lock is not obtained within the wait,
// or when the key cannot be opened or written.
bool KUiOptions::SaveSharedVolume(bool bMusic, int nValue)
{
    HANDLE hMutex = LockSharedVolumes();
    if (!hMutex)
        return false;
    bool bWritten = false;
    HKEY hKey = nullptr;
    if (OpenVolumeKey(KEY_SET_VALUE, &hKey))
    {
        bWritten = WriteVolume(hKey, bMusic ? kMusicKey : kSoundKey, nValue);
        RegCloseKey(hKey);
    }
    UnlockSharedVolumes(hMutex);
    return bWritten;
}

void KUiOptions::OpenFpsMenu(int nKind)
{
    const int nCurrent = g_GetRenderFpsConfig()->nFps[nKind];
    std::vector<int> values = kFpsChoices[nKind];
    // A limit that is not among the choices is added so that the menu can mark it: a target of 50
    // goes between 45 and 60. lower_bound relies on the lists being in ascending order, and the
    // insertion changes only the local copy.
    if (std::find(values.begin(), values.end(), nCurrent) == values.end())
        values.insert(std::lower_bound(values.begin(), values.end(), nCurrent), nCurrent);
    KPopupMenuData* pMenu = NewMenu(int(values.size()));
    if (!pMenu)
        return;
    for (std::size_t i = 0; i < values.size(); ++i)
    {
        char szText[32];
        std::snprintf(szText, sizeof szText, "%d FPS", values[i]);
        // The item id is the frame rate itself, not its position, and OnMenuSelect stores it
        // directly as the new limit.
        SetMenuItem(pMenu->Items[i], szText, unsigned(values[i]));
        if (values[i] == nCurrent)
            pMenu->nSelItem = std::int16_t(i);
    }
    int x = 0, y = 0;
    m_FpsBtn[nKind].GetAbsolutePos(&x, &y);
    PlaceMenu(pMenu, x, y);
    g_ShowPopupMenu(pMenu, this, kFpsMenuBase + nKind, 0);
}

void KUiOptions::OpenShortcutMenu()
{
    const int nCount = ShortcutCount();
    if (nCount <= 0)
        return;
    KPopupMenuData* pMenu = NewMenu(nCount);
    if (!pMenu)
        return;
    for (int i = 0; i < nCount; ++i)
    {
        char szName[64];
        ShortcutText(i, "Name", szName, sizeof szName);
        SetMenuItem(pMenu->Items[i], szName, unsigned(i));
    }
    int x = 0, y = 0, w = 0, h = 0;
    m_ShortcutSet.GetAbsolutePos(&x, &y);
    m_ShortcutSet.GetSize(&w, &h);
    // Adding the button's size puts the menu at its lower right corner. Here the item id is the
    // number of the shortcut set.
    PlaceMenu(pMenu, x + w, y + h);
    g_ShowPopupMenu(pMenu, this, kShortcutMenu, 0);
}

void KUiOptions::OnMenuSelect(int nOwnerValue, int nItem)
{
    if (nOwnerValue == kShortcutMenu)
    {
        // Such an item is dropped here, as the range rule below would otherwise turn 0x8000 into a
        // choice of set 0.
        if (nItem & 0x8000)
            return;
        // The count is read again from the setting file, and a number past its end falls back to
        // set 0. The chosen set's script runs at once, while the choice itself is stored when the
        // window closes.
        const int nCount = ShortcutCount();
        m_nShortcutSet = nItem < nCount ? nItem : 0;
        ShowShortcutName(m_nShortcutSet);
        char szFile[260];
        ShortcutText(m_nShortcutSet, "File", szFile, sizeof szFile);
        if (szFile[0] && g_pfnRunShortcutScript)
            g_pfnRunShortcutScript(szFile);
        return;
    }
    // Undoes the offset given in OpenFpsMenu: owner value 4 is kind 2, the target limit. The kind
    // is tested first because it indexes nFps, and a value outside the range for that kind changes
    // nothing.
    const int nKind = nOwnerValue - kFpsMenuBase;
    if (nKind < 0 || nKind >= OPTIONS_FPS_BUTTONS || !g_IsRenderFpsInRange(nKind, nItem))
        return;
    KRenderFpsConfig* pFps = g_GetRenderFpsConfig();
    pFps->nFps[nKind] = nItem;
    UpdateFpsLabels();
    if (!pFps->Save())
        OutputDebugStringA("Failed to save Render FPS settings to config.ini\n");
}

void KUiOptions::OnToggle(int nButton)
{
    const int nIndex = m_nFirstToggle + nButton;
    if (nIndex >= OPTIONS_TOGGLE_COUNT || m_bToggleDisabled[nIndex])
        return;
    m_nToggle[nIndex] = m_nToggle[nIndex] ? 0 : 1;
    // The quality toggle also changes the global mode, from which ApplyOptions fills this toggle
    // on the next opening. It is written to the common file right away, while the other toggles
    // wait for CloseWindow.
    if (nIndex == kQualityToggle)
    {
        g_b3DMode = m_nToggle[nIndex];
        if (KIniFile* pCommon = g_UiSession.GetCommonFile())
        {
            pCommon->WriteInteger(kOptions, kToggles[nIndex].pszKey, m_nToggle[nIndex]);
            g_UiSession.CloseCommonFile(true);
        }
    }
    SetOption(kToggles[nIndex].nOption, m_nToggle[nIndex]);
    RefreshToggles();
}

// nIndex has to be a row of kExpand. The caller reads bChecked from the box itself, and
// SaveCheckBoxes reads the boxes again, so the applied and the saved state agree.
void KUiOptions::OnCheckBox(int nIndex, bool bChecked)
{
    if (kExpand[nIndex].nOption == kNoOption)
        SetBuffBar(bChecked);
    else
        SetOption(kExpand[nIndex].nOption, bChecked ? 1 : 0);
    SaveCheckBoxes();
}

void KUiOptions::OnScroll(KWndWindow* pBar, int nValue)
{
    if (pBar == &m_Brightness)
    {
        // Without the 3D renderer brightness is left alone. A new value goes to the core at once
        // and is kept in the member until CloseWindow writes it.
        if (nValue != m_nBrightness && g_bRepresent3D)
        {
            m_nBrightness = nValue;
            SetOption(COPT_BRIGHTNESS, nValue);
        }
        return;
    }
    const bool bMusic = pBar == &m_Music;
    if (!bMusic && pBar != &m_Sound)
        return;
    if (nValue == (bMusic ? m_nMusicValue : m_nSoundValue))
        return;
    if (!SaveSharedVolume(bMusic, nValue))
        OutputDebugStringA(bMusic ? "Unable to save shared music volume\n" : "Unable to save shared sound volume\n");
    // Runs even after a failed save. If 30 could not be stored over 70, the sync finds 70 again
    // and moves the bar back, so the window shows the volume in force.
    SyncSharedVolume(true);
}

int KUiOptions::OnButtonClick(KWndWindow* pButton)
{
    for (int i = 0; i < OPTIONS_FPS_BUTTONS; ++i)
        if (pButton == &m_FpsBtn[i])
        {
            OpenFpsMenu(i);
            return 1;
        }
    // The window can always be closed, with or without a core.
    if (pButton == &m_CloseBtn)
    {
        CloseWindow();
        return 1;
    }
    // The controls below act on the core, so without one their clicks are reported as not handled.
    // The frame limits and the close button come earlier because they do not need it.
    if (!g_pCoreShell)
        return 0;
    if (pButton == &m_ShortcutSet)
    {
        OpenShortcutMenu();
        return 1;
    }
    for (int i = 0; i < OPTIONS_TOGGLE_COUNT; ++i)
        if (pButton == &m_ToggleBtn[i])
        {
            OnToggle(i);
            return 1;
        }
    for (int i = 0; i < OPTIONS_CHECK_COUNT; ++i)
        if (pButton == &m_Check[i])
        {
            OnCheckBox(i, m_Check[i].IsButtonChecked() != 0);
            return 1;
        }
    SaveCheckBoxes();
    return 1;
}

int KUiOptions::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        // CloseWindow ends in Destroy, so nothing after it may touch the window's members. Other
        // keys are swallowed here and do not reach the base class.
        if (wParam == VK_ESCAPE)
            CloseWindow();
        return 1;
    case UIMSG_BUTTON_CLICK:
        return OnButtonClick(reinterpret_cast<KWndWindow*>(wParam));
    case UIMSG_SCROLL_POS:
        OnScroll(reinterpret_cast<KWndWindow*>(wParam), int(lParam));
        return 1;
    case UIMSG_MENU_SELECT:
        OnMenuSelect(UiMenuSelectOwnerValue(lParam), UiMenuSelectItem(lParam));
        return 1;
    default:
        return KWndImage::WndProc(uMsg, wParam, lParam);
    }
}
