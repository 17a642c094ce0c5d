#pragma once

// The options window: the paint limits of the main loop, brightness, the music and sound volumes,
// four display toggles that depend on the renderer, seventeen check boxes of extra display settings
// and the keyboard shortcut set. Every change reaches the core at once and is kept: the paint
// limits in "config.ini" beside the program, the general options in "\UserData\UiCommon.ini", the
// extra settings in the user's "UiExpandConfig.ini" and the two volumes in a registry key that
// every client of the same Windows user shares and polls, so that a volume changed in one client
// reaches the others within a fifth of a second. Closing always destroys the window. Main thread
// only.
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndScrollBar.h"
#include "KWndText.h"

class KIniFile;

const int OPTIONS_TOGGLE_COUNT = 4;
const int OPTIONS_CHECK_COUNT = 17;
const int OPTIONS_FPS_BUTTONS = 3;

class KUiOptions : public KWndImage
{
public:
    // Created on first use; shows pReturnWnd again when it closes. Null when it cannot be made.
    static KUiOptions* OpenWindow(KWndWindow* pReturnWnd);
    // Saves and destroys the window; nothing when it does not exist.
    static void        CloseWindow();
    static KUiOptions* GetIfVisible();
    static KUiOptions* GetInstance() { return s_pSelf; }
    static void        LoadScheme(const char* pszScheme);
    // The general options loaded (and sent to the core with bApply); the music volume.
    static int         ApplyOptions(bool bReload, bool bApply);
    // The extra display settings of the user's file sent to the core.
    static void        ApplyExpandSettings();
    // The shared volumes read and what changed applied; without force at most every 200 ms.
    static void        SyncSharedVolume(bool bForce);
    // One shared volume written under the lock; false when the lock, the key or the write failed.
    static bool        SaveSharedVolume(bool bMusic, int nValue);
    // A window that goes away is no longer shown again on close.
    static void        ForgetReturnWindow(KWndWindow* pWnd);
    // The volumes last applied, -1 until the first read.
    static int         GetSharedMusic();
    static int         GetSharedSound();

    ~KUiOptions() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    // For the tests and the shell: the children by their layout sections.
    KWndLabeledButton* GetFpsButton(int nKind) { return &m_FpsBtn[nKind]; }
    KWndLabeledButton* GetToggle(int nIndex) { return &m_ToggleBtn[nIndex]; }
    KWndImage*         GetToggleStatus(int nIndex) { return &m_ToggleStatus[nIndex]; }
    KWndLabeledButton* GetCheckBox(int nIndex) { return &m_Check[nIndex]; }
    KWndLabeledButton* GetShortcutButton() { return &m_ShortcutSet; }
    KWndButton*        GetCloseButton() { return &m_CloseBtn; }
    KWndScrollBar*     GetBrightnessBar() { return &m_Brightness; }
    KWndScrollBar*     GetMusicBar() { return &m_Music; }
    KWndScrollBar*     GetSoundBar() { return &m_Sound; }
    int                GetToggleValue(int nIndex) const { return m_nToggle[nIndex]; }

private:
    KUiOptions();
    // Null: the current scheme.
    void LoadLayout(const char* pszScheme);
    void LoadToggleGrid(KIniFile& ini);
    void RefreshToggles();
    void UpdateFpsLabels();
    void ShowShortcutName(int nIndex);
    void SetCheckBoxesFromFile();
    void SaveCheckBoxes();
    void OpenFpsMenu(int nKind);
    void OpenShortcutMenu();
    void OnMenuSelect(int nOwnerValue, int nItem);
    void OnToggle(int nButton);
    void OnCheckBox(int nIndex, bool bChecked);
    void OnScroll(KWndWindow* pBar, int nValue);
    int  OnButtonClick(KWndWindow* pButton);

    static KUiOptions* s_pSelf;

    KWndLabeledButton m_FpsBtn[OPTIONS_FPS_BUTTONS];   // by RENDER_FPS_KIND
    KWndButton        m_CloseBtn;
    KWndScrollBar     m_Brightness;
    KWndScrollBar     m_Music;
    KWndScrollBar     m_Sound;
    KWndScrollBar     m_Scroll;
    KWndLabeledButton m_ShortcutSet;
    KWndLabeledButton m_ShortcutKeyBtn;   // laid out, never shown
    KWndLabeledButton m_ToggleBtn[OPTIONS_TOGGLE_COUNT];
    KWndImage         m_ToggleStatus[OPTIONS_TOGGLE_COUNT];
    KWndImage         m_BoxNewOptions;
    KWndText32        m_TextBoxNewOptions;
    KWndLabeledButton m_Check[OPTIONS_CHECK_COUNT];

    int          m_nBrightness;
    int          m_nSoundValue;
    int          m_nMusicValue;
    int          m_nShortcutSet;
    KWndWindow*  m_pReturnWnd;
    bool         m_bToggleDisabled[OPTIONS_TOGGLE_COUNT];
    short        m_nToggle[OPTIONS_TOGGLE_COUNT];
    char         m_szToggleName[OPTIONS_TOGGLE_COUNT][32];
    int          m_nFirstToggle;
    int          m_nToggleCount;
    unsigned int m_uColor;
    unsigned int m_uSelectColor;
    unsigned int m_uDisableColor;
    int          m_nNotCheckFrame;
    int          m_nCheckFrame;
    int          m_nDisableFrame;
};

// The options of the shared volumes: the registry key under HKEY_CURRENT_USER (64-bit view) and
// the lock's name; tests give their own so that parallel runs do not meet.
extern const char* g_pszSharedVolumeKey;
extern const char* g_pszSharedVolumeMutex;
// The clock of the volumes' polling (GetTickCount).
extern unsigned (*g_pfnSharedVolumeClock)();
// A shortcut set's script file run (g_LoadUiCommandScript).
extern int (*g_pfnRunShortcutScript)(const char* pszFile);
