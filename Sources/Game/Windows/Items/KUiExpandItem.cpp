/*
 * Shows the items of the extra bag's container in a searchable grid and turns clicks, drops and
 * buttons into requests to the core. OpenWindow makes or reuses the single instance and has
 * Refresh rebuild the grid from the core's list; after that UpdateItem applies single changes.
 * Every paint asks for the rental seconds anew and sets the title or dims the grid from them. The
 * search text is kept through KUiItem, not here, so closing the window, or asking for it in a
 * barred map while it exists, clears the text there.
 */
#include "KUiExpandItem.h"

#include <windows.h>

#include <cstdio>
#include <new>
#include <vector>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "GameDataCodes.h"
#include "ItemGridActions.h"
#include "ItemSearchFilter.h"
#include "ItemWindowHooks.h"
#include "KIniFile.h"
#include "KUiItem.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiClock.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"
#include "iRepresentShell.h"

KUiExpandItem* KUiExpandItem::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiExpandItem.ini";
const int kLeft1024 = 580;
const int kTop1024 = 110;

// Indexed by BUTTON, so the order must follow the enum; a name out of place would give one button
// the layout of another.
const char* const kButtonSections[KUiExpandItem::BTN_COUNT] = {
    "CloseBtn", "OpenExItem", "AutoCollectLagBtn", "AutoCollectStackBtn", "AutoSortBtn",
};

const int kSoundOpen = 0;

// The server's tidy-up commands of the extra bag.
const int kCommandSort = 801;
const int kSortExtraBag = -2;
const int kCommandCollectLag = 802;
const int kCommandCollectStack = 803;

// Beyond half a year of rent the time left is not worth a title.
const float kSecondsPerDay = 86400.0f;
const float kDaysWithoutTitle = 180.0f;
const unsigned kExpiredColor = 0x191079A5;

// The moves of operation 68 and the use of operation 10 from here.
const int kMoveIntoBag = 1;

const auto kExpired = KTcvn3Text(u8"Đã Hết Hạn");
const auto kDaysLeft = KTcvn3Text(u8"Còn %0.1f ngày");
const auto kSortRefused = KTcvn3Text(u8"<color=red> đã hết hạn<color>\nkhông thể thao tác");
const auto kClose = KTcvn3Text(u8"Đóng (ESC)");

// Uses g_pCoreShell without a test, so callers check it first, as PaintWindow and OnButton do.
int SecondsLeft()
{
    return g_pCoreShell->GetGameData(GDC_EXTRA_BAG_SECONDS, nullptr, 0, 0);
}

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

KUiExpandItem::KUiExpandItem() : m_uLastRequestTime(0)
{
}

KUiExpandItem::~KUiExpandItem()
{
    // Clears the pointer only if it names this object; once it is null, the next OpenWindow builds
    // a new window.
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiExpandItem::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_SearchBox);
    AddChild(&m_ItemBox);
    for (KWndLabeledButton& button : m_Buttons)
        AddChild(&button);
    m_uLastRequestTime = 0;
    m_ItemBox.SetContainerId(UOC_EXTRA_BAG);
    char szScheme[128];
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        LoadLayout(szScheme);
    g_AddTopWindow(this, WL_NORMAL);
}

KUiExpandItem* KUiExpandItem::OpenWindow()
{
    if (!g_pCoreShell)
        return nullptr;
    KUiPlayerBaseInfo me = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &me, 0);
    // The map is tested before anything is created, so a refused call makes no window, and an
    // existing one is hidden rather than destroyed.
    if (g_IsItemRoomBarredMap(me.nMapId))
    {
        if (s_pSelf)
        {
            KUiItem::SetSearchFilter("");
            s_pSelf->Hide();
        }
        return nullptr;
    }
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiExpandItem;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(kSoundOpen);
    // Runs for a reused instance too, so the grid starts from the core's present list and not from
    // what it held when last shown.
    s_pSelf->Refresh();
    s_pSelf->BringToTop();
    s_pSelf->m_Buttons[BTN_OPEN_WITH_BAG].CheckButton(g_bOpenExpandWithBag ? 1 : 0);
    s_pSelf->Show();
    return s_pSelf;
}

void KUiExpandItem::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    KUiItem::SetSearchFilter("");
    g_CloseInstance(s_pSelf, bDestroy);
}

KUiExpandItem* KUiExpandItem::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiExpandItem::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

// Runs once from Initialize and again through LoadScheme on a live window. If the layout cannot be
// loaded it returns before the first Init, so the controls keep the settings they had.
void KUiExpandItem::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadItemLayout(ini, kLayoutFile, pszScheme, kLeft1024, kTop1024))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    const BUTTON kOrder[] = {BTN_COLLECT_LAG, BTN_COLLECT_STACK, BTN_SORT, BTN_CLOSE, BTN_OPEN_WITH_BAG};
    for (BUTTON eButton : kOrder)
        m_Buttons[eButton].Init(&ini, kButtonSections[eButton]);
    m_SearchBox.Init(&ini, "SearchBox");
    KUiItem::SetSearchFilter(KUiItem::GetSearchFilter());
    m_ItemBox.Init(&ini, "ItemBox");
    m_ItemBox.EnableDropHint(true);
    // Sets the check mark from the global choice once the button has been laid out again.
    m_Buttons[BTN_OPEN_WITH_BAG].CheckButton(g_bOpenExpandWithBag ? 1 : 0);
}

void KUiExpandItem::UpdateItem(const KUiItemLocation* pLocation, int bAdd)
{
    if (!s_pSelf)
        return;
    if (!pLocation)
    {
        s_pSelf->Refresh();
        return;
    }
    // Money is skipped here as in Refresh, so both ways of filling the grid leave out the same
    // records.
    if (pLocation->nGenre == UOG_MONEY)
        return;
    g_ApplyItemChange(s_pSelf->m_ItemBox, *pLocation, bAdd != 0);
}

// Has an effect only on an existing instance; while shop mode is on, items can be neither picked
// from the grid nor put into it.
void KUiExpandItem::SetShopMode(int bOn)
{
    if (s_pSelf)
        s_pSelf->m_ItemBox.EnablePickPut(!bOn);
}

void KUiExpandItem::ShowSearchFilter(const char* pszFilter)
{
    if (s_pSelf)
        g_ShowItemSearch(s_pSelf->m_SearchBox, s_pSelf->m_ItemBox, pszFilter);
}

void KUiExpandItem::Refresh()
{
    // Clearing comes before the core test, so without a core the grid ends up empty instead of
    // showing old items.
    m_ItemBox.Clear();
    if (!g_pCoreShell)
        return;
    // The core lists a record of genre 1 first, which is no item.
    for (const KUiObjectEntry& entry : g_QueryItemEntries(GDC_EXTRA_BAG_ITEMS))
        if (entry.nGenre != UOG_MONEY)
        {
            g_ApplyItemChange(m_ItemBox, entry, true);
        }
}

void KUiExpandItem::PaintWindow()
{
    // The base class paints first, so the rectangle drawn below for an expired rental lies over
    // the grid.
    KWndShowAnimate::PaintWindow();
    if (!g_pRepresentShell || !g_pCoreShell)
        return;
    const int nSeconds = SecondsLeft();
    if (nSeconds <= 0)
    {
        int x = 0, y = 0, w = 0, h = 0;
        m_ItemBox.GetAbsolutePos(&x, &y);
        m_ItemBox.GetSize(&w, &h);
        KDrawLine rect = {x, y, 0, x + w, y + h, 0, kExpiredColor};
        g_pRepresentShell->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
        // At exactly nothing left the title keeps what it said.
        if (nSeconds < 0)
            m_Title.SetText(kExpired.c_str(), -1);
        return;
    }
    // For example, 216000 seconds / 86400 gives 2.5, shown with one decimal; 15552000 seconds
    // gives exactly 180 days, which is no longer below the limit, so the title is hidden.
    const float fDays = float(nSeconds) / kSecondsPerDay;
    if (fDays < kDaysWithoutTitle)
    {
        char szTitle[32];
        std::snprintf(szTitle, sizeof szTitle, kDaysLeft.c_str(), double(fDays));
        m_Title.SetText(szTitle, -1);
        m_Title.Show();
    }
    else
        m_Title.Hide();
}

// Ctrl with the bag open moves the item into the bag; otherwise it is used.
void KUiExpandItem::UseOrMove(const KUiItemLocation& location)
{
    const intptr_t nItem = reinterpret_cast<intptr_t>(&location);
    // A negative key state means the key is held down. Without a key function, or with the bag
    // hidden, the item is used even if Ctrl is pressed.
    if (g_pfnWndKeyState && g_pfnWndKeyState(VK_CONTROL) < 0 && KUiItem::GetIfVisible())
        g_pCoreShell->OperationRequest(COP_ITEM_SLOT_CLEAR, nItem, kMoveIntoBag, 0);
    else
        g_pCoreShell->OperationRequest(COP_USE_ITEM, nItem, UOC_EXTRA_BAG, 0);
}

void KUiExpandItem::RequestTidyUp(int nCommand, int nParam)
{
    // A request exactly 1000 ms after the last is still dropped, one after 1001 ms goes out. The
    // time is stored only when a request is sent, so dropped clicks do not lengthen the wait.
    if (!g_pCoreShell || g_GetUiTickCount() - m_uLastRequestTime <= REQUEST_INTERVAL_MS)
        return;
    m_uLastRequestTime = g_GetUiTickCount();
    g_pCoreShell->OperationRequest(COP_FEATURE_COMMAND, nCommand, nParam, 0);
}

void KUiExpandItem::OnButton(int nButton)
{
    switch (nButton)
    {
    case BTN_CLOSE:
        CloseWindow(false);
        break;
    case BTN_COLLECT_LAG:
        RequestTidyUp(kCommandCollectLag, 0);
        break;
    case BTN_COLLECT_STACK:
        RequestTidyUp(kCommandCollectStack, 0);
        break;
    case BTN_SORT:
        // Sorting is the one command that looks at the rental time here; with 0 seconds or less
        // the player gets a message and no request is made, so the one-second gate is not touched.
        if (g_pCoreShell && SecondsLeft() > 0)
            RequestTidyUp(kCommandSort, kSortExtraBag);
        else if (g_pCoreShell)
            g_ShowEncodedMessageBox(kSortRefused.c_str(), nullptr, kClose.c_str(), nullptr, 0, -1);
        break;
    case BTN_OPEN_WITH_BAG:
        // Flips the global choice only; OpenWindow and LoadLayout copy it to the button's check
        // mark.
        g_bOpenExpandWithBag = !g_bOpenExpandWithBag;
        break;
    default:
        break;
    }
}

int KUiExpandItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_OBJECT_PICKDROP:
        g_ItemGridPickDrop(m_ItemBox, UOC_EXTRA_BAG, reinterpret_cast<const KUiObjectPlace*>(wParam),
                           reinterpret_cast<const KUiObjectPlace*>(lParam));
        return 0;
    case UIMSG_OBJECT_CLICK:
        g_ItemGridObjectClick(reinterpret_cast<const KUiObject*>(wParam), UOC_EXTRA_BAG, &UseOrMove);
        return 0;
    case UIMSG_OBJECT_RCLICK:
        g_ItemGridRightClick(reinterpret_cast<const KUiObject*>(wParam), UOC_EXTRA_BAG, &UseOrMove);
        return 0;
    case UIMSG_BUTTON_CLICK:
        // The message carries the address of the clicked control, which is compared with each
        // button to find its BUTTON index.
        for (int i = 0; i < BTN_COUNT; ++i)
            if (wParam == AsParam(m_Buttons[i]))
                OnButton(i);
        return 0;
    case UIMSG_EDIT_CHANGED:
        if (wParam == AsParam(m_SearchBox))
            g_ItemSearchEdited(m_SearchBox);
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
