#pragma once

// The mount window: the war mount's grade with its name and the experience towards the next one,
// a turning preview of the player on the mount of a chosen grade, and the breakthrough to the
// next grade, asked for after a confirmation and an effect. It blocks the world view's mouse while
// it is open and is destroyed when closed, so each opening starts from the values handed in.
#include "KGetFrameImage.h"
#include "KWndButton.h"
#include "KWndImage.h"
#include "KWndImageTextButton.h"
#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndObjectBox.h"
#include "KWndScrollBar.h"
#include "KWndText.h"

class KIniFile;

const int MOUNT_TOP_GRADE = 17;
const int MOUNT_EQUIP_BOXES = 5;

class KUiRise : public KWndImage
{
public:
    // Opens the window, or refreshes it when it is open, with the mount's grade and experience.
    static KUiRise* OpenWindow(int nGrade, int nExperience);
    static void     CloseWindow();
    static KUiRise* GetIfVisible();

    ~KUiRise() override;
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;
    void Tick() override;

    int  GetGrade() const { return m_nGrade; }
    int  GetPreviewGrade() const { return m_nPreviewGrade; }
    bool IsUpgrading() const { return m_bUpgrading; }
    KWndLabeledButton&   GetUpgradeButton() { return m_NangCap; }
    KWndLabeledButton&   GetRideButton() { return m_LayNgua; }
    KWndButton&          GetLeftButton() { return m_Left; }
    KWndButton&          GetRightButton() { return m_Right; }
    KWndButton&          GetCloseButton() { return m_Close; }
    KGetFrameImage&      GetEffect() { return m_Effect; }
    KWndText80&          GetMountTitle() { return m_TitleChienMa; }
    KWndText32&          GetExperienceText() { return m_ExpChienMa; }
    KWndObjectBox&       GetPreviewBox() { return m_Mount; }
    KWndObjectBox&       GetEquipBox(int n) { return m_EquipBoxes[n]; }
    KWndMessageListBox&  GetContentList() { return m_ContentList; }

private:
    KUiRise();
    void LoadLayout();
    void RefreshPreview();
    void AskBreakthrough();
    void OnConfirmAnswer(int nAnswer);
    void StartUpgrade();
    // Ends the effect; the request goes out only when it played to its end.
    void EndUpgrade(bool bRequest);

    KWndText32          m_Title;
    KWndButton          m_Close;
    KWndButton          m_Right;
    KWndButton          m_Left;
    KWndLabeledButton   m_LayNgua;
    KWndLabeledButton   m_NangCap;
    KWndText80          m_TitleChienMa;
    KWndText32          m_ExpChienMa;
    KWndImage           m_ExpBarBg;
    KWndImageTextButton m_ExpBar;
    KWndObjectBox       m_Mount;
    KWndObjectBox       m_EquipBoxes[MOUNT_EQUIP_BOXES];
    KWndMessageListBox  m_ContentList;
    KWndScrollBar       m_ContentScroll;
    KGetFrameImage      m_Effect;

    int          m_nPreviewX;
    int          m_nPreviewY;
    int          m_nPreviewDirection;   // -1 turns
    int          m_nRotationMs;
    int          m_nGrade;
    int          m_nExperience;
    int          m_nPreviewGrade;
    int          m_nPreviewItem;
    unsigned int m_uCreateTime;
    bool         m_bConfirmPending;
    bool         m_bUpgrading;
    unsigned int m_uUpgradeStart;
    int          m_nConfirmGrade;
    int          m_nConfirmExperience;

    static KUiRise* s_pSelf;
};
