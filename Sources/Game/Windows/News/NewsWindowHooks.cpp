// News: the server's news tickers and the battle-status panel of the battle maps.
#include "NewsWindowHooks.h"

#include "CoreNotify.h"
#include "KUiNewsMessage.h"
#include "KUiNewsMessage2.h"
#include "KUiNewsSysMsg.h"
#include "UiShellWindows.h"

namespace
{
// The shell's entry of a ticker class: shown or hidden on opening, destroyed only by the close-all
// for good.
template <class T>
KUiShellWindow TickerWindow()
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
}

void g_RegisterNewsWindows()
{
    g_UiShellWindows[UIW_NEWS_MESSAGE] = TickerWindow<KUiNewsMessage>();
    g_UiShellWindows[UIW_NEWS_MESSAGE2] = TickerWindow<KUiNewsMessage2>();
    // The panel opens only for a map, by the map notification.
    g_UiShellWindows[UIW_NEWS_SYS_MSG] = {[] { return KUiNewsSysMsg::GetIfVisible() ? 1 : 0; }, nullptr,
                                          [](int bDestroy) { KUiNewsSysMsg::CloseWindow(bDestroy ? 1 : 0); }};
    g_SetCoreNotifyHandler(CORENOTIFY_NEWS, &OnNews<KUiNewsMessage>);
    g_SetCoreNotifyHandler(CORENOTIFY_NEWS_TIMED, &OnNews<KUiNewsMessage2>);
    g_pfnUiBattleStatusLine = &OnBattleStatusLine;
}
