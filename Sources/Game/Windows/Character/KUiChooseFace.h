#pragma once

// The portrait picker: twelve female and fifteen male portraits, of which the player picks one and
// confirms it to the core. Made on every open and destroyed on every close; its layout lies in the
// scheme folder.
#include "KWndButton.h"
#include "KWndList.h"
#include "KWndPageSet.h"
#include "KWndScrollBar.h"

const int CHOOSE_FACE_FEMALE = 12;
const int CHOOSE_FACE_MALE = 15;
const int CHOOSE_FACE_COUNT = CHOOSE_FACE_FEMALE + CHOOSE_FACE_MALE;

class KUiChooseFace : public KWndPageSet
{
public:
    // nKind 1 shows the female portraits, 2 the male ones; other kinds leave the sets as they were.
    static KUiChooseFace* OpenWindow(int nKind);
    static void           CloseWindow();
    static KUiChooseFace* GetIfVisible();

    ~KUiChooseFace() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void PaintWindow() override;

    int         GetSelected() const { return m_nSelected; }
    // Portrait 1..27: female 1..12, male 13..27.
    KWndButton& GetPortrait(int nNumber) { return m_Portraits[nNumber - 1]; }
    KWndButton& GetOkButton() { return m_Ok; }
    KWndButton& GetCloseButton() { return m_Close; }
    KWndList&   GetList() { return m_List; }

private:
    KUiChooseFace();
    void LoadScheme();
    void ShowSet(int nFirst, int nCount, bool bShow);
    void Confirm();
    void PaintOutline();

    KWndButton    m_Portraits[CHOOSE_FACE_COUNT];
    KWndButton    m_Close;
    KWndButton    m_Ok;
    KWndList      m_List;
    KWndScrollBar m_Scroll;
    int           m_nSelected;

    static KUiChooseFace* s_pSelf;
};
