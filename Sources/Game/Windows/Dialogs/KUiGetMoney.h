#pragma once

// The money dialog: asks the player for an amount on behalf of a window (storage, bag, guild),
// bounded by an upper limit and shown in words (lượng and vạn) as it is typed. OK or Enter hands
// the amount to the requester as UIMSG_REQUEST_RESULT, Cancel or Esc hands it -1; either way the
// dialog then goes, and the next opening makes it anew. Main thread only.
#include <cstdint>

#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiGetMoney : public KWndImage
{
public:
    // Null when it cannot be made. A bound below 1 allows only 0. With a window to stand near the
    // dialog stands over its middle, else at the cursor.
    static KUiGetMoney* OpenWindow(const char* pszCaption, unsigned uInitial, int nBound, KWndWindow* pRequester,
                                   std::uintptr_t uParam, KWndWindow* pNear);
    // Forgets the requester without telling it.
    static void         CloseWindow(bool bDestroy);
    static KUiGetMoney* GetIfVisible();

    ~KUiGetMoney() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Hide() override;

    KWndEdit32& GetInput() { return m_Input; }
    KWndLabeledButton& GetOkButton() { return m_Ok; }
    KWndLabeledButton& GetCancelButton() { return m_Cancel; }
    KWndText32& GetWords() { return m_Words; }
    // The amount in words: "9999 lượng", "1 vạn", "1.234 vạn 5678 lượng" (TCVN3).
    static void AmountInWords(unsigned uAmount, char* pszOut, int nSize);

private:
    KUiGetMoney();
    void     Initialize();
    unsigned UpdateAmount();
    void     Finish(bool bConfirm);

    KWndText32        m_Title, m_Words;
    KWndEdit32        m_Input;
    KWndLabeledButton m_Ok, m_Cancel;
    unsigned          m_uBound;
    KWndWindow*       m_pRequester;
    std::uintptr_t    m_uParam;

    static KUiGetMoney* s_pSelf;
};
