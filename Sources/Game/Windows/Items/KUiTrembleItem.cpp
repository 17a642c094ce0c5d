/*
 * Keeps nine item boxes in step with the core's build slots and turns the player's actions into
 * requests to the core. OpenWindow creates the single instance and fills the boxes through
 * Refresh; afterwards UpdateItem changes them one at a time. A drag goes from WndProc to
 * OnPickDrop, which checks the drop with AcceptsDrop and sends a move request without touching the
 * boxes. Assemble counts the items and puts the question, whose answer returns to WndProc and
 * starts the effect. Tick counts the effect down in m_nEffectCounter and then asks for the script,
 * so that counter is also the mark of a running assembly.
 */
#include "KUiTrembleItem.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "AppShells.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "KUiItem.h"
#include "KUiObject.h"
#include "KUiSession.h"
#include "SchemeLayout.h"
#include "SysMsgHooks.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WindowInstance.h"
#include "WndManager.h"
#include "iCoreShell.h"

KUiTrembleItem* KUiTrembleItem::s_pSelf = nullptr;

namespace
{
const char kLayoutFile[] = "UiTremble.ini";
// Initialize uses one index for both the box and its section, so this order must stay that of the
// BOX values.
const char* const kBoxSections[GEM_BOXES] = {"Item",    "GemLevel", "GemSpirit", "GemGold", "GemWood",
                                             "GemWater", "GemFire", "GemEarth",  "GemLucky"};
const int kSoundOpen = 0;
const int kTradable = 2;
const int kEquipmentGenre = 0;
const int kGemGenre = 4;
const int kLevelGem = 239;
const int kSpiritGem = 240;
const int kElementGem = 238;
const int kAssembleQuestion = 256;
const int kConfirm = 0;
const int kBuildRoom = 16;
const int kScriptNumber = 1;
// The first eight boxes take part; exactly two items make an assembly.
const int kCountedBoxes = 8;
const int kItemsNeeded = 2;

// The texts of the layout's "ReturnInfo" section by use.
enum RETURN_INFO
{
    // Each value is both an index into m_szTexts and the key in the section: RI_LEVEL is 5 and
    // reads key "5". A new text must therefore go in at the same place here and in the layout, and
    // GEM_TEXTS must grow with it.
    RI_CONFIRM, RI_TOO_FEW, RI_TOO_MANY, RI_NOT_EQUIPMENT, RI_LUCKY, RI_LEVEL, RI_SPIRIT, RI_ELEMENT,
};

constexpr KTcvn3Text kOneAtATime(u8"Chỉ đặt vào số lượng 1 vật phậm.");
constexpr KTcvn3Text kConfirmButton(u8"Xác nhận");
constexpr KTcvn3Text kCancelButton(u8"Hủy bỏ");
}

KUiTrembleItem::KUiTrembleItem() : m_nEffectCounter(0), m_szTexts()
{
}

KUiTrembleItem::~KUiTrembleItem()
{
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

// Runs once per instance. When the layout can't be loaded the window is still registered, and its
// texts stay empty because the constructor zeroed them.
void KUiTrembleItem::Initialize()
{
    AddChild(&m_Assemble);
    AddChild(&m_Close);
    AddChild(&m_Effect);
    for (KWndObjectBox& box : m_Boxes)
    {
        AddChild(&box);
        box.SetObjectGenre(UOG_ITEM);
        // The same container id goes into the move requests of OnPickDrop.
        box.SetContainerId(UOC_GEM_BOX);
    }
    KIniFile ini;
    if (g_LoadSchemeLayout(ini, kLayoutFile))
    {
        Init(&ini, "Main");
        m_Effect.Init(&ini, "Effect");
        m_Assemble.Init(&ini, "Assemble");
        m_Close.Init(&ini, "Close");
        for (int i = 0; i < GEM_BOXES; ++i)
            m_Boxes[i].Init(&ini, kBoxSections[i]);
        for (int i = 0; i < GEM_TEXTS; ++i)
        {
            char szKey[4];
            std::snprintf(szKey, sizeof szKey, "%d", i);
            ini.GetString("ReturnInfo", szKey, "", m_szTexts[i], sizeof m_szTexts[i]);
        }
    }
    m_Effect.Hide();
    m_nEffectCounter = 0;
    g_AddTopWindow(this, WL_NORMAL);
}

KUiTrembleItem* KUiTrembleItem::OpenWindow()
{
    if (!s_pSelf)
    {
        // The nothrow form returns null when memory runs out, which the next test depends on;
        // plain new would throw instead.
        s_pSelf = new (std::nothrow) KUiTrembleItem;
        if (!s_pSelf)
            return nullptr;
        s_pSelf->Initialize();
    }
    UiPlaySoundByIndex(kSoundOpen);
    if (!KUiItem::GetIfVisible())
        KUiItem::OpenWindow(true, false);
    // An instance that already exists is refilled too, so its boxes show the core's present slots
    // and not those of an earlier opening.
    s_pSelf->Refresh();
    s_pSelf->BringToTop();
    s_pSelf->Show();
    // CloseWindow gives this input back. Hiding the window by another way would leave the game
    // world without it.
    g_EnableGameSpaceInput(false);
    return s_pSelf;
}

void KUiTrembleItem::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    g_EnableGameSpaceInput(true);
    g_CloseInstance(s_pSelf, bDestroy);
    if (!g_pCoreShell)
        return;
    KUiObjectEntry entries[GEM_BOXES] = {};
    g_pCoreShell->GetGameData(GDC_BUILD_SLOTS, entries, 0, 0);
    g_pCoreShell->OperationRequest(COP_SEND_ITEM_SIZES, kBuildRoom, 0, 0);
}

KUiTrembleItem* KUiTrembleItem::GetIfVisible()
{
    return g_VisibleInstance(s_pSelf);
}

// nY is the box index, 0 to 8, and a location outside that range is dropped. For a removal nothing
// else in the location is read.
void KUiTrembleItem::UpdateItem(const KUiItemLocation* pLocation, bool bAdd)
{
    if (!pLocation || !s_pSelf || pLocation->nY < 0 || pLocation->nY >= GEM_BOXES)
        return;
    KWndObjectBox& box = s_pSelf->m_Boxes[pLocation->nY];
    if (bAdd)
        box.SetObject(pLocation->nGenre, pLocation->nId, pLocation->nWidth, pLocation->nHeight);
    else
        box.Clear();
}

// The boxes are cleared first because an entry without an item is skipped and would otherwise
// leave the old item standing. An entry names its box by nY, not by its place in the array.
void KUiTrembleItem::Refresh()
{
    for (KWndObjectBox& box : m_Boxes)
        box.Clear();
    KUiObjectEntry entries[GEM_BOXES] = {};
    if (g_pCoreShell)
        g_pCoreShell->GetGameData(GDC_BUILD_SLOTS, entries, 0, 0);
    for (const KUiObjectEntry& entry : entries)
        if (entry.nGenre != UOG_NONE && entry.nY >= 0 && entry.nY < GEM_BOXES)
            m_Boxes[entry.nY].SetObject(entry.nGenre, entry.nId, entry.nWidth, entry.nHeight);
}

// The length passed on includes the terminating zero: a text of 10 bytes is sent as 11.
void KUiTrembleItem::ShowText(const char* pszText) const
{
    if (g_SysMsgHooks.pfnShowChatSystemText)
        g_SysMsgHooks.pfnShowChatSystemText(pszText, static_cast<int>(std::strlen(pszText)) + 1);
}

bool KUiTrembleItem::AcceptsDrop(int nBox, int nItem) const
{
    if (!g_pCoreShell || g_pCoreShell->GetItemTradeFlag(nItem) != kTradable)
        return false;
    const int nGenre = g_pCoreShell->GetItemGenre(nItem, UOG_ITEM);
    const int nDetail = g_pCoreShell->GetItemDetailType(nItem);
    // Stays -1 for an accepted item, else holds the index of the text to show. Refusals that
    // return directly, such as the trade flag above or detail types 10 and 11 below, don't use it.
    int nRefusal = -1;
    switch (nBox)
    {
    case BOX_ITEM:
        if (nGenre != kEquipmentGenre)
            nRefusal = RI_NOT_EQUIPMENT;
        else if (nDetail == 10 || nDetail == 11)
            return false;
        break;
    case BOX_LEVEL:
        if (nGenre != kGemGenre || nDetail != kLevelGem)
            nRefusal = RI_LEVEL;
        break;
    case BOX_SPIRIT:
        if (nGenre != kGemGenre || nDetail != kSpiritGem)
            nRefusal = RI_SPIRIT;
        break;
    case BOX_LUCKY:
        // No lucky gem is named yet: the box refuses every item.
        if (g_pCoreShell->GetItemStackCount(nItem) >= 2)
        {
            ShowText(kOneAtATime.c_str());
            return false;
        }
        nRefusal = RI_LUCKY;
        break;
    // Boxes 3 to 7 share this one test.
    default:
        if (nGenre != kGemGenre || nDetail != kElementGem)
            nRefusal = RI_ELEMENT;
        break;
    }
    if (nRefusal < 0)
        return true;
    ShowText(m_szTexts[nRefusal]);
    return false;
}

// A refused drop still lets the box's own item be picked up.
void KUiTrembleItem::OnPickDrop(const KUiObjectPlace* pPicked, const KUiObjectPlace* pDrop)
{
    // Either place identifies the box. When an item is swapped for the held one both are given,
    // and the picked one is used.
    const KUiObjectPlace* pPlace = pPicked ? pPicked : pDrop;
    int nBox = -1;
    for (int i = 0; pPlace && i < GEM_BOXES; ++i)
        if (pPlace->pControl == &m_Boxes[i])
            nBox = i;
    if (nBox < 0 || !g_pCoreShell)
        return;
    KUiItemLocation picked = {}, drop = {};
    if (pPicked)
    {
        KUiObject object = {};
        m_Boxes[nBox].GetBoxObject(&object);
        static_cast<KUiObjectEntry&>(picked) = object;
    }
    bool bDrop = false;
    if (pDrop)
    {
        KUiObject held = {};
        g_GetHeldObject(&held);
        static_cast<KUiObjectEntry&>(drop) = held;
        bDrop = AcceptsDrop(nBox, held.nId);
        // With nothing to pick up, a refused drop leaves no request to send. With an item in the
        // box, the request goes on with the pick alone.
        if (!bDrop && !pPicked)
            return;
    }
    // Both halves of the move concern the same box, addressed as UpdateItem and Refresh read it:
    // the index in nY.
    for (KUiItemLocation* pLocation : {&picked, &drop})
    {
        pLocation->nX = 0;
        pLocation->nY = nBox;
        pLocation->nContainer = UOC_GEM_BOX;
    }
    // A missing half is sent as 0. Picking up sends (picked, 0), dropping into an empty box (0,
    // drop), a swap both, and a swap whose drop was refused (picked, 0).
    g_pCoreShell->OperationRequest(COP_MOVE_ITEM, pPicked ? reinterpret_cast<std::intptr_t>(&picked) : 0,
                                   bDrop ? reinterpret_cast<std::intptr_t>(&drop) : 0, 0);
}

// Adds up what GetBoxObject returns for boxes 0 to 7, so an item in the lucky box doesn't count.
// Equipment with one level gem makes 2 and brings the question; equipment with two gems makes 3
// and brings the text for too many. Nothing starts here: the effect waits for the answer in
// WndProc.
void KUiTrembleItem::Assemble(bool bByKey)
{
    int nItems = 0;
    KUiObject object = {};
    for (int i = 0; i < kCountedBoxes; ++i)
        nItems += m_Boxes[i].GetBoxObject(&object);
    if (nItems < kItemsNeeded)
        ShowText(m_szTexts[RI_TOO_FEW]);
    else if (nItems > kItemsNeeded)
        ShowText(m_szTexts[RI_TOO_MANY]);
    else if (bByKey || !IsPlaying())
        g_ShowMessageBox(m_szTexts[RI_CONFIRM], this, kConfirmButton.c_str(), kCancelButton.c_str(),
                         kAssembleQuestion, 0);
}

void KUiTrembleItem::StartEffect()
{
    m_Effect.SetFrame(0);
    m_Effect.RestartFrameTimer();
    // Zero means idle, so the count has to begin at 1 for IsPlaying to hold from this moment. The
    // controls disabled below come back when Tick ends the effect.
    m_nEffectCounter = 1;
    m_Effect.Show();
    EnableControls(false);
}

void KUiTrembleItem::EnableControls(bool bEnable)
{
    for (KWndObjectBox& box : m_Boxes)
        box.EnablePickPut(bEnable);
    m_Assemble.Enable(bEnable);
    m_Close.Enable(bEnable);
}

// The effect plays twice over before the server is asked.
void KUiTrembleItem::Tick()
{
    if (m_Effect.IsVisible())
        m_Effect.NextFrame();
    if (!m_nEffectCounter)
        return;
    // With 10 frames the limit is 21: twenty ticks raise the counter from 1 to 21, and the next
    // one finishes. With no frames the limit is 1 and the first tick finishes.
    if (m_nEffectCounter < 2 * m_Effect.GetFrameCount() + 1)
    {
        ++m_nEffectCounter;
        return;
    }
    m_Effect.Hide();
    // The window is made usable again before the core is looked at, so a missing core can't leave
    // the controls disabled.
    EnableControls(true);
    m_nEffectCounter = 0;
    // The name travels as an integer holding its address; a string literal stays valid for the
    // whole run of the program.
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_RUN_SERVER_SCRIPT, kScriptNumber, reinterpret_cast<std::intptr_t>("main"), 0);
}

int KUiTrembleItem::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    switch (uMsg)
    {
    case WM_KEYDOWN:
        if (wParam == VK_RETURN)
            Assemble(true);
        else if (wParam == VK_ESCAPE)
            CloseWindow(true);
        else
            return 0;
        return 1;
    case UIMSG_BUTTON_CLICK:
        if (wParam == reinterpret_cast<std::uintptr_t>(&m_Assemble))
            Assemble(false);
        else if (wParam == reinterpret_cast<std::uintptr_t>(&m_Close) && !IsPlaying())
            CloseWindow(true);
        return 1;
    case UIMSG_OBJECT_PICKDROP:
        // In another session status the message is consumed without moving anything.
        if (g_UiSession.GetStatus() == 0)
            OnPickDrop(reinterpret_cast<const KUiObjectPlace*>(wParam), reinterpret_cast<const KUiObjectPlace*>(lParam));
        return 1;
    case UIMSG_REQUEST_RESULT:
        // wParam brings back the id given to g_ShowMessageBox in Assemble. Another answer than
        // kConfirm leaves the boxes as they are.
        if (wParam == std::uintptr_t(kAssembleQuestion) && lParam == kConfirm)
            StartEffect();
        return 1;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
