#pragma once

// The meridian window: the character's eight meridians as tabs with their opened levels, the
// sixteen points of the selected one on a drawn path with their names and what each raises, and
// the stock of the two things that opening a point costs. Opening the next point asks the server,
// whose answer refreshes the window. Made on first use and kept; its layout is a fixed file.
#include "KUiSkillData.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndObjectBox.h"
#include "KWndText.h"
#include "MeridianTable.h"

class KIniFile;

class KUiKinhMach : public KWndImage
{
public:
    static KUiKinhMach* OpenWindow();
    static void         CloseWindow(bool bDestroy);
    static KUiKinhMach* GetIfVisible();
    // The server's answer: resources, tabs and points again, when the window exists.
    static void         UpdateData();

    ~KUiKinhMach() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    int            GetSelected() const { return m_nSelected; }
    KWndText32&    GetLevelText(int nMeridian) { return m_LevelTexts[nMeridian]; }
    KWndObjectBox& GetTab(int nMeridian) { return m_Tabs[nMeridian]; }
    KWndImage&     GetTabBackground(int nMeridian) { return m_TabBackgrounds[nMeridian]; }
    KWndButton&    GetPoint(int nPoint) { return m_Points[nPoint]; }
    KWndText32&    GetPointName(int nPoint) { return m_PointNames[nPoint]; }
    KWndText80&    GetChanNguyenText() { return m_ChanNguyen; }
    KWndText80&    GetHoMachText() { return m_HoMach; }
    KWndButton&    GetCloseButton() { return m_Close; }

private:
    KUiKinhMach();
    void LoadLayout();
    void PlaceTabs(KIniFile& ini);
    void RefreshAll();
    void RefreshResources();
    void RefreshTabs();
    void RefreshPoints();
    void OpenPoint(int nPoint);
    void PaintPath();
    void PaintLeaders();

    struct KPointPos
    {
        int nLeft;
        int nTop;
    };

    KWndText32    m_Title;
    KWndButton    m_Close;
    KWndText80    m_ChanNguyen;
    KWndText80    m_HoMach;
    KWndText32    m_LevelTexts[MERIDIAN_COUNT];
    KWndObjectBox m_Tabs[MERIDIAN_COUNT];
    KWndImage     m_TabBackgrounds[MERIDIAN_COUNT];
    KWndButton    m_Points[MERIDIAN_POINTS];
    KWndText32    m_PointNames[MERIDIAN_POINTS];
    KPointPos     m_PointPos[MERIDIAN_COUNT][MERIDIAN_POINTS];
    KUiSkillData  m_Meridians[MERIDIAN_COUNT];
    int           m_nSelected;
    unsigned int  m_uLastResourceTime;

    static KUiKinhMach* s_pSelf;
};
