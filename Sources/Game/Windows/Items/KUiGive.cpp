/*
 * Runs the box into which the player puts items for the server to take, change or list for sale.
 * OpenWindow gets a title and a text, opens the bag beside the box, tells the server that the box
 * is open and lets SetMode derive the mode from the title. The mode then decides in OnAssemble
 * which checks run and which request goes out. The close button and CancelGive only send a cancel
 * request; the window itself goes away through CloseBox, which also gives input back to the world
 * view and reports the box closed.
 */
#include "KUiGive.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "EncodedText.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "ItemGridActions.h"
#include "KIniFile.h"
#include "KUiItem.h"
#include "KUiPlayerBaseInfo.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "Tcvn3Text.h"
#include "UiLayout.h"
#include "UiMessages.h"
#include "UiObjectServices.h"
#include "UiShellWindows.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiGive* KUiGive::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiGive.ini";
const int kLeft1024 = 360;
const int kTop1024 = 155;

const int kSoundOpen = 0;
const int kSoundItem = 3;

// What operation 57 tells the server: the box open (with the core's room 14) or closed.
const int kBoxOpen = 1;
const int kBoxRoom = 14;
// Operation 45: take the items back, or do what the box is for; operation 72's listing.
const int kGiveCancel = 0;
const int kGiveConfirm = 1;
const int kListOnBlackMarket = 1;
const int kMoveIntoBag = 1;

// The status checks of a pick in the box: status 0, and 1 to 4.
const int kStatusKindNormal = 0;
const int kStatusKindTrade = 1;

// The black market's price bounds: in vạn, and in xu.
const int kMinVan = 10;
const int kMaxVan = 99999;
const int kMinXu = 5;
const int kMaxXu = 500;

const auto kTitle1 = KTcvn3Text(u8"Hoán Vũ Trang Bị");
const auto kTitle2 = KTcvn3Text(u8"Thăng Cấp Trang Bị");
const auto kTitle3 = KTcvn3Text(u8"Long Thạch");
const auto kTitle4 = KTcvn3Text(u8"Khoáng Thạch");
const auto kTitle5 = KTcvn3Text(u8"Đồ Phổ Định Quốc");
const auto kTitle6 = KTcvn3Text(u8"Đồ Phổ An Bang");
const auto kTitle7 = KTcvn3Text(u8"Đồ Phổ HKMP");
const auto kTitle8 = KTcvn3Text(u8"Thay đổi loại Trang Bị");
const auto kTitleBlackMarket = KTcvn3Text(u8"Chợ Đen");
const auto kTitleDaTau = KTcvn3Text(u8"Dã Tẩu");
const auto kTitleBaoVanDong = KTcvn3Text(u8"Bao Vạn Đồng");
const auto kTitle11 = KTcvn3Text(u8"Rương Vô Hạn");

// Ties a window title to the mode it stands for; the title text is the only thing by which SetMode
// tells the modes apart.
struct KGiveMode
{
    const char* pszTitle;
    int         nMode;
};
// The entries point into the title constants, which must therefore stay defined above this table.
// Two different titles share MODE_SINGLE_ITEM, so they get the same checks.
const KGiveMode kModes[] = {
    {kTitle1.c_str(), 1}, {kTitle2.c_str(), 2}, {kTitle3.c_str(), 3}, {kTitle4.c_str(), 4},
    {kTitle5.c_str(), 5}, {kTitle6.c_str(), 6}, {kTitle7.c_str(), 7}, {kTitle8.c_str(), 8},
    {kTitleBlackMarket.c_str(), KUiGive::MODE_BLACK_MARKET}, {kTitleDaTau.c_str(), KUiGive::MODE_SINGLE_ITEM},
    {kTitleBaoVanDong.c_str(), KUiGive::MODE_SINGLE_ITEM}, {kTitle11.c_str(), 11},
};

// The maps that refuse the box to a player who is not protected; pairs of first and last id.
const int kRefusingMaps[][2] = {
    {1, 1},     {11, 11},   {20, 20},   {37, 37},   {53, 53},   {78, 78},   {80, 80},   {99, 101},
    {121, 121}, {153, 153}, {162, 162}, {174, 174}, {176, 176}, {208, 208}, {220, 220}, {250, 255},
    {325, 325}, {337, 337}, {380, 380}, {393, 393}, {396, 397}, {435, 435}, {480, 485}, {520, 520},
    {710, 710}, {845, 850}, {853, 853}, {876, 876}, {885, 885}, {896, 896}, {925, 927}, {968, 968},
};

const auto kRefused =
    KTcvn3Text(u8"Trạng thái <color=yellow>[ không được bảo vệ ]<color> không thể sử dụng tính năng này");
const auto kOneItemOnly = KTcvn3Text(u8"Lỗi: Chỉ đặt vào 1 vật phẩm mỗi lần");
const auto kLocked = KTcvn3Text(u8"Lỗi: vật phẩm này đã bị khóa không thể thao tác");
const auto kGold = KTcvn3Text(u8"Lỗi: vật phẩm này thuộc nhóm trang bị Hoàng Kim không thể thao tác");
const auto kUnknownItem = KTcvn3Text(u8"Lỗi: không xác định vật phẩm cần bán vui lòng liên hệ admin");
const auto kVanBounds = KTcvn3Text(u8"Giá rao bán phải từ\n10v - 100kv");
const auto kXuBounds = KTcvn3Text(u8"Giá rao bán phải từ\n5xu - 500xu");
const auto kOnePrice = KTcvn3Text(u8"Chỉ có thể điền\n1 trong 2 giá bán xu hoặc vạn");
const auto kNoPrice = KTcvn3Text(u8"Lỗi: không xác định giá bán");
const auto kClose = KTcvn3Text(u8"Đóng (ESC)");

// Both ends of a range belong to it: map 100 falls within 99 to 101 and gives true, while 102 lies
// in no pair and gives false.
bool RefusesUnprotected(int nMapId)
{
    for (const auto& range : kRefusingMaps)
        if (nMapId >= range[0] && nMapId <= range[1])
            return true;
    return false;
}

void Refuse(const char* pszText)
{
    g_ShowMessageBox(pszText, nullptr, kClose.c_str(), nullptr, 0, -1);
}

// Does not test g_pCoreShell; each caller has to do so before it comes here.
int Request(int nOperation, intptr_t p1, intptr_t p2)
{
    return g_pCoreShell->OperationRequest(nOperation, p1, p2, 0);
}

intptr_t AsArg(const void* p)
{
    return reinterpret_cast<intptr_t>(p);
}

std::uintptr_t AsParam(const KWndWindow& wnd)
{
    return reinterpret_cast<std::uintptr_t>(&wnd);
}
}

// The assemble button starts enabled; WndProc ignores its clicks while this flag is zero.
KUiGive::KUiGive() : m_nMode(MODE_OTHER), m_bAssembleEnabled(1)
{
}

KUiGive::~KUiGive()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

void KUiGive::Initialize()
{
    AddChild(&m_Title);
    AddChild(&m_Content);
    AddChild(&m_ContentScroll);
    // Ties the scroll bar to the text list; the way back, from a moved bar to the first line
    // shown, is UIMSG_SCROLL_POS in WndProc.
    m_Content.SetScrollbar(&m_ContentScroll);
    for (int i = 0; i < PANEL_COUNT; ++i)
    {
        AddChild(&m_PanelBox[i]);
        AddChild(&m_PanelCaption[i]);
        AddChild(&m_PanelList[i]);
    }
    AddChild(&m_Assemble);
    AddChild(&m_Close);
    AddChild(&m_ItemBox);
    AddChild(&m_PriceTextVan);
    AddChild(&m_PriceEditVan);
    AddChild(&m_PriceTextXu);
    AddChild(&m_PriceEditXu);
    AddChild(&m_TipBtn);
    char szScheme[128];
    if (g_UiSession.GetSchemePath(szScheme, sizeof szScheme))
        LoadLayout(szScheme);
    m_ItemBox.SetContainerId(UOC_GIVE_BOX);
    g_AddTopWindow(this, WL_TOPMOST);
}

KUiGive* KUiGive::OpenWindow(const char* pszTitle, const char* pszText)
{
    if (!g_pCoreShell)
        return nullptr;
    KUiPlayerBaseInfo me = {};
    g_pCoreShell->SceneOperation(SOP_PLAYER_BASE_INFO, &me, 0);
    // Both conditions must hold for a refusal: a fight mode other than 0 and a map from the table.
    // The test comes before any change, so a refused call creates no window and sends no open
    // report.
    if (me.nFightMode != 0 && RefusesUnprotected(me.nMapId))
    {
        // The core shows it as a line of the automatic play's chat.
        Request(COP_AUTOPLAY_MESSAGE, intptr_t(std::strlen(kRefused.c_str())), AsArg(kRefused.c_str()));
        return nullptr;
    }
    if (!s_pSelf)
    {
        s_pSelf = new (std::nothrow) KUiGive;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    KUiGive& box = *s_pSelf;
    // The bag is opened only if it is not already showing, so that the player has items at hand to
    // move into the box.
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, false);
    UiCloseWindow(UIW_MSG_SEL, false);
    Request(COP_SEND_134, kBoxOpen, kBoxRoom);
    // The world view stays without input until CloseBox turns it on again, so every way of closing
    // the box has to pass through there.
    g_EnableGameSpaceInput(false);
    UiPlaySoundByIndex(kSoundOpen);
    box.m_Title.SetText(pszTitle ? pszTitle : "", -1);
    box.m_Content.Clear();
    if (pszText)
    {
        char szText[1024];
        // The encoder needs a writable buffer, so it works on a copy and the caller's text stays
        // as it was. A text longer than 1023 bytes is cut, and the length passed on is the one the
        // encoder returns.
        std::snprintf(szText, sizeof szText, "%s", pszText);
        const int nLength =
            TEncodeText(reinterpret_cast<unsigned char*>(szText), static_cast<int>(std::strlen(szText)), nullptr);
        box.m_Content.AddOneMessage(szText, nLength, 0, 0, nullptr);
    }
    box.FillItems();
    // Must run on each opening, since a reused window still has the mode, the caption and the
    // price fields of its last title.
    box.SetMode(pszTitle);
    box.BringToTop();
    box.Show();
    return s_pSelf;
}

// Rebuilds the grid from the core's list, so items already in the box appear at once; the item
// sound is asked for once per entry, and an empty list leaves an empty grid.
void KUiGive::FillItems()
{
    m_ItemBox.Clear();
    for (const KUiObjectEntry& entry : g_QueryItemEntries(GDC_GIVE_BOX_ITEMS))
    {
        g_ApplyItemChange(m_ItemBox, entry, true);
        UiPlaySoundByIndex(kSoundItem);
        BringToTop();
    }
}

// The server closes the box; the world view takes input again unless the market wants it kept.
void KUiGive::CloseBox(bool bDestroy)
{
    if (!UiIsWindowVisible(UIW_SHOP_ONLINE))
        g_EnableGameSpaceInput(true);
    // Nothing after this call touches a member, which matters because bDestroy asks for the
    // instance to be destroyed.
    g_CloseInstance(s_pSelf, bDestroy);
    if (g_pCoreShell)
        Request(COP_SEND_134, 0, 0);
}

void KUiGive::CloseWindow(bool bDestroy)
{
    if (s_pSelf)
        CloseBox(bDestroy);
}

// Sends the request only while the box is visible and does not close it; closing is left to
// CloseWindow.
void KUiGive::CancelGive()
{
    if (GetIfVisible() && g_pCoreShell)
        Request(COP_TRACKER_1, kGiveCancel, 0);
}

KUiGive* KUiGive::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

void KUiGive::LoadScheme(const char* pszScheme)
{
    if (s_pSelf && pszScheme)
        s_pSelf->LoadLayout(pszScheme);
}

void KUiGive::LoadLayout(const char* pszScheme)
{
    KIniFile ini;
    if (!g_LoadItemLayout(ini, kLayoutFile, pszScheme, kLeft1024, kTop1024))
        return;
    Init(&ini, "Main");
    m_Title.Init(&ini, "Title");
    m_Content.Init(&ini, "ContentList");
    m_ContentScroll.Init(&ini, "ContentScroll");
    // One row per panel, with the sections of its box, caption and list in the order in which the
    // loop below reads the columns.
    const char* const kPanelSections[PANEL_COUNT][3] = {
        {"BoxInfo", "TextBoxInfo", "ContentInfo"},
        {"BoxCongThuc", "TextBoxCongThuc", "ContentCongThuc"},
        {"BoxTyLeThanhPham", "TextBoxTyLeThanhPham", "ContentTyLeThanhPham"},
    };
    for (int i = 0; i < PANEL_COUNT; ++i)
    {
        m_PanelBox[i].Init(&ini, kPanelSections[i][0]);
        m_PanelCaption[i].Init(&ini, kPanelSections[i][1]);
        m_PanelList[i].Init(&ini, kPanelSections[i][2]);
    }
    m_Assemble.Init(&ini, "Assemble");
    m_Close.Init(&ini, "Close");
    m_ItemBox.Init(&ini, "Items");
    // Pick and put are switched on after the grid's Init, so each change of scheme enables them
    // again as well.
    m_ItemBox.EnableDropHint(true);
    m_ItemBox.EnablePickPut(true);
    m_PriceTextVan.Init(&ini, "PriceTextVan");
    m_PriceEditVan.Init(&ini, "PriceEditVan");
    m_PriceTextXu.Init(&ini, "PriceTextXu");
    m_PriceEditXu.Init(&ini, "PriceEditXu");
    m_TipBtn.Init(&ini, "TipBtn");
}

// Compares titles byte for byte in their encoded form, so a title that differs in a single
// character, or a null one, leaves MODE_OTHER. All panels are hidden whatever the mode, and the
// price fields appear for the black market alone.
void KUiGive::SetMode(const char* pszTitle)
{
    m_nMode = MODE_OTHER;
    for (const KGiveMode& mode : kModes)
        if (pszTitle && std::strcmp(mode.pszTitle, pszTitle) == 0)
            m_nMode = mode.nMode;
    m_PanelCaption[PANEL_INFO].SetText(pszTitle ? pszTitle : "", -1);
    for (int i = 0; i < PANEL_COUNT; ++i)
    {
        m_PanelBox[i].Hide();
        m_PanelCaption[i].Hide();
        m_PanelList[i].Hide();
    }
    ShowPrice(m_nMode == MODE_BLACK_MARKET);
}

void KUiGive::ShowPrice(bool bShow)
{
    KWndWindow* const kPrice[] = {&m_PriceTextVan, &m_PriceEditVan, &m_PriceTextXu, &m_PriceEditXu};
    for (KWndWindow* pWnd : kPrice)
        if (bShow)
            pWnd->Show();
        else
            pWnd->Hide();
    // Emptied on showing, so a price typed for an earlier item is not offered for the next one.
    if (bShow)
    {
        m_PriceEditVan.ClearText(false);
        m_PriceEditXu.ClearText(false);
    }
}

void KUiGive::ClearInfo()
{
    m_PanelList[PANEL_INFO].Clear();
    m_PanelBox[PANEL_INFO].Hide();
    m_PanelCaption[PANEL_INFO].Hide();
    m_PanelList[PANEL_INFO].Hide();
}

// A null location is ignored here, whereas the extra bag takes it as a call to refresh. Putting in
// and taking out both ask for the sound and raise the window.
void KUiGive::UpdateItem(const KUiItemLocation* pLocation, int bAdd)
{
    if (!s_pSelf || !pLocation)
        return;
    g_ApplyItemChange(s_pSelf->m_ItemBox, *pLocation, bAdd != 0);
    UiPlaySoundByIndex(kSoundItem);
    s_pSelf->BringToTop();
}

// Expects a count of at least 1, which OnAssemble ensures by returning earlier for an empty box.
// Each refusal shows its own message, so the caller only has to stop on false.
bool KUiGive::CheckSingleItem(int nCount)
{
    if (nCount > 1)
    {
        Refuse(kOneItemOnly.c_str());
        return false;
    }
    // The count can only be 1 by now, so this is a single record, zeroed by the trailing
    // parentheses before the core fills it.
    KUiItemKindInfo* pKinds = new (std::nothrow) KUiItemKindInfo[size_t(nCount)]();
    if (!pKinds)
    {
        Refuse(kUnknownItem.c_str());
        return false;
    }
    g_pCoreShell->GetGameData(GDC_GIVE_BOX_KINDS, pKinds, nCount, 0);
    // Copied out before the array is freed, so the checks below can return early without leaking
    // it.
    const KUiItemKindInfo kind = pKinds[0];
    delete[] pKinds;
    // A locked item is refused before its kind is looked at.
    if (kind.nLock)
    {
        Refuse(kLocked.c_str());
        return false;
    }
    if (kind.nNature)
    {
        Refuse(kGold.c_str());
        return false;
    }
    return true;
}

// Returns the price with its currency in the sign, and 0 after a refusal the player has already
// been told about. For example, 50 vạn with no xu gives 50, and 20 xu with no vạn gives -20. With
// 50 and 20 both filled in the result is 0, and with both fields empty the vạn bounds refuse it,
// since 0 is below 10.
int KUiGive::BlackMarketPrice()
{
    const int nVan = m_PriceEditVan.GetIntNumber();
    const int nXu = m_PriceEditXu.GetIntNumber();
    int nPrice = 0;
    if (nXu == 0)
    {
        if (nVan < kMinVan || nVan > kMaxVan)
        {
            Refuse(kVanBounds.c_str());
            return 0;
        }
        nPrice = nVan;
    }
    else if (nVan == 0)
    {
        if (nXu < kMinXu || nXu > kMaxXu)
        {
            Refuse(kXuBounds.c_str());
            return 0;
        }
        nPrice = -nXu;
    }
    else if (nXu > 0 && nVan > 0)
    {
        Refuse(kOnePrice.c_str());
        return 0;
    }
    else
        nPrice = nXu <= 0 ? nVan : -nXu;
    if (nPrice == 0)
        Refuse(kNoPrice.c_str());
    return nPrice;
}

void KUiGive::OnAssemble()
{
    // With a null buffer the call serves only to get the number of items in the box.
    const int nCount = g_pCoreShell->GetGameData(GDC_GIVE_BOX_ITEMS, nullptr, 0, 0);
    // Confirming an empty box simply closes it; no confirm request is sent.
    if (nCount <= 0)
    {
        ClearInfo();
        CloseBox(false);
        return;
    }
    // The item check comes before the price is read, so a locked item or a second one is reported
    // first. Other modes skip it and may confirm several items at once.
    if ((m_nMode == MODE_BLACK_MARKET || m_nMode == MODE_SINGLE_ITEM) && !CheckSingleItem(nCount))
        return;
    if (m_nMode == MODE_BLACK_MARKET)
    {
        // The core lists it by general command 17: positive in vạn, negative in xu.
        const int nPrice = BlackMarketPrice();
        if (nPrice == 0)
            return;
        // The info panel is cleared only once the price has been accepted. The return below keeps
        // the listing from being followed by the ordinary confirm request.
        ClearInfo();
        Request(COP_COMMAND_17, kListOnBlackMarket, nPrice);
        return;
    }
    if (m_nMode == MODE_SINGLE_ITEM)
        ClearInfo();
    Request(COP_TRACKER_1, kGiveConfirm, 0);
}

int KUiGive::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case UIMSG_OBJECT_PICKDROP:
    {
        // The panel is cleared even if the move is then not allowed, because what it says may no
        // longer fit the items.
        ClearInfo();
        // Either of the two statuses is enough; the move is dropped only when both checks fail or
        // there is no core.
        if (!g_pCoreShell ||
            !(g_UiSession.CheckStatus(kStatusKindNormal) || g_UiSession.CheckStatus(kStatusKindTrade)))
            return 0;
        const KUiObjectPlace* pPicked = reinterpret_cast<const KUiObjectPlace*>(wParam);
        const KUiObjectPlace* pDrop = reinterpret_cast<const KUiObjectPlace*>(lParam);
        g_ItemGridMove(m_ItemBox, UOC_GIVE_BOX, pPicked, pDrop);
        return 0;
    }
    case UIMSG_OBJECT_RCLICK:
        ClearInfo();
        if (g_pCoreShell && wParam)
        {
            // This local lives only to the end of the block, so the address passed below is valid
            // just for the duration of the request.
            const KUiItemLocation location =
                g_ItemLocationOf(*reinterpret_cast<const KUiObject*>(wParam), UOC_GIVE_BOX);
            Request(COP_ITEM_SLOT_CLEAR, AsArg(&location), kMoveIntoBag);
        }
        return 0;
    case UIMSG_SCROLL_POS:
        // Messages from other scroll bars are swallowed without effect, since only this bar moves
        // the text.
        if (wParam == AsParam(m_ContentScroll))
            m_Content.SetFirstShowLine(static_cast<int>(lParam));
        return 0;
    case UIMSG_BUTTON_CLICK:
        // OnAssemble and what it calls use the core without testing it, so the test here has to
        // stay.
        if (wParam == AsParam(m_Assemble) && m_bAssembleEnabled && g_pCoreShell)
            OnAssemble();
        else if (wParam == AsParam(m_Close) && IsVisible() && g_pCoreShell)
            Request(COP_TRACKER_1, kGiveCancel, 0);
        return 0;
    default:
        return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    }
}
