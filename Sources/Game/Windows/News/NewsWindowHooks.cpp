// News: the server's news tickers, the battle-status panel of the battle maps, the strength
// ranking, the battle scoreboard and the kill-streak display.
#include "NewsWindowHooks.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "KUiNewsMessage.h"
#include "KUiNewsMessage2.h"
#include "KUiNewsSysMsg.h"
#include "KUiRankData.h"
#include "KUiRankLienTram.h"
#include "KUiStrengthRank.h"
#include "UiShellWindows.h"

namespace
{
// The shell's entry of a window class: shown or hidden on opening, destroyed only by the close-all
// for good.
template <class T>
KUiShellWindow ShellWindow()
{
    return {[] { return T::GetIfVisible() ? 1 : 0; },
            [](int bShow) {
                if (T* pWnd = T::OpenWindow(); pWnd && !bShow)
                    T::CloseWindow(0);
            },
            [](int bDestroy) { T::CloseWindow(bDestroy ? 1 : 0); }};
}

template <class T>
void OnNews(intptr_t p1, intptr_t p2)
{
    if (p1)
        T::AddMessage(reinterpret_cast<const KUiNewsRecord*>(p1), reinterpret_cast<const _SYSTEMTIME*>(p2));
}

int OnBattleStatusLine(const char* pszText, unsigned short uLength)
{
    if (!KUiNewsSysMsg::GetIfVisible())
        return 0;
    if (pszText[0] == ';')
        KUiNewsSysMsg::UpdateData(pszText);
    else
        KUiNewsSysMsg::AddMessage(pszText, uLength);
    return 1;
}

int OnBattleScoreLine(const char* pszText, unsigned short uLength)
{
    if (!KUiRankData::GetIfVisible())
        return 0;
    if (pszText[0] == ';')
    {
        const std::string line(pszText, uLength);
        KUiRankData::UpdateCampScore(line.c_str());
    }
    return 1;
}

// The server's rankings: only their count is used, the window takes the kinds from its own file.
void OnRankList(intptr_t p1, intptr_t p2)
{
    const int nCount = static_cast<int>(p1);
    if (nCount <= 0 || !p2)
        return;
    std::vector<std::uint64_t> values(nCount);
    std::memcpy(values.data(), reinterpret_cast<const KUiRankListEntry*>(p2), nCount * sizeof(KUiRankListEntry));
    KUiStrengthRank::OpenWindowWithoutIndex();
    KUiStrengthRank::UpdateIndexList(nCount, values.data(), 0);
}

void OnRankData(intptr_t p1, intptr_t p2)
{
    KUiStrengthRank::UpdateRankList(static_cast<unsigned>(p1), reinterpret_cast<const KUiRankEntry*>(p2));
}

void OnKillStreak(intptr_t p1, intptr_t)
{
    KUiRankLienTram::OpenWindow(static_cast<int>(p1));
}
}

void g_RegisterNewsWindows()
{
    g_UiShellWindows[UIW_NEWS_MESSAGE] = ShellWindow<KUiNewsMessage>();
    g_UiShellWindows[UIW_NEWS_MESSAGE2] = ShellWindow<KUiNewsMessage2>();
    // The panel opens only for a map, by the map notification.
    g_UiShellWindows[UIW_NEWS_SYS_MSG] = {[] { return KUiNewsSysMsg::GetIfVisible() ? 1 : 0; }, nullptr,
                                          [](int bDestroy) { KUiNewsSysMsg::CloseWindow(bDestroy ? 1 : 0); }};
    g_SetCoreNotifyHandler(CORENOTIFY_NEWS, &OnNews<KUiNewsMessage>);
    g_SetCoreNotifyHandler(CORENOTIFY_NEWS_TIMED, &OnNews<KUiNewsMessage2>);
    g_pfnUiBattleStatusLine = &OnBattleStatusLine;
    g_UiShellWindows[UIW_STRENGTH_RANK] = ShellWindow<KUiStrengthRank>();
    g_UiShellWindows[UIW_RANK_DATA] = ShellWindow<KUiRankData>();
    // The streak display opens only with a count, by its notification.
    g_UiShellWindows[UIW_RANK_LIEN_TRAM] = {[] { return KUiRankLienTram::GetIfVisible() ? 1 : 0; }, nullptr,
                                            [](int bDestroy) { KUiRankLienTram::CloseWindow(bDestroy ? 1 : 0); }};
    g_SetCoreNotifyHandler(CORENOTIFY_RANK_LIST, &OnRankList);
    g_SetCoreNotifyHandler(CORENOTIFY_RANK_DATA, &OnRankData);
    g_SetCoreNotifyHandler(CORENOTIFY_KILL_STREAK, &OnKillStreak);
    g_pfnUiBattleScoreLine = &OnBattleScoreLine;
    g_pfnUiDeleteRankCache = &KUiStrengthRank::DeleteRankCache;
}
