#include "KUiTeam.h"

#include <cstdio>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "KAutoPlayNearby.h"
#include "KIniFile.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "iCoreShell.h"

namespace
{
const char kNameSection[] = "PartyList";
const int  kKindMenu = 6;
const int  kNameMenu = 22;

enum PARTY_KIND
{
    PK_NONE, PK_ACCEPT_ALL, PK_ACCEPT_LISTED, PK_INVITE_ALL, PK_INVITE_LISTED, PK_REFUSE_ALL,
};

constexpr KTcvn3Text<24> kKindNames[KUiTeam::PARTY_KINDS] = {u8"N/A",           u8"đồng ý tất cả",
                                                             u8"đồng ý theo d.sách", u8"mời nhóm tất cả",
                                                             u8"mời theo danh sách", u8"từ chối tất cả"};

void RefuseInvitations(bool bRefuse)
{
    if (g_pCoreShell)
        g_pCoreShell->TeamOperation(TMO_SET_REFUSE_INVITE, nullptr, bRefuse ? 1 : 0);
}
}

const KUiAutoPlayPage::CheckBox KUiTeam::kChecks[C_COUNT] = {
    {"AttackLeaderTarget", "AttackLeaderTarget", 0, kNoSetting},
    {"PK_TheoDoiTruong", "PK_TheoDoiTruong", 0, APS_COPY_CAPTAIN_PK},
    {"PTChecker", "Party", 1, APS_TEAM_AUTOMATION},
};

KUiTeam::KUiTeam() : m_nPartyKind(0), m_szNames()
{
}

void KUiTeam::Initialize()
{
    m_nPartyKind = 0;
    std::memset(m_szNames, 0, sizeof m_szNames);
    AddSyncButton();
    for (KWndLabeledButton& check : m_Checks)
        AddChild(&check);
    AddChild(&m_KindEdit);
    AddChild(&m_KindPopupBtn);
    AddChild(&m_NameShadow);
    AddChild(&m_NameList);
    AddChild(&m_NameScroll);
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    m_NameList.SetScrollbar(&m_NameScroll);
}

void KUiTeam::LoadScheme(KIniFile* pIni)
{
    LayoutPage(pIni);
    for (int i = 0; i < C_COUNT; ++i)
        m_Checks[i].Init(pIni, kChecks[i].pszSection);
    m_KindEdit.Init(pIni, "PTEdit");
    m_KindPopupBtn.Init(pIni, "PTPopupBtn");
    m_NameShadow.Init(pIni, "PTListShadow");
    m_NameList.Init(pIni, "PTListL");
    m_NameScroll.Init(pIni, "PTListL_Scroll");
    m_Buttons[L_ADD_NAME].Init(pIni, "PTListGetBtn");
    m_Buttons[L_CLEAR_NAMES].Init(pIni, "PTListDelAllBtn");
}

void KUiTeam::LoadSettings(KIniFile* pFile)
{
    if (!pFile)
        return;
    LoadChecks(pFile, kChecks, m_Checks, C_ATTACK_LEADER_TARGET, C_TEAM_UP);
    for (int i = 0; i < APS_PARTY_NAME_SLOTS; ++i)
    {
        char szKey[8];
        std::snprintf(szKey, sizeof szKey, "%d", i);
        pFile->GetString(kNameSection, szKey, "", m_szNames[i], APS_TEXT_SIZE);
    }
    RebuildPartyList();
    // A stored kind outside the table reads as the default.
    const int nKind = ReadInt(pFile, "PartyKind", PARTY_KIND_DEFAULT);
    SetPartyKind(nKind >= 0 && nKind < PARTY_KINDS ? nKind : PARTY_KIND_DEFAULT);
}

// In the page set's order: the switch, the kind, the two PK options, then the names, only those
// given, numbered from 0.
int KUiTeam::SaveSettings(KIniFile* pFile)
{
    if (!pFile)
        return 1;
    int nResult = SaveCheck(pFile, kChecks[C_TEAM_UP], m_Checks[C_TEAM_UP]);
    nResult &= WriteInt(pFile, "PartyKind", m_nPartyKind);
    nResult &= SaveCheck(pFile, kChecks[C_COPY_CAPTAIN_PK], m_Checks[C_COPY_CAPTAIN_PK]);
    nResult &= SaveCheck(pFile, kChecks[C_ATTACK_LEADER_TARGET], m_Checks[C_ATTACK_LEADER_TARGET]);
    int nWritten = 0;
    for (const char* pszName : m_szNames)
    {
        if (!pszName[0])
            continue;
        char szKey[8];
        std::snprintf(szKey, sizeof szKey, "%d", nWritten++);
        nResult &= pFile->WriteString5(kNameSection, szKey, pszName);
    }
    return nResult;
}

void KUiTeam::SetPartyKind(int nKind)
{
    if (nKind < 0 || nKind >= PARTY_KINDS)
        return;
    m_nPartyKind = nKind;
    m_KindEdit.SetText(kKindNames[nKind].c_str(), -1);
    RefuseInvitations(false);
    Setting(APS_CAPTAIN_MODE, 0);
    Setting(APS_INVITE_LISTED, 0);
    Setting(APS_ACCEPT_ALL, 0);
    Setting(APS_ACCEPT_LISTED, 0);
    switch (nKind)
    {
    case PK_ACCEPT_ALL: Setting(APS_ACCEPT_ALL, 1); break;
    case PK_ACCEPT_LISTED: Setting(APS_ACCEPT_LISTED, 1); break;
    case PK_INVITE_ALL: Setting(APS_CAPTAIN_MODE, 1); break;
    case PK_INVITE_LISTED:
        Setting(APS_CAPTAIN_MODE, 1);
        Setting(APS_INVITE_LISTED, 1);
        break;
    case PK_REFUSE_ALL: RefuseInvitations(true); break;
    default: break;
    }
}

void KUiTeam::RebuildPartyList()
{
    m_NameList.ResetContent();
    int nRow = 0;
    for (int i = 0; i < APS_PARTY_NAME_SLOTS; ++i)
    {
        Setting(APS_PARTY_NAME, reinterpret_cast<std::intptr_t>(m_szNames[i]), i);
        if (m_szNames[i][0])
            m_NameList.AddItem(nRow++, m_szNames[i], false);
    }
}

void KUiTeam::ShowPlayerMenu(int nOwner)
{
    KAutoPlayNearby::ShowMenu(this, &m_NameShadow, nOwner);
}

int KUiTeam::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_MENU_SELECT:
        if (wParam == reinterpret_cast<std::uintptr_t>(this) && IsMenuItem(lParam))
        {
            const int nItem = UiMenuSelectItem(lParam);
            if (UiMenuSelectOwnerValue(lParam) == kKindMenu)
                SetPartyKind(nItem);
            else if (UiMenuSelectOwnerValue(lParam) == kNameMenu && nItem >= 1)
                AddName(KAutoPlayNearby::NameOf(nItem));
        }
        return 0;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_NameScroll))
            m_NameList.SetTopItemIndex(static_cast<int>(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        OnButtonClick(wParam);
        return 0;
    default:
        break;
    }
    return KUiAutoPlayPage::WndProc(uMsg, wParam, lParam);
}

void KUiTeam::OnButtonClick(std::uintptr_t wParam)
{
    if (ClickCheck(kChecks, m_Checks, C_COUNT, wParam))
        return;
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_KindPopupBtn))
        OpenMenu(&m_KindEdit, kKindMenu, kKindNames);
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_ADD_NAME]))
        ShowPlayerMenu(kNameMenu);
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Buttons[L_CLEAR_NAMES]))
    {
        std::memset(m_szNames, 0, sizeof m_szNames);
        RebuildPartyList();
    }
}

// A name already listed is not listed twice; a full list takes nothing.
void KUiTeam::AddName(const char* pszName)
{
    if (!pszName || !pszName[0])
        return;
    for (const char* pszListed : m_szNames)
        if (std::strcmp(pszListed, pszName) == 0)
            return;
    for (char* pszEntry : m_szNames)
    {
        if (pszEntry[0])
            continue;
        std::snprintf(pszEntry, APS_TEXT_SIZE, "%s", pszName);
        RebuildPartyList();
        return;
    }
}
