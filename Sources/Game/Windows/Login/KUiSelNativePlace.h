#pragma once

// The home-town window, the first step of a new role: the home towns of
// "\Settings\NativePlaceList.ini" with a picture and a description each.
#include "KWndButton.h"
#include "KWndList.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

struct KNativePlace
{
    char  szName[32];
    char  szImage[128];
    short nId;
    short nDescLen;          // 0: no description
    char  szDesc[1024];      // encoded text
};

class KUiSelNativePlace : public KWndShowAnimate
{
public:
    // nHomeTown: the id to select, -1 for the first entry.
    static KUiSelNativePlace* OpenWindow(int nHomeTown);
    static void               CloseWindow(bool bDestroy);
    static KUiSelNativePlace* GetIfVisible();

    ~KUiSelNativePlace() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    void FillList(int nHomeTown);
    int  GetPlaceCount() const { return m_nPlaceCount; }
    const KNativePlace* GetPlace(int nIndex) const;
    int  GetSelected() const { return m_List.GetCurSel(); }

private:
    KUiSelNativePlace();
    void Initialize();
    void LoadScheme();
    void ShowSelected();
    void OnOk();
    void OnCancel();
    void MoveSelection(int nStep);

    static KUiSelNativePlace* m_pSelf;

    KWndList    m_List;
    KWndImage   m_PlaceImg;
    KWndButton  m_Ok, m_Cancel;
    KWndText256 m_PlaceDesc;

    KNativePlace* m_pPlaces;
    int           m_nPlaceCount;
    char          m_szLoginBg[32];
};
