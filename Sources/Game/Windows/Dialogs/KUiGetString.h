#pragma once

// The text dialog: asks the player for a text or a number with length limits on behalf of a
// window, or for the core. Kinds: 0 at the cursor, 1 with the other background and centred, 2 a
// masked password that goes to the core (operation 58) and is wiped once sent, 3 like 0 but
// centred and with its cancel reported (-1), 4 the core's text question (operation 43); any other
// kind is kind 0 centred. The requester gets UIMSG_REQUEST_RESULT with the number typed (when a
// maximum number is given) or a pointer to the text, valid only during the call. A text of the
// wrong length is refused with a message box and the dialog stays. Main thread only.
#include <cstdint>

#include "KWndEdit.h"
#include "KWndImage.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiGetString : public KWndImage
{
public:
    enum
    {
        KIND_AT_CURSOR = 0,
        KIND_ADVANCED = 1,
        KIND_PASSWORD = 2,
        KIND_REPORT_CANCEL = 3,
        KIND_CORE_QUESTION = 4,
        TEXT_LIMIT = 79,
        // The length of the equipment codes the clipboard may offer for "Lấy trang bị".
        CLIPBOARD_CODE_LENGTH = 63,
    };

    // Null when it cannot be made. The maximum length is also the edit's, at most 79.
    static KUiGetString* OpenWindow(int nKind, const char* pszCaption, const char* pszInitial, KWndWindow* pRequester,
                                    std::uintptr_t uParam, int nMaxNumber, int nMinLength, int nMaxLength);
    // Forgets the requester without telling it.
    static void          CloseWindow(bool bDestroy);
    // Hides the dialog, unanswered, when it asks on behalf of this window (one that goes away).
    static void          CloseForRequester(const KWndWindow* pRequester);
    static KUiGetString* GetIfVisible();

    ~KUiGetString() override;
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Show() override;
    void Hide() override;
    void Tick() override;

    KWndText32& GetTitle() { return m_Title; }
    KWndEdit80& GetInput() { return m_Input; }
    KWndLabeledButton& GetOkButton() { return m_Ok; }
    KWndLabeledButton& GetCancelButton() { return m_Cancel; }
    int         GetKind() const { return m_nKind; }

private:
    KUiGetString();
    void Initialize();
    void Confirm();
    void Cancel();
    void FillFromClipboard();

    KWndImage         m_Normal, m_Adv;
    KWndText32        m_Title;
    KWndEdit80        m_Input;
    KWndLabeledButton m_Ok, m_Cancel;
    int               m_nKind;
    int               m_nMinLength;
    int               m_nMaxLength;
    int               m_nMaxNumber;
    KWndWindow*       m_pRequester;
    std::uintptr_t    m_uParam;

    static KUiGetString* s_pSelf;
};
