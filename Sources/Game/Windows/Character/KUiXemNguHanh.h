#pragma once

// The five-element page of the feature hub: ten boxes in five pairs, one pair an element. Choosing
// an element for a box names that box's pair with it and the pairs after it with the elements that
// follow in the cycle.
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndPage.h"
#include "KWndText.h"

const int FIVE_ELEMENT_BOXES = 10;

class KUiXemNguHanh : public KWndPage
{
public:
    KUiXemNguHanh();
    ~KUiXemNguHanh() override;

    // The hub's close; with bDestroy the hub goes.
    static void           CloseWindow(bool bDestroy);
    static KUiXemNguHanh* GetIfVisible();

    void AddChildren();
    void LoadScheme(const char* pszScheme);
    void Refresh() override {}
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton& GetBox(int nBox) { return m_Boxes[nBox]; }
    KWndButton&        GetCloseButton() { return m_Close; }

private:
    void OpenElementMenu(int nBox);
    void LabelPairsFrom(int nBox, int nElement);

    KWndLabeledButton m_Boxes[FIVE_ELEMENT_BOXES];
    KWndText80        m_Title;
    KWndButton        m_Close;
};
