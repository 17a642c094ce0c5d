/*
 * Lists the players nearby and applies an action button to the name in the edit field, whether
 * picked or typed. Refresh fills m_Players from the core and gives its array to the list, so
 * ClearList must run before the records change. A selection only copies a name into the field;
 * OnAction reads the field, looks the name up in m_Players and passes the target to the game
 * space.
 */
#include "KUiSelPlayerNearby.h"

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiGameSpace.h"
#include "SchemeLayout.h"
#include "UiMessages.h"
#include "UiShell.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiSelPlayerNearby* KUiSelPlayerNearby::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiSelPlayerNearby.ini";
const char kActionSection[] = "InterPlayerAction";
// Stands for a button without an "_Id" entry; OnAction ignores negative kinds, so such a button is
// shown but does nothing.
const int kNoAction = -1;
}

KUiSelPlayerNearby::KUiSelPlayerNearby() : m_anActionKinds(), m_nActionCount(0)
{
    AddChild(&m_List);
    AddChild(&m_Scroll);
    AddChild(&m_Close);
    AddChild(&m_Refresh);
    AddChild(&m_Name);
    AddChild(&m_Title);
    for (KWndLabeledButton& button : m_Actions)
        AddChild(&button);
    m_List.SetScrollbar(&m_Scroll);
}

KUiSelPlayerNearby::~KUiSelPlayerNearby()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiSelPlayerNearby* KUiSelPlayerNearby::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiSelPlayerNearby;
        if (!s_pSelf)
            return nullptr;
        g_AddTopWindow(s_pSelf, WL_NORMAL);
        s_pSelf->LoadLayout(nullptr);
    }
    UiPlaySoundByIndex(0);
    s_pSelf->BringToTop();
    s_pSelf->Refresh();
    s_pSelf->Show();
    return s_pSelf;
}

void KUiSelPlayerNearby::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // The records are dropped even when the window is only hidden, since OpenWindow fetches a new
    // list at each showing.
    s_pSelf->ClearList();
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiSelPlayerNearby* KUiSelPlayerNearby::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiSelPlayerNearby::LoadScheme(const char* pszSchemeFolder)
{
    if (s_pSelf)
        s_pSelf->LoadLayout(pszSchemeFolder);
}

void KUiSelPlayerNearby::LoadLayout(const char* pszSchemeFolder)
{
    KIniFile ini;
    if (!g_LoadSchemeLayout(ini, kLayoutFile, pszSchemeFolder))
        return;
    Init(&ini, "Main");
    m_List.Init(&ini, "PlayerList");
    m_Scroll.Init(&ini, "Scroll");
    m_Close.Init(&ini, "Close");
    m_Refresh.Init(&ini, "Refresh");
    m_Name.Init(&ini, "InputEdit");
    m_Title.Init(&ini, "Title");
    int nCount = 0;
    ini.GetInteger(kActionSection, "Count", 0, &nCount);
    // Held between 0 and the number of buttons, as it bounds the loops over m_Actions: a count of
    // -2 becomes 0.
    m_nActionCount = nCount < 0 ? 0 : nCount > NEARBY_ACTION_COUNT ? NEARBY_ACTION_COUNT : nCount;
    for (int i = 0; i < NEARBY_ACTION_COUNT; ++i)
    {
        char szSection[32], szKey[32], szLabel[32] = {};
        std::snprintf(szSection, sizeof szSection, "ActionBtn_%d", i);
        m_Actions[i].Init(&ini, szSection);
        // Reset for each button, so a scheme with fewer actions keeps no kind from the one before.
        m_anActionKinds[i] = kNoAction;
        if (i >= m_nActionCount)
        {
            m_Actions[i].Hide();
            continue;
        }
        std::snprintf(szKey, sizeof szKey, "%d_Name", i);
        ini.GetString(kActionSection, szKey, "", szLabel, sizeof szLabel);
        std::snprintf(szKey, sizeof szKey, "%d_Id", i);
        ini.GetInteger(kActionSection, szKey, kNoAction, &m_anActionKinds[i]);
        m_Actions[i].SetLabel(szLabel);
        m_Actions[i].Show();
    }
}

// The list is detached before its records go.
void KUiSelPlayerNearby::ClearList()
{
    m_List.SetContent(nullptr, 0, sizeof(KUiNpcRef), 0);
    m_Players.clear();
    m_Players.shrink_to_fit();
}

void KUiSelPlayerNearby::Refresh()
{
    ClearList();
    if (!g_pCoreShell)
        return;
    // The core is asked twice: without a buffer for the number of players, then with a buffer of
    // that size. When the first answer is 0 or less, or memory runs out, the list stays empty.
    const int nCount = g_pCoreShell->GetGameData(GDC_ALL_NEARBY_PLAYERS, nullptr, 0, 0);
    if (nCount <= 0)
        return;
    std::vector<KUiNpcRef> players;
    try
    {
        players.resize(static_cast<size_t>(nCount));
    }
    catch (const std::bad_alloc&)
    {
        return;
    }
    int nFilled = g_pCoreShell->GetGameData(GDC_ALL_NEARBY_PLAYERS, players.data(), nCount, 0);
    // The second answer is not taken on trust: with room for 10 records, 12 is cut to 10 and -1
    // becomes 0. The unfilled records at the end are then dropped.
    nFilled = nFilled < 0 ? 0 : nFilled > nCount ? nCount : nFilled;
    players.resize(static_cast<size_t>(nFilled));
    // Swapped in before SetContent, so the list gets the array that the member keeps and not one
    // that ends with this call.
    m_Players.swap(players);
    m_List.SetContent(m_Players.data(), static_cast<int>(m_Players.size()), sizeof(KUiNpcRef),
                      offsetof(KUiNpcRef, szName));
}

void KUiSelPlayerNearby::OnAction(int nAction)
{
    char szName[sizeof(KUiNpcRef::szName)] = {};
    m_Name.GetText(szName, sizeof szName, false);
    const int nKind = m_anActionKinds[nAction];
    if (!szName[0] || nKind < 0)
        return;
    KUiNpcRef target = {};
    std::memcpy(target.szName, szName, sizeof target.szName);
    // A typed name that is not in the list goes out with its name alone and index -1. For a listed
    // one, the first record of that name replaces the whole target.
    target.nNpcIndex = -1;
    for (const KUiNpcRef& player : m_Players)
        if (std::strncmp(player.szName, szName, sizeof player.szName) == 0)
        {
            target = player;
            break;
        }
    if (KUiGameSpace* pSpace = UiGetGameSpace())
        pSpace->DoPlayerAction(&target, nKind);
}

int KUiSelPlayerNearby::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close))
        {
            // Closing by the button drops the records just as CloseWindow does, but keeps the
            // object.
            ClearList();
            Hide();
        }
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Refresh))
            Refresh();
        else
            for (int i = 0; i < m_nActionCount; ++i)
                if (wParam == reinterpret_cast<std::uintptr_t>(&m_Actions[i]))
                    OnAction(i);
        return 1;
    case UIMSG_LIST_SEL_CHANGE:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_List) && lParam >= 0 &&
            lParam < static_cast<std::intptr_t>(m_Players.size()))
        {
            const KUiNpcRef& player = m_Players[static_cast<size_t>(lParam)];
            // The length is bounded by the field's size, so a name that fills it without a
            // terminator is not read past its end.
            m_Name.SetText(player.szName, static_cast<int>(strnlen(player.szName, sizeof player.szName)));
        }
        return 1;
    case UIMSG_SCROLL_POS:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Scroll))
            m_List.SetTopItemIndex(static_cast<int>(lParam));
        return 1;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
