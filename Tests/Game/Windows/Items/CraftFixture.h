#pragma once

// The crafting and gem assembly windows' tests (the character windows' helpers) with the item
// windows registered as the program registers them, items the test describes by their core
// record, the crafting room's four and the gem room's nine entries, and the chat pad's system
// lines. Operation 62 is logged with its script's name.
#include "Character/CharacterFixture.h"

#include <map>
#include <set>

#include "Items/ItemSearchFilter.h"
#include "Items/ItemWindowHooks.h"
#include "Items/KUiCrafting.h"
#include "Items/KUiItem.h"
#include "Items/KUiTrembleItem.h"
#include "KWndObjectBox.h"
#include "TextBytes.h"
#include "UiObjectServices.h"

namespace tq
{
class CraftTest : public CharacterTest
{
protected:
    void SetUp() override
    {
        CharacterTest::SetUp();
        m_SavedHooks = g_ItemWindowHooks;
        g_RegisterItemWindows();
        s_pSelf = this;
        core.AnswerGameData(GDC_ITEM_INFO, [](void* pOut, intptr_t nItem, int) {
            const auto found = s_pSelf->items.find(int(nItem));
            if (!pOut || found == s_pSelf->items.end())
                return 0;
            *static_cast<KUiItemInfo*>(pOut) = found->second;
            return 1;
        });
        core.AnswerGameData(GDC_COMPOUND_SLOTS, [](void* pOut, intptr_t, int) {
            std::memcpy(pOut, s_pSelf->room, sizeof s_pSelf->room);
            return CRAFT_BOXES;
        });
        core.AnswerGameData(GDC_BUILD_SLOTS, [](void* pOut, intptr_t, int) {
            std::memcpy(pOut, s_pSelf->gems, sizeof s_pSelf->gems);
            return GEM_BOXES;
        });
        core.SetAnswer(CoreShellSlot::OperationRequest, [](const RecordedCall& call) {
            if (call.n[0] == COP_RUN_SERVER_SCRIPT)
                s_pSelf->ops.push_back("62 " + std::to_string(call.n[1]) + " " +
                                       reinterpret_cast<const char*>(call.n[2]));
            else if (call.n[0] != COP_PLAY_UI_SOUND)
                s_pSelf->ops.push_back(Operation(call));
            return 0;
        });
        core.SetAnswer(CoreShellSlot::GetItemGenre, [](const RecordedCall& call) { return Info(call).nGenre; });
        core.SetAnswer(CoreShellSlot::GetItemDetailType, [](const RecordedCall& call) { return Info(call).nDetail; });
        core.SetAnswer(CoreShellSlot::GetItemStackCount, [](const RecordedCall& call) { return Info(call).nStack; });
        core.SetAnswer(CoreShellSlot::GetItemTradeFlag,
                       [](const RecordedCall& call) { return s_pSelf->untradable.count(int(call.n[0])) ? 0 : 2; });
        g_SysMsgHooks.pfnShowChatSystemText = [](const char* pszText, int) { s_pSelf->chat.push_back(pszText); };
    }
    void TearDown() override
    {
        // A craft under way ends before the window can go.
        for (int i = 0; i < 200 && KUiCrafting::GetIfVisible() && KUiCrafting::GetIfVisible()->GetEffectState(); ++i)
            Tick(100);
        KUiCrafting::CloseWindow();
        KUiTrembleItem::CloseWindow(true);
        KUiInformation::Close();
        KUiItem::CloseWindow(true);
        for (int nContainer : {UOC_BAG, UOC_CRAFT_BOX, UOC_GEM_BOX})
            g_SetContainerItemHandler(nContainer, nullptr);
        for (unsigned uId : {CORENOTIFY_CRAFTING, CORENOTIFY_CRAFTING_CLOSE})
            g_SetCoreNotifyHandler(uId, nullptr);
        g_ItemSearchViews[ISV_BAG] = nullptr;
        g_UiSchemeLoaders[USL_ITEM] = nullptr;
        g_ItemWindowHooks = m_SavedHooks;
        s_pSelf = nullptr;
        CharacterTest::TearDown();
    }

    // An item the core knows: its record as data query 68 gives it.
    KUiItemInfo& Item(int nId, int nGenre, int nDetail)
    {
        KUiItemInfo& info = items[nId];
        info = {};
        info.nIndex = nId;
        info.nGenre = nGenre;
        info.nDetail = nDetail;
        info.nStack = 1;
        return info;
    }
    // One window tick after the clock moved on.
    void Tick(unsigned uMs)
    {
        Step(uMs);
        g_TickAllWindows();
    }
    // The core's notice that an item came into (bAdd) or left a box of a room.
    void BoxChange(int nContainer, int nBox, int nId, bool bAdd)
    {
        KUiItemLocation location = {};
        static_cast<KUiObjectEntry&>(location) = {UOG_ITEM, nId, 0, nBox, 1, 1};
        location.nContainer = nContainer;
        Notify(CORENOTIFY_CONTAINER_ITEM, reinterpret_cast<intptr_t>(&location), bAdd);
    }
    // A click on the box with the item held (0: nothing held), as the box reports it.
    static void DropOn(KWndWindow& wnd, KWndObjectBox& box, int nHeld)
    {
        KUiObjectPlace place = {&box, 1, 0, 0};
        KUiObject box_object = {};
        const bool bFilled = box.GetBoxObject(&box_object) != 0;
        g_DropHeldObject();
        if (nHeld)
        {
            KUiObject held = {};
            static_cast<KUiObjectEntry&>(held) = {UOG_ITEM, nHeld, 0, 0, 1, 1};
            g_HoldObject(&held, nullptr);
        }
        wnd.WndProc(UIMSG_OBJECT_PICKDROP, bFilled ? reinterpret_cast<std::uintptr_t>(&place) : 0,
                    nHeld ? reinterpret_cast<std::intptr_t>(&place) : 0);
    }
    std::vector<std::string> TakeOps()
    {
        std::vector<std::string> taken;
        taken.swap(ops);
        return taken;
    }

    std::map<int, KUiItemInfo> items;
    std::set<int> untradable;
    KUiObjectEntry room[CRAFT_BOXES] = {};
    KUiObjectEntry gems[GEM_BOXES] = {};
    std::vector<std::string> chat;

private:
    static const KUiItemInfo& Info(const RecordedCall& call)
    {
        static const KUiItemInfo kNone = {};
        const auto found = s_pSelf->items.find(int(call.n[0]));
        return found == s_pSelf->items.end() ? kNone : found->second;
    }

    static inline CraftTest* s_pSelf = nullptr;
    KItemWindowHooks m_SavedHooks = {};
};
}
