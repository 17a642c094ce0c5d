#pragma once

// The item windows' tests (WindowsTest.h) with the item windows registered as the program
// registers them, a core whose bag the test fills (items with TCVN3 names and stack counts),
// Shift and Ctrl under the test's hand, and the UI status back at 0 at the end.
#include "WindowsTest.h"

#include <cstdio>

#include "CoreNotify.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "FakeKeyState.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "Items/ItemSearchFilter.h"
#include "Items/ItemWindowHooks.h"
#include "Items/KUiBreakItem.h"
#include "Items/KUiExpandItem.h"
#include "Items/KUiGive.h"
#include "Items/KUiItem.h"
#include "Items/KUiStoreBox.h"
#include "KClientCallback.h"
#include "KUiPlayerBaseInfo.h"
#include "TextBytes.h"
#include "UiMessages.h"
#include "UiObjectServices.h"

namespace tq
{
// One item of the fake core's bag.
struct BagItem
{
    int nId;
    int x, y, w, h;
    std::string name;   // TCVN3
    int nStack;
};

class ItemTest : public WindowsTest
{
protected:
    ItemTest() : WindowsTest(100000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        m_SavedHooks = g_ItemWindowHooks;
        g_ItemSearchFilter[0] = 0;
        g_UiSession.SetStatus(0);
        g_RegisterItemWindows();
        bag = {{11, 0, 0, 2, 3, tq::Tcvn3(u8"Bộ áo vải"), 1},
               {12, 2, 0, 2, 2, tq::Tcvn3(u8"Giày cấp 1"), 1},
               {13, 4, 0, 1, 1, tq::Tcvn3(u8"Kim sáng dược cấp 1"), 5}};
        s_pBag = &bag;
        s_pEvents = &events;
        core.AnswerGameData(GDC_BAG_ITEMS, [](void* pOut, intptr_t nCapacity, int) {
            const int nCount = static_cast<int>(s_pBag->size());
            if (!pOut)
                return nCount;
            KUiObjectEntry* pEntries = static_cast<KUiObjectEntry*>(pOut);
            int n = 0;
            for (; n < nCount && n < nCapacity; ++n)
            {
                const BagItem& item = (*s_pBag)[size_t(n)];
                pEntries[n] = {UOG_ITEM, item.nId, item.x, item.y, item.w, item.h};
            }
            return n;
        });
        core.AnswerGameData(GDC_ITEM_NAME, [](void* pOut, intptr_t nId, int) {
            if (const BagItem* pItem = Find(int(nId)))
                std::snprintf(static_cast<char*>(pOut), GDC_ITEM_NAME_SIZE, "%s", pItem->name.c_str());
            return 0;
        });
        core.AnswerGameData(GDC_ITEM_TRADE_INFO, [](void* pOut, intptr_t pInfo, int) {
            const BagItem* pItem = pOut ? Find(static_cast<const KUiItemLocation*>(pOut)->nId) : nullptr;
            if (!pItem || !pInfo)
                return 0;
            std::snprintf(reinterpret_cast<KUiItemTradeInfo*>(pInfo)->szName, 64, "%s", pItem->name.c_str());
            return 1;
        });
        s_Operations.clear();
        s_Splits.clear();
        s_nStallNameAnswer = 1;
        core.SetAnswer(CoreShellSlot::OperationRequest, [](const RecordedCall& call) {
            if (call.n[0] != COP_PLAY_UI_SOUND)
                s_Operations.push_back(Describe(call));
            return call.n[0] == COP_STALL_NAME ? s_nStallNameAnswer : 1;
        });
        core.SetAnswer(CoreShellSlot::SplitItemStack, [](const RecordedCall& call) {
            s_Splits.push_back(std::to_string(reinterpret_cast<const KUiObject*>(call.n[0])->nId) + " " +
                               std::to_string(call.n[1]) + " " + std::to_string(call.n[2]));
            return 0;
        });
        core.SetAnswer(CoreShellSlot::GetItemStackCount, [](const RecordedCall& call) {
            const BagItem* pItem = Find(int(call.n[0]));
            return pItem ? pItem->nStack : 0;
        });
    }
    void TearDown() override
    {
        // The windows the test made up go first, so that nothing keeps the bag open.
        for (int i = 0; i < UIW_COUNT; ++i)
            if (i != UIW_ITEM)
                g_UiShellWindows[i] = {};
        g_ItemWindowHooks = {};
        KUiBreakItem::CloseWindow(true);
        KUiExpandItem::CloseWindow(true);
        KUiGive::CloseWindow(true);
        KUiStoreBox::CloseWindow(true);
        KUiItem::CloseWindow(true);
        g_ItemWindowHooks = m_SavedHooks;
        for (fnShowItemSearch& pfnView : g_ItemSearchViews)
            pfnView = nullptr;
        const int kContainers[] = {UOC_BAG, UOC_EXTRA_BAG, 11, 12, 13, 14, 15, 16, UOC_GIVE_BOX};
        for (int nContainer : kContainers)
            g_SetContainerItemHandler(nContainer, nullptr);
        g_SetCoreNotifyHandler(CORENOTIFY_STORE_BOX, nullptr);
        g_SetCoreNotifyHandler(CORENOTIFY_GIVE_BOX, nullptr);
        g_UiSchemeLoaders[USL_ITEM] = g_UiSchemeLoaders[USL_EXPAND_ITEM] = g_UiSchemeLoaders[USL_STORE_BOX] = nullptr;
        g_UiSession.SetStatus(0);
        s_pBag = nullptr;
        s_pEvents = nullptr;
        WindowsTest::TearDown();
    }

    // The bag opened on the fake core's items.
    KUiItem& OpenBag()
    {
        UiOpenWindow(UIW_ITEM, true);
        KUiItem* pBag = KUiItem::GetIfVisible();
        EXPECT_NE(nullptr, pBag);
        return *pBag;
    }
    // The grid's record of the item.
    static KUiObject Object(const BagItem& item)
    {
        KUiObject object = {};
        static_cast<KUiObjectEntry&>(object) = {UOG_ITEM, item.nId, item.x, item.y, item.w, item.h};
        return object;
    }
    static void Click(KWndWindow& wnd, KWndWindow& button)
    {
        wnd.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&button), 0);
    }
    // A left click on the item's cell with nothing held, as the grid reports it.
    static void PickUp(KUiItem& bagWindow, const BagItem& item)
    {
        KUiObjectPlace place = {&bagWindow.GetItemBox(), 0, item.x, item.y};
        bagWindow.WndProc(UIMSG_OBJECT_PICKDROP, reinterpret_cast<std::uintptr_t>(&place), 0);
    }
    static void RightClick(KUiItem& bagWindow, const BagItem& item)
    {
        KUiObject object = Object(item);
        bagWindow.WndProc(UIMSG_OBJECT_RCLICK, reinterpret_cast<std::uintptr_t>(&object),
                          reinterpret_cast<std::intptr_t>(&bagWindow.GetItemBox()));
    }
    // A window of the shell's table that is only shown.
    static void Shown(UI_WINDOW eWindow)
    {
        g_UiShellWindows[eWindow].pfnIsVisible = [] { return 1; };
    }
    // The operation requests since the last call but the window sounds, as "op p1 p2 p3", with a
    // location written "#id@container:x,y" (or "-" for none) and a stall name as its text.
    std::vector<std::string> TakeOperations()
    {
        std::vector<std::string> taken;
        taken.swap(s_Operations);
        return taken;
    }
    // What the split requests asked since the last call: "id count flag".
    std::vector<std::string> TakeSplits()
    {
        std::vector<std::string> taken;
        taken.swap(s_Splits);
        return taken;
    }
    // The player is in the fight state, and so not protected.
    void Unprotected() { InMap(0, true); }
    // The player's map, and whether the player is in the fight state.
    void InMap(int nMapId, bool bUnprotected)
    {
        s_nMapId = nMapId;
        s_bUnprotected = bUnprotected;
        core.SetAnswer(CoreShellSlot::SceneOperation, [](const RecordedCall& call) {
            if (call.n[0] == SOP_PLAYER_BASE_INFO)
            {
                reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1])->nFightMode = s_bUnprotected ? 1 : 0;
                reinterpret_cast<KUiPlayerBaseInfo*>(call.n[1])->nMapId = s_nMapId;
            }
            return 0;
        });
    }
    // The message box's text, its lines joined and their padding dropped.
    static std::string MessageBoxText()
    {
        std::string text;
        for (const std::string& line : Lines(&KUiInformation::Instance().GetContent()))
            if (line.find_first_not_of(' ') != std::string::npos)
                text += (text.empty() ? "" : "\n") + line.substr(line.find_first_not_of(' '));
        return text;
    }
    // Whether a paint of the window fills a rectangle of the colour (a dimmed or covered grid).
    bool PaintFills(KWndWindow& window, unsigned uColour)
    {
        represent.Clear();
        window.PaintWindow();
        for (const RecordedCall& call : represent.Log().OfSlot(20))
            if (call.n[1] == DRAW_GENRE_FILL_RECT && call.As<KDrawLine>().colour == uColour)
                return true;
        return false;
    }
    // The records of a container the fake core lists for a data query.
    void AnswerEntries(unsigned uCode, const std::vector<KUiObjectEntry>* pEntries)
    {
        core.AnswerGameData(uCode, [pEntries](void* pOut, intptr_t nCapacity, int) {
            const int nCount = static_cast<int>(pEntries->size());
            if (!pOut)
                return nCount;
            int n = 0;
            for (; n < nCount && n < nCapacity; ++n)
                static_cast<KUiObjectEntry*>(pOut)[n] = (*pEntries)[size_t(n)];
            return n;
        });
    }

    // What the windows and hooks the test stands in did, in order.
    static void Event(const std::string& event) { s_pEvents->push_back(event); }

    // Clothes, shoes and a stack of five potions, unless the test puts in others.
    std::vector<BagItem> bag;
    std::vector<std::string> events;
    FakeKeyState<&g_pfnWndKeyState> keys;

private:
    static const BagItem* Find(int nId)
    {
        for (const BagItem& item : *s_pBag)
            if (item.nId == nId)
                return &item;
        return nullptr;
    }
    // The records the requests point at live only during the call: they are written down then.
    static std::string Location(long long nAddress)
    {
        const KUiItemLocation* p = reinterpret_cast<const KUiItemLocation*>(nAddress);
        return p ? "#" + std::to_string(p->nId) + "@" + std::to_string(p->nContainer) + ":" + std::to_string(p->nX) +
                       "," + std::to_string(p->nY)
                 : "-";
    }
    static std::string Describe(const RecordedCall& call)
    {
        const std::string op = std::to_string(call.n[0]) + " ";
        switch (call.n[0])
        {
        case COP_MOVE_ITEM:
            return op + Location(call.n[1]) + " " + Location(call.n[2]);
        case COP_USE_ITEM:
        case COP_SELL_ITEM:
        case COP_REPAIR_ITEM:
        case COP_BIND_ITEM:
        case COP_UNBIND_ITEM:
        case COP_ITEM_SLOT:
        case COP_BUY_GOODS:
        case COP_BUY_FROM_STALL:
        case COP_STALL_PRICE:
        case COP_ITEM_SLOT_CLEAR:
            return op + Location(call.n[1]) + " " + std::to_string(call.n[2]);
        case COP_STALL_NAME:
            return op + reinterpret_cast<const char*>(call.n[1]);
        default:
            return op + std::to_string(call.n[1]) + " " + std::to_string(call.n[2]) + " " + std::to_string(call.n[3]);
        }
    }

protected:
    // What operation 54 answers: 0 as without a link to the server.
    static inline int s_nStallNameAnswer = 1;

private:
    static inline std::vector<std::string> s_Operations;
    static inline std::vector<std::string> s_Splits;
    static inline std::vector<BagItem>* s_pBag = nullptr;
    static inline int s_nMapId = 0;
    static inline bool s_bUnprotected = false;
    static inline std::vector<std::string>* s_pEvents = nullptr;
    KItemWindowHooks m_SavedHooks = {};
};
}
