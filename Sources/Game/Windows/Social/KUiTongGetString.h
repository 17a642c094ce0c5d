#pragma once

// The guild's text dialog: asks for a text of a minimum and maximum length (a new master's name, a
// rank title) for a window, which receives UIMSG_REQUEST_RESULT with its parameter and the text
// (null when cancelled; valid only during the call). A text of the wrong length is refused with a
// message box and the dialog stays. Modal while shown; destroyed once it has answered.
#include <cstdint>

#include "KWndButton.h"
#include "KTongDialog.h"
#include "KWndEdit.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiTongGetString : public KTongDialog<KUiTongGetString>
{
    friend class KTongDialog<KUiTongGetString>;

public:
    enum { TEXT_LIMIT = 1023 };

    static KUiTongGetString* OpenWindow(bool bEditable, const char* pszTitle, const char* pszPreset,
                                        KWndWindow* pRequester, std::uintptr_t uParam, int nMinLength, int nMaxLength);
    int  WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;
    void Hide() override;

    KWndEdit512&       GetInput() { return m_Input; }
    KWndLabeledButton& GetOkButton() { return m_Ok; }

private:
    KUiTongGetString();
    void Initialize();
    void Confirm();
    void Answer(const char* pszText);

    KWndText32        m_Title;
    KWndEdit512       m_Input;
    KWndLabeledButton m_Ok;
    KWndButton        m_Cancel;
    std::uintptr_t    m_uParam;
    short             m_nMinLength;
    short             m_nMaxLength;
};
