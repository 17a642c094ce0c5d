#pragma once

// The guild's assignment dialog: moves a member between the member, manager and director lists
// and sends the rank change itself; the requester (the guild manager) is shown again when it ends.
// A master may make directors, an elder only managers and members. Modal while shown; destroyed
// once it has answered.
#include <cstdint>

#include "KTongDialog.h"
#include "KWndButton.h"
#include "KWndLabeledButton.h"
#include "KWndText.h"

class KUiTongAssignBox : public KTongDialog<KUiTongAssignBox>
{
    friend class KTongDialog<KUiTongAssignBox>;

public:
    enum { LIST_MEMBER = 0, LIST_MANAGER = 1, LIST_DIRECTOR = 2, LISTS = 3 };

    // Null without the core.
    static KUiTongAssignBox* OpenWindow();

    // Taken only for the ranks 2 and 3, a name and a list 0..2.
    void SetMember(int nRank, const char* pszName, const char* pszNickName, int nListType, int nTongId);

    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override;

    KWndLabeledButton& GetListButton(int nList) { return m_Lists[nList]; }
    KWndLabeledButton& GetConfirmButton() { return m_Confirm; }
    KWndButton&        GetCancelButton() { return m_Cancel; }
    KWndText80&        GetPlayerName() { return m_PlayerName; }
    KWndText80&        GetErrorBox() { return m_ErrorBox; }
    KWndText80&        GetErrorBox2() { return m_ErrorBox2; }

private:
    KUiTongAssignBox();
    void Initialize();
    void Choose(int nList);
    void Confirm();

    KWndLabeledButton m_Lists[LISTS];
    KWndLabeledButton m_Confirm;
    KWndButton        m_Cancel;
    KWndText80        m_PlayerName, m_ErrorBox, m_ErrorBox2, m_TitlePlayerName;
    int               m_nListType;
    int               m_nTarget;
    char              m_szName[32];
    char              m_szAssign[32];
    char              m_szListNames[LISTS][32];
    char              m_szAssignOld[32];
    char              m_szWithoutFaction[32];
};
