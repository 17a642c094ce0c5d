#pragma once

// The gem assembly window: one piece of equipment, a level gem, a spirit gem, five element gems
// and a lucky gem, each in a box that takes only its kind. Assembling asks for a confirmation,
// plays an effect and then has the server run its script. The refusals and the question are the
// layout's own texts. It blocks the world view while open and is destroyed by its close; closing
// tells the server what the boxes held.
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndObjectBox.h"
#include "KWndShowAnimate.h"

struct KUiItemLocation;
struct KUiObjectPlace;

const int GEM_BOXES = 9;
const int GEM_TEXTS = 8;

class KUiTrembleItem : public KWndShowAnimate
{
public:
    enum BOX
    {
        BOX_ITEM, BOX_LEVEL, BOX_SPIRIT, BOX_GOLD, BOX_WOOD, BOX_WATER, BOX_FIRE, BOX_EARTH, BOX_LUCKY,
    };

    static KUiTrembleItem* OpenWindow();
    static void            CloseWindow(bool bDestroy);
    static KUiTrembleItem* GetIfVisible();
    static void            UpdateItem(const KUiItemLocation* pLocation, bool bAdd);

    ~KUiTrembleItem() override;
    void Tick() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    bool               IsPlaying() const { return m_nEffectCounter != 0; }
    KWndObjectBox&     GetBox(int n) { return m_Boxes[n]; }
    KWndLabeledButton& GetAssembleButton() { return m_Assemble; }
    KWndLabeledButton& GetCloseButton() { return m_Close; }
    KWndImage&         GetEffect() { return m_Effect; }

private:
    KUiTrembleItem();
    void Initialize();
    void Refresh();
    void OnPickDrop(const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop);
    // Whether the box takes the item; a refusal shows its text, if it has one.
    bool AcceptsDrop(int nBox, int nItem) const;
    void ShowText(const char* pszText) const;
    void Assemble(bool bByKey);
    void StartEffect();
    void EnableControls(bool bEnable);

    KWndObjectBox     m_Boxes[GEM_BOXES];
    KWndLabeledButton m_Assemble;
    KWndLabeledButton m_Close;
    KWndImage         m_Effect;
    int               m_nEffectCounter;
    char              m_szTexts[GEM_TEXTS][128];

    static KUiTrembleItem* s_pSelf;
};
