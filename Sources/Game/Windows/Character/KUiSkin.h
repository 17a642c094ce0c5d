#pragma once

// The outfit page of the feature hub: the cosmetic skins of eight categories from the settings
// tables, worn by the player's own figure in two turning previews (mounted and on foot), bought
// for coins and switched on or off through the server, whose state lines tell what the character
// owns and wears. After a purchase confirmed outside the game it asks for that state again.
#include "KWndButton.h"
#include "KWndEdit.h"
#include "KWndLabeledButton.h"
#include "KWndPage.h"
#include "KWndText.h"
#include "SkinCatalogue.h"

class KUiSkin : public KWndPage
{
public:
    KUiSkin();
    ~KUiSkin() override;

    // The hub on this page with the catalogue read again and the server asked for the state.
    static void     OpenWindow();
    static void     CloseWindow(bool bDestroy);
    static KUiSkin* GetIfVisible();
    // A state line of the server (notification 88).
    static void     UpdateState(const char* pszState);
    // The follow-up of a purchase: at most three state requests a second apart while shown.
    static void     BeginStateRefresh();
    static void     PollStateRefresh(unsigned uNow);
    static void     CancelStateRefresh();

    void AddChildren();
    void LoadScheme();
    void LoadCatalogue();
    void Refresh() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    // Rotation by a step of 8 directions: +1 left, -1 right.
    void RotateBy(int nStep);

    KSkinCatalogue&    GetCatalogue() { return m_Catalogue; }
    int                GetCategory() const { return m_nCategory; }
    int                GetDirection() const;
    int                GetPhase() const { return m_nPhase; }
    bool               IsPlaying() const { return m_bPlaying; }
    KWndLabeledButton& GetGroupButton(int nCategory) { return m_Groups[nCategory]; }
    KWndLabeledButton& GetFilterButton() { return m_Filter; }
    KWndLabeledButton& GetActionButton() { return m_Action; }
    KWndLabeledButton& GetDebugSex() { return m_DebugSex; }
    KWndButton&        GetPlayStop() { return m_PlayStop; }
    KWndButton&        GetRotateLeft() { return m_RotateLeft; }
    KWndButton&        GetRotateRight() { return m_RotateRight; }
    KWndButton&        GetCloseButton() { return m_Close; }
    KWndButton&        GetSkinLeft(int nCategory) { return m_SkinLeft[nCategory]; }
    KWndButton&        GetSkinRight(int nCategory) { return m_SkinRight[nCategory]; }
    KWndEdit32&        GetSkinId(int nCategory) { return m_SkinId[nCategory]; }
    KWndLabeledButton& GetDemoButton(int nCategory) { return m_Demo[nCategory]; }
    KWndLabeledButton& GetActivateButton(int nCategory) { return m_Activate[nCategory]; }
    KWndLabeledButton& GetBuyButton(int nCategory) { return m_Buy[nCategory]; }
    KWndText256&       GetSkinName() { return m_SkinName; }

private:
    void RequestState();
    void UpdatePhase();
    void SetAction(int nAction);
    void OpenMenu(int nOwnerValue, const char* const* ppszItems, int nCount, int nSelected, const KWndWindow& at);
    void OnButton(std::uintptr_t wParam);
    void OnMenu(int nOwnerValue, int nItem);
    void RefreshCategory(int nCategory);
    bool IsSexFit(const KSkinEntry& entry) const;
    bool CanWear(int nCategory, const KSkinEntry& entry) const;
    bool CanBuy(int nCategory, const KSkinEntry& entry) const;
    int  PreviewValue(int nCategory) const;
    void PaintPreviews();
    void PaintDebugSprites(int x, int y);
    void ReadBackLine(char* pszOut, int nSize, const char* pszHead, bool bMounted);

    KSkinCatalogue    m_Catalogue;
    bool              m_bConfigured;
    int               m_nCategory;
    int               m_nAction;
    bool              m_bStateRequested;
    bool              m_bRefreshing;
    bool              m_bPlaying;
    int               m_nPhase;          // ms into the turn
    unsigned          m_uPhaseTick;
    unsigned          m_uActionTick;
    int               m_nPlayerSex;
    int               m_nCatalogueSex;
    bool              m_bSexChosen;
    int               m_nPreviewX, m_nPreviewX2, m_nPreviewY, m_nRotationMs;
    int               m_nDebugLeft, m_nDebugTop, m_nDebugWidth, m_nLineHeight, m_nDebugFont;

    KWndButton        m_Close;
    KWndButton        m_PlayStop;
    KWndLabeledButton m_Filter;
    KWndLabeledButton m_Groups[SKIN_CATEGORY_COUNT];
    KWndLabeledButton m_Action;
    KWndText256       m_SkinName;
    KWndLabeledButton m_DebugSex;
    KWndButton        m_RotateLeft;
    KWndButton        m_RotateRight;
    KWndButton        m_SkinLeft[SKIN_CATEGORY_COUNT];
    KWndEdit32        m_SkinId[SKIN_CATEGORY_COUNT];
    KWndButton        m_SkinRight[SKIN_CATEGORY_COUNT];
    KWndLabeledButton m_Demo[SKIN_CATEGORY_COUNT];
    KWndLabeledButton m_Activate[SKIN_CATEGORY_COUNT];
    KWndLabeledButton m_Buy[SKIN_CATEGORY_COUNT];
};
