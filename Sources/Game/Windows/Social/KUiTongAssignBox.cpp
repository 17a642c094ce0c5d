/*
 * Lets the player pick which of the three guild lists a member should move to and sends the choice
 * to the core as one member operation. OpenWindow creates the dialog and SetMember must then fill
 * it; until it does, a new dialog has an empty m_szName and Confirm sends nothing. Clicks reach
 * WndProc, which passes a list button to Choose, where m_nTarget is set, and the confirm button to
 * Confirm, which reads it. A target of -1 means nothing is chosen yet.
 */
#include "KUiTongAssignBox.h"

#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "TongRecords.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const char kLayout[] = "UiTongAssignBox.ini";
// Indexed by the LIST_ constants, so the order here must stay member, manager, director.
const char* const kListNameKeys[KUiTongAssignBox::LISTS] = {"MemberString", "ManagerString", "DirectorString"};
const int kElderRank = 2, kMasterRank = 3;
}

KUiTongAssignBox::KUiTongAssignBox()
    : m_nListType(-1), m_nTarget(-1), m_szName(), m_szAssign(), m_szListNames(), m_szAssignOld(),
      m_szWithoutFaction()
{
}

void KUiTongAssignBox::Initialize()
{
    for (KWndWindow* pChild :
         std::initializer_list<KWndWindow*>{&m_Lists[LIST_MEMBER], &m_PlayerName, &m_Lists[LIST_MANAGER], &m_Confirm,
                                            &m_Cancel, &m_Lists[LIST_DIRECTOR], &m_ErrorBox, &m_ErrorBox2,
                                            &m_TitlePlayerName})
        AddChild(pChild);
    KIniFile ini;
    if (g_LoadSchemeFile(&ini, kLayout))
    {
        Init(&ini, "Main");
        m_Lists[LIST_MEMBER].Init(&ini, "BtnMember");
        m_Lists[LIST_MANAGER].Init(&ini, "BtnManager");
        m_Confirm.Init(&ini, "BtnConfirm");
        m_Lists[LIST_DIRECTOR].Init(&ini, "BtnDirector");
        m_Cancel.Init(&ini, "BtnCancel");
        m_PlayerName.Init(&ini, "PlayerName");
        m_ErrorBox.Init(&ini, "ErrorBox");
        m_ErrorBox2.Init(&ini, "ErrorBox2");
        m_TitlePlayerName.Init(&ini, "TitlePlayerName");
        ini.GetString("Main", "AssignString", "", m_szAssign, sizeof m_szAssign);
        ini.GetString("Main", "AssignOld", "", m_szAssignOld, sizeof m_szAssignOld);
        for (int i = 0; i < LISTS; ++i)
        {
            ini.GetString("Main", kListNameKeys[i], "", m_szListNames[i], sizeof m_szListNames[i]);
            m_Lists[i].SetLabel(m_szListNames[i]);
        }
        ini.GetString("ErrorBox", "WithoutFaction", "", m_szWithoutFaction, sizeof m_szWithoutFaction);
    }
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_NORMAL);
}

KUiTongAssignBox* KUiTongAssignBox::OpenWindow()
{
    return g_pCoreShell ? OpenInstance() : nullptr;
}

// The rank change names the member only: its nickname and guild stay with the guild manager.
void KUiTongAssignBox::SetMember(int nRank, const char* pszName, const char*, int nListType, int)
{
    // A refused call returns before touching anything, so the dialog keeps the state it had.
    if ((nRank != kElderRank && nRank != kMasterRank) || !pszName || !pszName[0] || nListType < 0 ||
        nListType >= LISTS)
        return;
    m_nListType = nListType;
    m_nTarget = -1;
    std::snprintf(m_szName, sizeof m_szName, "%s", pszName);
    m_PlayerName.SetText(m_szName, -1);
    m_Lists[LIST_DIRECTOR].Enable(nRank == kMasterRank);
    m_Lists[LIST_MANAGER].Enable(true);
    m_Lists[LIST_MEMBER].Enable(true);
    for (KWndLabeledButton& button : m_Lists)
        button.CheckButton(false);
    // Two texts of at most 31 characters, a space and the terminator need 64 bytes, so the 80 are
    // enough.
    char szText[80];
    std::snprintf(szText, sizeof szText, "%s %s", m_szAssignOld, m_szListNames[nListType]);
    m_ErrorBox.SetText(szText, -1);
    m_ErrorBox2.Clear();
    // Has to follow the enabling above, or the member's present list could be chosen. For rank 2
    // and a member in list 0 only the manager button is left enabled: director needs rank 3 and
    // list 0 is the present one.
    m_Lists[nListType].Enable(false);
}

void KUiTongAssignBox::Choose(int nList)
{
    m_nTarget = nList;
    for (int i = 0; i < LISTS; ++i)
        m_Lists[i].CheckButton(i == nList);
    char szText[80];
    std::snprintf(szText, sizeof szText, "%s %s", m_szAssign, m_szListNames[nList]);
    m_ErrorBox2.SetText(szText, -1);
    m_Confirm.Enable(true);
}

void KUiTongAssignBox::Confirm()
{
    // Without a choice the dialog stays open and shows the layout's WithoutFaction text.
    if (m_nTarget < 0)
    {
        m_ErrorBox2.SetText(m_szWithoutFaction, -1);
        return;
    }
    if (g_pCoreShell && m_szName[0])
    {
        KUiTongOperation op = {};
        op.nCommand = TMC_INSTATE;
        // Present list first, wanted list at index 2; moving a manager to director sends 1 and 2.
        // Index 1 stays 0 from the initialiser.
        op.nValue[0] = m_nListType;
        op.nValue[2] = m_nTarget;
        KUiTongTarget target = {};
        std::snprintf(target.szName, sizeof target.szName, "%s", m_szName);
        g_pCoreShell->TongOperation(TOP_MEMBER, &op, reinterpret_cast<intptr_t>(&target));
    }
    EndDialog(true);
}

int KUiTongAssignBox::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndImage::WndProc(uMsg, wParam, lParam);
    // Buttons are told apart by address, which the click message carries in wParam.
    for (int i = 0; i < LISTS; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Lists[i]))
            Choose(i);
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_Confirm))
        Confirm();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cancel))
        EndDialog(true);
    return 0;
}
