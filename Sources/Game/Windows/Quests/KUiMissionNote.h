#pragma once

// The mission note: a pop-up with one note the game server sends as a task note (a title and a
// text), which hides itself two minutes after it was last shown. Its notes are not kept.
#include "KWndMessageListBox.h"
#include "KWndPureTextBtn.h"
#include "KWndShadow.h"
#include "KWndText.h"

struct KUiTaskNoteData;

class KUiMissionNote : public KWndShadow
{
public:
    // Shows the note; without one, or with a key or text of a length out of range, the text is
    // empty and the title stays.
    static KUiMissionNote* OpenWindow(const KUiTaskNoteData* pNote);
    static void            CloseWindow(bool bDestroy);
    static KUiMissionNote* GetIfVisible();

    ~KUiMissionNote() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    KWndText32*         GetTitle() { return &m_Title; }
    KWndMessageListBox* GetText() { return &m_Text; }
    KWndPureTextBtn*    GetCloseButton() { return &m_CloseBtn; }

private:
    KUiMissionNote();
    void LoadLayout();
    void Fill(const KUiTaskNoteData* pNote);

    KWndText32         m_Title;
    KWndMessageListBox m_Text;
    KWndPureTextBtn    m_CloseBtn;
    int                m_nHideAfterMs;   // -1: stays
    unsigned int       m_uShownTime;
};
