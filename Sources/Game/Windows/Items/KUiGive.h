#pragma once

// The hand-in box: the server opens it with a title and a description, the player puts items from
// the bag into its grid (container 19) and confirms; the server closes it. Its title decides what
// it is for, among them the black market, whose listing asks a price in vạn or in xu. Topmost;
// one instance, made on first use; main thread only.
#include "KUiItemMatrix.h"
#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndMessageListBox.h"
#include "KWndScrollBar.h"
#include "KWndShowAnimate.h"
#include "KWndText.h"

struct KUiItemLocation;

class KUiGive : public KWndShowAnimate
{
public:
    enum MODE
    {
        MODE_OTHER = 0,
        MODE_BLACK_MARKET = 9,
        MODE_SINGLE_ITEM = 10,
    };
    // The info panel: a picture, a caption and a list for each of its three boxes.
    enum PANEL
    {
        PANEL_INFO, PANEL_RECIPE, PANEL_RATE,
        PANEL_COUNT
    };

    // Null when the player is not protected in a map that refuses it (the core then shows why
    // in the chat) or when the window cannot be made.
    static KUiGive* OpenWindow(const char* pszTitle, const char* pszText);
    static void     CloseWindow(bool bDestroy);
    // Asks the server to take the items back, while the box is shown.
    static void     CancelGive();
    static KUiGive* GetIfVisible();
    static void     LoadScheme(const char* pszScheme);
    static void     UpdateItem(const KUiItemLocation* pLocation, int bAdd);

    ~KUiGive() override;
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    int                 GetMode() const { return m_nMode; }
    KUiItemMatrix&      GetItemBox() { return m_ItemBox; }
    KWndText32&         GetTitle() { return m_Title; }
    KWndMessageListBox& GetContent() { return m_Content; }
    KWndEdit32&         GetPriceVan() { return m_PriceEditVan; }
    KWndEdit32&         GetPriceXu() { return m_PriceEditXu; }
    KWndLabeledButton&  GetAssembleButton() { return m_Assemble; }
    KWndLabeledButton&  GetCloseButton() { return m_Close; }

private:
    KUiGive();
    void Initialize();
    void LoadLayout(const char* pszScheme);
    void SetMode(const char* pszTitle);
    void ClearInfo();
    void ShowPrice(bool bShow);
    void FillItems();
    void OnAssemble();
    // The one item of a single-item mode may be neither locked nor gold equipment.
    bool CheckSingleItem(int nCount);
    // The listing's price: positive in vạn, negative in xu; 0 after a refusal.
    int  BlackMarketPrice();
    static void CloseBox(bool bDestroy);

    static KUiGive* s_pSelf;

    int                m_nMode;
    int                m_bAssembleEnabled;
    KWndText32         m_Title;
    KWndMessageListBox m_Content;
    KWndScrollBar      m_ContentScroll;
    KWndImage          m_PanelBox[PANEL_COUNT];
    KWndText32         m_PanelCaption[PANEL_COUNT];
    KWndMessageListBox m_PanelList[PANEL_COUNT];
    KWndLabeledButton  m_Assemble;
    KWndLabeledButton  m_Close;
    KUiItemMatrix      m_ItemBox;
    KWndText32         m_PriceTextVan;
    KWndEdit32         m_PriceEditVan;
    KWndText32         m_PriceTextXu;
    KWndEdit32         m_PriceEditXu;
    KWndLabeledButton  m_TipBtn;
};
