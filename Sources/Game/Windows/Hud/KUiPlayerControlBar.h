#pragma once

// The bar of name buttons over the chat lines: a full-screen layer without input of its own that
// keeps 120 text buttons, one per message of a chat list whose item links are shown. A list gives
// message i's link to button i and places the button on that message's line, or parks it out of
// view; a click on a button shows the linked item. It exists from the start of play. Main thread
// only.
#include "KWndImage.h"
#include "KWndPureTextBtn.h"

struct KUiLinkRecord;

class KUiPlayerControlBar : public KWndImage
{
public:
    enum
    {
        BUTTON_COUNT = 120,
        // Where a button waits out of view, and the place the lists use for "not shown".
        PARK_X = -300,
        PARK_Y = 0,
    };

    static KUiPlayerControlBar* OpenWindow();
    static void                 CloseWindow(bool bDestroy);
    static KUiPlayerControlBar* GetInstance() { return s_pSelf; }
    // A link for button nIndex (0..119): its label is the item's name in angle brackets in the
    // colour of the item's class, 6 pixels a character wide and 14 high. The button is not moved.
    static void SetNameButton(int nIndex, const char* pLinkData);
    // A linked button placed relative to the bar; placed at the parking x it is hidden.
    static void MoveNameButton(int nIndex, int x, int y);
    static void HideAllNameButtons();

    ~KUiPlayerControlBar() override;

    KWndPureTextBtn* GetButton(int nIndex) { return &m_Buttons[nIndex]; }
    // The label colour of an item's name-colour class.
    static unsigned int ClassColor(int nClass);

private:
    KUiPlayerControlBar();
    void Initialize();

    KWndPureTextBtn m_Buttons[BUTTON_COUNT];
    int             m_anPlacedX[BUTTON_COUNT];
    int             m_anPlacedY[BUTTON_COUNT];

    static KUiPlayerControlBar* s_pSelf;
};
