/*
 * Asks for a guild name and a camp and either founds the guild or hands the chosen camp to a
 * requester. m_uParam decides between the two: it is 0 after construction, and SetCampChange gives
 * it the requester's value. WndProc turns clicks into ChooseCamp, which stores the camp as 1 to 3
 * in m_nCamp, and Done, which goes on to Found when m_uParam is 0. Each refusal is written to
 * m_ErrorBox and returns before EndDialog, so the input survives for another try.
 */
#include "KUiTongCreateSheet.h"

#include <cstdio>
#include <initializer_list>
#include <cstring>

#include "AppShells.h"
#include "CChatFilter.h"
#include "CoreOperations.h"
#include "KIniFile.h"
#include "RoleScreens.h"
#include "Tcvn3Text.h"
#include "TongRecords.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
const char kLayout[] = "UiTongCreateSheet.ini";
const auto kCampChangeTitle = KTcvn3Text(u8"Thay đổi Phe Phái");
const auto kBadName = KTcvn3Text(u8"Tên bang hội không hợp lệ");

// The core's founding answers 0..11; a value past them means the request went out.
enum { REQUIREMENT_NONE, REQUIREMENT_LEADERSHIP, REQUIREMENT_MONEY, REQUIREMENT_FAME, REQUIREMENT_FORTUNE };
// One refusal of the core: a text that is also a printf format, and which required figure fills
// its %d, if it has one.
struct FoundingAnswer
{
    KTcvn3Text<128> text;
    int        nRequirement;
};
// The core's answer is the index into this table, so entries may not be reordered or dropped.
const FoundingAnswer kFoundingAnswers[] = {
    {u8"Tên bang hội không hợp lệ", REQUIREMENT_NONE},
    {u8"Phe phái không hợp lệ", REQUIREMENT_NONE},
    {u8"Thành viên bang hội không thể không thể lập một bang hội khác!", REQUIREMENT_NONE},
    {u8"Chưa xuất sư (chữ đổ) mới có thể lập bang!", REQUIREMENT_NONE},
    {u8"Bạn không đủ [cấp] không thể lập bang!", REQUIREMENT_NONE},
    {u8"Bạn không đủ [%d tài lãnh đạo]!", REQUIREMENT_LEADERSHIP},
    {u8"Bạn không đủ [%d vạn] để lập bang!", REQUIREMENT_MONEY},
    {u8"Bạn đang trong đội ngũ, không thể lập bang!", REQUIREMENT_NONE},
    {u8"Bạn không có Nhạc vương kiếm!", REQUIREMENT_NONE},
    {u8"Bạn đang bận hoặc đang giao dịch không thể lập bang", REQUIREMENT_NONE},
    {u8"Bạn không đủ [%d danh vọng]", REQUIREMENT_FAME},
    {u8"Bạn không đủ [%d phúc duyên]", REQUIREMENT_FORTUNE},
};
const int kMoneyUnit = 10000;

// Gives 0 where no figure belongs; snprintf ignores the surplus argument when the text has no %d.
// Money is shown in units of 10000, so a requirement of 1000000 prints as 100.
int Requirement(const KUiTongSettingBlock& block, int nRequirement)
{
    switch (nRequirement)
    {
    case REQUIREMENT_LEADERSHIP: return block.nRequireLeadLv;
    case REQUIREMENT_MONEY: return block.nRequireMn / kMoneyUnit;
    case REQUIREMENT_FAME: return block.nRequireRp;
    case REQUIREMENT_FORTUNE: return block.nRequireFy;
    default: return 0;
    }
}
}

KUiTongCreateSheet::KUiTongCreateSheet()
    : m_uParam(0), m_nCamp(-1), m_szWithoutName(), m_szWithoutFaction(), m_szChangeFaction()
{
}

void KUiTongCreateSheet::Initialize()
{
    for (KWndWindow* pChild : std::initializer_list<KWndWindow*>{&m_Title, &m_TxtTongName, &m_TxtTongCamp, &m_Input,
                                                                 &m_Camps[0], &m_Camps[2], &m_Camps[1], &m_Done,
                                                                 &m_Cancel, &m_ErrorBox})
        AddChild(pChild);
    KIniFile ini;
    if (g_LoadSchemeFile(&ini, kLayout))
    {
        Init(&ini, "Main");
        m_Title.Init(&ini, "Title");
        m_TxtTongName.Init(&ini, "TxtTongName");
        m_TxtTongCamp.Init(&ini, "TxtTongCamp");
        m_Camps[0].Init(&ini, "BtnOrder");
        m_Camps[1].Init(&ini, "BtnChaos");
        m_Camps[2].Init(&ini, "BtnNatural");
        m_ErrorBox.Init(&ini, "ErrorBox");
        m_Input.Init(&ini, "Input");
        m_Done.Init(&ini, "BtnDone");
        m_Cancel.Init(&ini, "BtnCancel");
        ini.GetString("ErrorBox", "WithoutName", "", m_szWithoutName, sizeof m_szWithoutName);
        ini.GetString("ErrorBox", "WithoutFaction", "", m_szWithoutFaction, sizeof m_szWithoutFaction);
        ini.GetString("ErrorBox", "ChangeFaction", "", m_szChangeFaction, sizeof m_szChangeFaction);
    }
    KWndWindow::Hide();
    g_AddTopWindow(this, WL_NORMAL);
}

KUiTongCreateSheet* KUiTongCreateSheet::OpenWindow()
{
    return OpenInstance();
}

void KUiTongCreateSheet::SetCampChange(const char* pszTongName, int nCurrentCamp, std::uintptr_t uParam)
{
    // The camp the guild already has cannot be picked again; a value outside 1 to 3 disables no
    // button.
    if (nCurrentCamp >= 1 && nCurrentCamp <= CAMPS)
        m_Camps[nCurrentCamp - 1].Enable(false);
    m_uParam = uParam;
    m_Title.SetText(kCampChangeTitle.c_str(), -1);
    m_Input.SetText(pszTongName ? pszTongName : "", -1);
    m_Input.Enable(false);
    m_ErrorBox.SetText(m_szChangeFaction, -1);
}

void KUiTongCreateSheet::ChooseCamp(int nCamp)
{
    m_nCamp = nCamp;
    // Camps count from 1 and buttons from 0, so camp 2 checks button 1 and clears the others.
    for (int i = 0; i < CAMPS; ++i)
        m_Camps[i].CheckButton(i + 1 == nCamp);
}

void KUiTongCreateSheet::Done()
{
    if (!m_uParam)
    {
        Found();
        return;
    }
    if (m_nCamp < 0)
    {
        m_ErrorBox.SetText(m_szWithoutFaction, -1);
        return;
    }
    // Copied first, because ending the dialog may destroy it and its members with it.
    const std::uintptr_t uParam = m_uParam;
    const int nCamp = m_nCamp;
    if (KWndWindow* pRequester = EndDialog(true))
        pRequester->WndProc(UIMSG_REQUEST_RESULT, uParam, nCamp);
}

void KUiTongCreateSheet::Found()
{
    char szName[32] = {};
    const int nLength = m_Input.GetText(szName, sizeof szName, true);
    // An overlong name is emptied so that the next test refuses it like a missing one: a length of
    // 15 passes, 16 does not.
    if (nLength > NAME_LIMIT)
        szName[0] = 0;
    if (!szName[0] || !g_pCoreShell)
    {
        m_ErrorBox.SetText(m_szWithoutName, -1);
        return;
    }
    if (m_nCamp < 0)
    {
        m_ErrorBox.SetText(m_szWithoutFaction, -1);
        return;
    }
    if (!g_ChatFilter.CheckText(szName))
    {
        m_ErrorBox.SetText(kBadName.c_str(), -1);
        return;
    }
    // Fetched before the request so that a refusal can quote the required figures; the block
    // starts zeroed.
    KUiTongSettingBlock block = {};
    g_pCoreShell->TongOperation(TOP_SETTINGS_BLOCK, &block, 0);
    const int nResult = g_pCoreShell->TongOperation(TOP_CREATE, szName, m_nCamp);
    if (nResult >= 0 && nResult < int(sizeof kFoundingAnswers / sizeof kFoundingAnswers[0]))
    {
        // Answer 6 with a money requirement of 1000000 picks the seventh text and puts 100 in it;
        // the sheet stays open.
        const FoundingAnswer& answer = kFoundingAnswers[nResult];
        char szText[80];
        std::snprintf(szText, sizeof szText, answer.text.c_str(), Requirement(block, answer.nRequirement));
        m_ErrorBox.SetText(szText, -1);
        return;
    }
    EndDialog(true);
}

int KUiTongCreateSheet::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndImage::WndProc(uMsg, wParam, lParam);
    // Button index 0 stands for camp 1, hence the added one.
    for (int i = 0; i < CAMPS; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Camps[i]))
            ChooseCamp(i + 1);
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_Done))
        Done();
    else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Cancel))
        EndDialog(true);
    return 0;
}
