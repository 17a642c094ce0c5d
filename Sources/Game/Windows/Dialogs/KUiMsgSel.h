#pragma once

// The NPC dialog: the speaker's name, a scrollable text, an optional animated portrait and the
// numbered answers. The core opens it with its dialog record; the player answers with a click or
// the keyboard, which goes back to the core as the dialog-choice request with the answer's index.
// A dialog with an auto-close count closes itself after that many ticks without answering.
#include "CoreNotifyRecords.h"
#include "KScrollMessageListBox.h"
#include "KWndImage.h"
#include "KWndPureTextBtn.h"
#include "KWndShowAnimate.h"

class KUiMsgSel : public KWndShowAnimate
{
public:
    // Refills the dialog from the record (a null record only shows it again), with the portrait
    // when one is given; null when the dialog could not be made.
    static KUiMsgSel* OpenWindow(const KUiNpcDialogData* pDialog, const KUiNpcPicture* pPicture);
    // Never answers the core.
    static void       CloseWindow(bool bDestroy);
    static KUiMsgSel* GetIfVisible();
    // The layout again when the scheme changed; nothing without a dialog.
    static void       LoadScheme(const char* pszScheme);

    ~KUiMsgSel() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Tick() override;

    // Closes the dialog and sends the 0-based choice.
    void Answer(int nChoice);

    KWndMessageListBox* GetChoiceList() { return m_Select.GetMessageListBox(); }
    KWndMessageListBox* GetTextList() { return &m_MessageList; }
    KWndPureTextBtn*    GetNameLabel() { return &m_NpcName; }
    KWndImage*          GetPortrait() { return &m_Portrait; }
    int                 GetAutoCloseCount() const { return m_nAutoClose; }

private:
    KUiMsgSel();
    void Initialize();
    void LoadLayout();
    void SetDialog(const KUiNpcDialogData* pDialog);
    void AddChoice(int nNumber, const char* pszText, int nLength);
    void PlacePortrait();
    // Lists emptied, off the modal stack, hidden.
    void Dismiss();
    int  CurrentChoice();

    KWndImage             m_Portrait;
    KScrollMessageListBox m_Select;
    KWndScrollBar         m_MessageScroll;
    KWndMessageListBox    m_MessageList;
    KWndPureTextBtn       m_CloseText;
    KWndPureTextBtn       m_NpcName;
    KWndImage             m_ImageScript;
    KUiNpcPicture         m_Picture;
    int                   m_nAutoClose;
    int                   m_nAnimateCount;
    int                   m_nClickedChoice;   // answered once the list has taken the click
};
