#pragma once

// The crafting and upgrade window: the server opens it for one recipe kind (1 to 23) and closes it
// again; the player puts items from the bag into four material boxes, each box taking only what
// the kind allows, sees the chance of success, is warned when locked items take part, and starts
// the craft, which plays a short effect before the request goes out. It blocks the world view
// while shown and is destroyed when closed, so each opening starts with its kind and no rate.
#include "Character/KGetFrameImage.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndObjectBox.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

struct KUiItemLocation;
struct KUiObjectPlace;

const int CRAFT_BOXES = 4;

class KUiCrafting : public KWndShowAnimate
{
public:
    enum EFFECT_STATE
    {
        EFFECT_IDLE = 0,
        EFFECT_START = 1,
        EFFECT_PLAYING = 2,
        EFFECT_FINISHING = 3,
        EFFECT_FINISHED = 8,
    };

    static KUiCrafting* OpenWindow(int nKind);
    // Nothing while the effect runs, but a close asked for then is carried out when it has ended.
    static void         CloseWindow();
    // Asks the server to cancel, while the window is shown and idle.
    static void         CancelCrafting();
    static KUiCrafting* GetIfVisible();
    // Kinds 16 and 17 only: the core learns the four boxes' items before the bag moves one in.
    static void         ReportMaterialBoxes();
    // An item put into a box (bAdd) or taken out of it.
    static void         UpdateItem(const KUiItemLocation* pLocation, bool bAdd);
    static void         LoadScheme(const char* pszScheme);
    // The chance in percent that a new pair of values has a larger sum than a + b.
    static double       ComputeRerollChance(int a, int b);

    ~KUiCrafting() override;
    void Show() override;
    void Tick() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int                 GetKind() const { return m_nKind; }
    int                 GetEffectState() const { return m_nEffectState; }
    double              GetRate() const { return m_dRate; }
    KWndText32&         GetRateText() { return m_RateText; }
    KWndLabeledButton&  GetUpgradeButton() { return m_Upgrade; }
    KWndLabeledButton&  GetCancelButton() { return m_Cancel; }
    KWndObjectBox&      GetBox(int n) { return m_Boxes[n]; }
    KWndMessageListBox& GetGuideList() { return m_GuideList; }
    KGetFrameImage&     GetEffect() { return m_Effect; }
    KGetFrameImage&     GetSecondEffect() { return m_Effect2; }

private:
    explicit KUiCrafting(int nKind);
    void AddChildren();
    void LoadLayout(const char* pszScheme);
    void SetRate(double dRate);
    void UpdateRate();
    void ApplyKindRate(int nBox, int nItem);
    void ShowGuide(bool bAfterChange);
    void LoadBoxes();
    void PlaceItem(int nBox, int nGenre, int nId, int nWidth, int nHeight);
    void OnPickDrop(const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop);
    void TakeOut(const void* pBox);
    int  BoxOf(const void* pControl) const;
    void OnUpgrade();
    void OnLockAnswer(int nAnswer);
    bool AnyBoxItemLocked();
    void SendCraft();
    void ShowEffects(bool bShow, int nFrame);
    bool BothEffects() const;
    int  LastEffectFrame() const;

    KWndText32         m_Title;
    KWndLabeledButton  m_Cancel;
    KWndText32         m_TextEquip;
    KWndText32         m_TextCombo;
    KWndText32         m_TextFunction;
    KWndText32         m_RateText;
    KWndMessageListBox m_GuideList;
    KWndScrollBar      m_GuideScroll;
    KWndLabeledButton  m_Upgrade;
    KWndImage          m_Picture;
    KWndText32         m_PictureCaption;
    KWndObjectBox      m_Boxes[CRAFT_BOXES];
    KGetFrameImage     m_Effect;
    KGetFrameImage     m_Effect2;

    int          m_nKind;
    int          m_nEffectState;
    int          m_nCountdown;
    double       m_dRate;
    unsigned int m_uLastUpgrade;
    bool         m_bLockQuestion;
    bool         m_bLockAnswered;
    // The server's close that came while the effect ran.
    bool         m_bCloseAsked;
    int          m_nAskedItems[CRAFT_BOXES];
    char         m_szGuide[1024];

    static KUiCrafting* s_pSelf;
};
