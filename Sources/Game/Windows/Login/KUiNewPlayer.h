#pragma once

// The new-role window: sex and five-element series with animated previews, a sound and a
// description per series, and the role name, checked before the role is requested.
#include "KLogin.h"
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

class KUiNewPlayer : public KWndShowAnimate
{
public:
    static KUiNewPlayer* OpenWindow(int nHomeTown);
    static void          CloseWindow(bool bDestroy);
    static KUiNewPlayer* GetIfVisible();

    ~KUiNewPlayer() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    // 0 when the name may be a role's, else the text that refuses it: 46 a forbidden character,
    // 17 a control byte or a filtered word, 18 a length outside 6..15.
    static int CheckName(const char* pszName);

    const KLoginRoleInfo& GetRole() const { return m_Info; }
    void SetSex(int nSex);
    void SetSeries(int nSeries);

private:
    KUiNewPlayer();
    void Initialize();
    void LoadScheme();
    void LoadSeries();
    void ShowSex();
    void ShowSeries();
    void PlaySelSound(int nSex);
    void OnOk();
    void OnCancel();

    static KUiNewPlayer* m_pSelf;

    KWndButton  m_Male, m_Female;
    KWndEdit32  m_Name;
    KWndButton  m_Ok, m_Cancel;
    KWndWindow  m_Container;
    KWndText256 m_PropertyShow;
    KWndImage   m_SeriesImg;
    KWndButton  m_Series[5];

    KLoginRoleInfo m_Info;   // the home town rides in the level
    bool           m_bPlayOnce;
    char           m_szLoginBg[32];
    char           m_szPlayerImgPrefix[128];
    struct SeriesInfo
    {
        char szProp[256];
        int  nPropLen;
        char szSound[2][128];   // male, female
        char szPicture[128];
    } m_SeriesInfo[5];
};
