#include "KUiBXHTongHop.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KIniFile.h"
#include "KUiMocNap.h"
#include "KUiObject.h"
#include "KUiSession.h"
#include "RewardRows.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShell.h"
#include "iCoreShell.h"

namespace
{
const char kLayoutFile[] = "UiBXHTongHop.ini";
const int kTextLimit = 1024;
const int kRewardContainer = 28;
const int kClaimCommand = 8;
const int kRankingCommand = 7;
const int kGuildMasterFigure = 3;   // the guild rank that claims for the guild
const int kClaimHour = 22;

struct KRowLook
{
    KTcvn3Text<48> Label;
    unsigned       uColor;
    int            nFirstOfGroup;
    int            nLastOfGroup;
    int            nOffset;   // the row's own vertical shift
};
const KRowLook kRows[BXH_ROW_COUNT] = {
    {u8"Top 1 hoạt động bang hội", 0xFF62FC03, 0, 1, 0},
    {u8"Top 2 hoạt động bang hội", 0xFF62FC03, 0, 1, -10},
    {u8"[ Top 1 ] cao thủ", 0xFFFC8C03, 2, 4, 5},
    {u8"Top 2 - 5 cao thủ", 0xFFFC8C03, 2, 4, -10},
    {u8"Top 6 - 10 cao thủ", 0xFFFC8C03, 2, 4, -15},
    {u8"[ Top 1 ] hoạt động cá nhân", 0xFF00FFEA, 5, 7, 25},
    {u8"Top 2 - 5 hoạt động cá nhân", 0xFF00FFEA, 5, 7, 10},
    {u8"Top 6 - 10 hoạt động cá nhân", 0xFF00FFEA, 5, 7, 5},
};

KUiBXHTongHop* s_pSelf = nullptr;

bool IsClaimOpen()
{
    SYSTEMTIME now = {};
    g_pfnUiLocalTime(&now);
    return now.wDayOfWeek == 0 && now.wHour >= kClaimHour;
}

void Trim(char*& pszBegin, char*& pszEnd)
{
    while (pszBegin < pszEnd && std::strchr(" \t\r\n", *pszBegin))
        ++pszBegin;
    while (pszEnd > pszBegin && std::strchr(" \t\r\n", pszEnd[-1]))
        --pszEnd;
}

void ShowIf(KWndWindow& wnd, bool bShow)
{
    if (bShow)
        wnd.Show();
    else
        wnd.Hide();
}
}

KUiBXHTongHop::KUiBXHTongHop() : m_bLoaded(0), m_nTick(0), m_uLastClaim(0), m_Data{}
{
}

KUiBXHTongHop::~KUiBXHTongHop()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiBXHTongHop* KUiBXHTongHop::OpenWindow()
{
    KUiMocNap::OpenWindow(KUiMocNap::TAB_XEP_HANG);
    return GetIfVisible();
}

void KUiBXHTongHop::CloseWindow(bool bDestroy)
{
    if (GetIfVisible())
        KUiMocNap::CloseWindow(bDestroy);
}

KUiBXHTongHop* KUiBXHTongHop::GetIfVisible()
{
    return s_pSelf && KUiMocNap::GetIfVisibleOn(KUiMocNap::TAB_XEP_HANG) && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

void KUiBXHTongHop::UpdateData(intptr_t, const char* pszText)
{
    if (s_pSelf)
        s_pSelf->ShowRanking(pszText);
}

void KUiBXHTongHop::Initialize()
{
    s_pSelf = this;
    AddChild(&m_Title);
    AddChild(&m_SubTitle);
    AddChild(&m_SubTitle2);
    AddChild(&m_Close);
    for (Row& row : m_Rows)
    {
        AddChild(&row.Label);
        AddChild(&row.Names[0]);
        AddChild(&row.Names[1]);
        AddChild(&row.Button);
    }
    for (KRewardCell& cell : m_Rewards)
        cell.AddTo(*this, kRewardContainer);
    char szScheme[256] = "";
    g_UiSession.GetSchemePath(szScheme, sizeof szScheme);
    LoadScheme(szScheme);
}

void KUiBXHTongHop::LoadScheme(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszScheme))
        return;
    if (g_IsScreen800x600())
    {
        ini.ChangeWindowsPos(132, -10, "Main");
        ini.ChangeWindowsPos(210, 80, "ThoiGian");
    }
    Init(&ini, "Main");
    SetPosition(0, 0);
    m_Title.Init(&ini, "Title");
    m_SubTitle.Init(&ini, "SubTitle");
    m_SubTitle2.Init(&ini, "SubTitle2");
    m_Close.Init(&ini, "Close");
    m_Close.Hide();
    m_Title.Hide();

    KRewardRowSettings set;
    set.Read(ini);
    for (int i = 0; i < BXH_ROW_COUNT; ++i)
    {
        Row& row = m_Rows[i];
        const int a = kRows[i].nOffset;
        row.Label.Init(&ini, "RowLabel");
        row.Label.SetTextColor(kRows[i].uColor);
        row.Label.SetText(kRows[i].Label.c_str(), -1);
        row.Label.SetPosition(set.px + set.lx, a + i * set.rs + set.ly + set.py);
        const int nNamesX = set.lx + set.gx + set.px, nNamesY = set.py + a + i * set.rs + set.gy + set.ly;
        row.Names[0].Init(&ini, "RowNameValue");
        row.Names[0].SetPosition(nNamesX, nNamesY + 3);
        row.Names[1].Init(&ini, "RowNameValue");
        row.Names[1].SetPosition(nNamesX, nNamesY + 20);
        row.Button.Init(&ini, "RowButton");
        row.Button.SetPosition(set.px + set.bx, a + i * set.bs + set.by + set.py);
        for (int k = 0; k < BXH_ROW_REWARDS; ++k)
            m_Rewards[BXH_ROW_REWARDS * i + k].LoadScheme(ini, k * set.ox + set.ex + set.px,
                                                          a + i * set.oy + set.ey + set.py);
    }
}

void KUiBXHTongHop::Refresh()
{
    m_bLoaded = 0;
    for (Row& row : m_Rows)
        row.Button.Enable(false);
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kRankingCommand, 0, 0);
}

void KUiBXHTongHop::ShowRanking(const char* pszText)
{
    if (!pszText || std::strlen(pszText) >= size_t(kTextLimit))
        return;
    char szText[kTextLimit];
    std::strcpy(szText, pszText);
    char* pszRows = std::strtok(szText, "/");
    char* pszRewards = pszRows ? std::strtok(nullptr, "/") : nullptr;
    if (!pszRewards)
        return;
    m_Data = {};
    ParseRows(pszRows);
    ShowRows();
    if (!g_pCoreShell)
        return;
    ShowRewards(pszRewards);
    m_bLoaded = 1;
}

// Pieces between ";" are rows, each "[state#]name,name,...".
void KUiBXHTongHop::ParseRows(char* pszRows)
{
    char* pszPiece = pszRows;
    while (pszPiece && m_Data.nRowCount < BXH_ROW_COUNT)
    {
        char* pszEnd = std::strchr(pszPiece, ';');
        char* pszNext = pszEnd ? pszEnd + 1 : nullptr;
        if (!pszEnd)
            pszEnd = pszPiece + std::strlen(pszPiece);
        if (pszEnd == pszPiece)
        {
            pszPiece = pszNext;
            continue;
        }
        const int nRow = m_Data.nRowCount++;
        char* pszNames = pszPiece;
        char* pszDigits = pszPiece;
        while (*pszDigits == ' ' || *pszDigits == '\t')
            ++pszDigits;
        char* pszAfter = pszDigits;
        while (pszAfter < pszEnd && *pszAfter >= '0' && *pszAfter <= '9')
            ++pszAfter;
        if (pszAfter > pszDigits && pszAfter < pszEnd && *pszAfter == '#')
        {
            m_Data.anState[nRow] = std::atoi(pszDigits);
            pszNames = pszAfter + 1;
        }
        while (pszNames < pszEnd && m_Data.anNameCount[nRow] < BXH_ROW_NAMES)
        {
            char* pszComma = static_cast<char*>(std::memchr(pszNames, ',', size_t(pszEnd - pszNames)));
            char* pszNameEnd = pszComma ? pszComma : pszEnd;
            char* pszBegin = pszNames;
            Trim(pszBegin, pszNameEnd);
            const int nLength = int(pszNameEnd - pszBegin) < BXH_NAME_SIZE - 1 ? int(pszNameEnd - pszBegin)
                                                                                : BXH_NAME_SIZE - 1;
            if (nLength > 0)
            {
                char* pszName = m_Data.szNames[nRow][m_Data.anNameCount[nRow]++];
                std::memcpy(pszName, pszBegin, size_t(nLength));
                pszName[nLength] = 0;
            }
            pszNames = pszComma ? pszComma + 1 : pszEnd;
        }
        pszPiece = pszNext;
    }
}

void KUiBXHTongHop::ShowRows()
{
    const bool bClaimOpen = IsClaimOpen();
    for (int i = 0; i < BXH_ROW_COUNT; ++i)
    {
        Row& row = m_Rows[i];
        char (&names)[BXH_ROW_NAMES][BXH_NAME_SIZE] = m_Data.szNames[i];
        char szLine[BXH_NAME_SIZE * 3 + 8];
        std::snprintf(szLine, sizeof szLine, "%s  %s", names[0], names[1]);
        row.Names[0].SetText(szLine, -1);
        std::snprintf(szLine, sizeof szLine, "%s  %s  %s", names[2], names[3], names[4]);
        row.Names[1].SetText(szLine, -1);
        row.Button.Enable(true);
        const bool bTaken = m_Data.anState[i] != 0;
        for (int k = 0; k < BXH_ROW_REWARDS; ++k)
            m_Rewards[BXH_ROW_REWARDS * i + k].ShowCheck(bTaken);
        ShowIf(row.Button, !bTaken && bClaimOpen);
    }
}

void KUiBXHTongHop::ShowRewards(const char* pszRewards)
{
    KUiObjectEntry rewards[BXH_REWARD_COUNT] = {};
    g_pCoreShell->GetGameData(GDC_REWARD_PREVIEW_B, rewards, reinterpret_cast<intptr_t>(pszRewards), 0);
    for (int i = 0; i < BXH_REWARD_COUNT; ++i)
        m_Rewards[i].Show(rewards[i]);
}

// A row the player may claim: no place of its group taken yet, and the player (for the guild rows
// the player's guild, which only its master claims) among the row's names.
bool KUiBXHTongHop::RowMayClaim(int nRow, const char* pszPlayer, const char* pszGuild) const
{
    if (m_Data.anState[nRow])
        return false;
    const KRowLook& look = kRows[nRow];
    for (int j = look.nFirstOfGroup; j <= look.nLastOfGroup && j < m_Data.nRowCount; ++j)
        if (m_Data.anState[j])
            return false;
    const bool bGuildRow = nRow <= 1;
    const char* pszName = bGuildRow ? pszGuild : pszPlayer;
    if (!pszName[0])
        return false;
    if (bGuildRow && g_pCoreShell->TongOperation(2, nullptr, 0) != kGuildMasterFigure)
        return false;
    for (int k = 0; k < m_Data.anNameCount[nRow]; ++k)
        if (std::strcmp(m_Data.szNames[nRow][k], pszName) == 0)
            return true;
    return false;
}

bool KUiBXHTongHop::HasClaimable() const
{
    if (!m_bLoaded || !g_pCoreShell || !IsClaimOpen())
        return false;
    KUiNpcBaseInfo player = {};
    g_pCoreShell->GetGameData(GDC_NPC_BASE_INFO, &player, 0, 0);
    player.szName[sizeof player.szName - 1] = 0;
    player.szTongName[sizeof player.szTongName - 1] = 0;
    for (int i = 0; i < m_Data.nRowCount; ++i)
        if (RowMayClaim(i, player.szName, player.szTongName))
            return true;
    return false;
}

void KUiBXHTongHop::Tick()
{
    g_StepRewardEffects(m_nTick, m_Rewards, BXH_REWARD_COUNT);
}

int KUiBXHTongHop::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    if (uMsg == WM_KEYDOWN)
    {
        if (wParam != VK_ESCAPE)
            return 0;
        if (GetIfVisible())
            KUiMocNap::CloseWindow(false);
        return 1;
    }
    if (uMsg != UIMSG_BUTTON_CLICK)
        return KWndPage::WndProc(uMsg, wParam, lParam);
    if (GetIfVisible() != this || !m_bLoaded || !g_pCoreShell)
        return 0;
    if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
    {
        CloseWindow(false);
        return 1;
    }
    if (!g_TakeClaimTurn(m_uLastClaim))
        return 0;
    for (int i = 0; i < BXH_ROW_COUNT; ++i)
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Rows[i].Button))
        {
            g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, kClaimCommand, i + 1, 0);
            return 1;
        }
    return 0;
}
