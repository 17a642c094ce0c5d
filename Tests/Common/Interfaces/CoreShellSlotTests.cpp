/*
 * Pins the order of the virtual methods in iCoreShell, on which callers that use slot numbers
 * depend. Each call names a slot by number and borrows the signature of the method expected there;
 * the fake then logs the slot of the method that was really reached. One comparison at the end
 * checks the whole log, so the calls have to stay complete and in rising order. The arguments only
 * need fitting types, as no results are checked.
 */
#include <gtest/gtest.h>

#include "FakeCoreShell.h"
#include "KUiNpcRef.h"
#include "KUiObject.h"
#include "SlotCall.h"

namespace
{
using tq::CallSlot;

// Each slot called by number with the signature the slot table gives it; the fake logs the
// method that really ran.
TEST(SlotOrder, CoreShellKeepsItsSeventyEightSlots)
{
    tq::FakeCoreShell fake;
    // The calls go through the interface pointer, since it is the interface's own slot table that
    // is being tested.
    iCoreShell* core = &fake;
    // One buffer serves all calls that take a text pointer, SceneOperation included, where it
    // passes as void*. Its contents are never looked at.
    char text[600] = {};
    // Everything handed over by pointer starts as zero, so a method that reads its argument meets
    // defined values.
    int a = 0, b = 0, cell[3] = {};
    bool flag = false;
    KUiNpcRef ref{};
    KUiObject object{};
    KUiShopPageEntry entries[1] = {};
    const unsigned char message[1] = {0};

    // The number chooses what is called and the decltype only describes how. Naming the method
    // also means that a renamed or removed one stops the test from compiling. If Breathe and
    // Release changed places in the interface, this call would run Release and the log would begin
    // with 1, 0 instead of 0, 1.
    CallSlot<decltype(&iCoreShell::Breathe)>(core, 0, 1);
    CallSlot<decltype(&iCoreShell::Release)>(core, 1);
    CallSlot<decltype(&iCoreShell::SetAccountName)>(core, 2, "abc");
    CallSlot<decltype(&iCoreShell::GetPlayerNpcFlag)>(core, 3);
    CallSlot<decltype(&iCoreShell::GetAutoPlayState)>(core, 4);
    CallSlot<decltype(&iCoreShell::GetPing)>(core, 5);
    CallSlot<decltype(&iCoreShell::GetMissleCount)>(core, 6);
    CallSlot<decltype(&iCoreShell::GetProtocolSize)>(core, 7, 88);
    // The intptr_t casts give the arguments the width of a pointer, which differs from that of a
    // plain int in a 64-bit build.
    CallSlot<decltype(&iCoreShell::OperationRequest)>(core, 8, 106, intptr_t(0), intptr_t(1), intptr_t(0));
    CallSlot<decltype(&iCoreShell::ProcessMouse)>(core, 9, 0u, 0u, 0);
    CallSlot<decltype(&iCoreShell::GetSelectedNpc)>(core, 10);
    // This call fills both kinds of out parameter, a record and an int, with locals that later
    // calls use again; the order of the calls matters for the log alone.
    CallSlot<decltype(&iCoreShell::FindSelectNpc)>(core, 11, 1, 2, 8, flag, &ref, &a, flag);
    CallSlot<decltype(&iCoreShell::FindNpcByName)>(core, 12, "abc", &ref, &a);
    CallSlot<decltype(&iCoreShell::FindSelectObject)>(core, 13, 1, 2, flag, &a, &b);
    CallSlot<decltype(&iCoreShell::SetNpcChatBubble)>(core, 14, &ref, "hi", 2);
    CallSlot<decltype(&iCoreShell::ApplyJoinTeam)>(core, 15, &ref);
    CallSlot<decltype(&iCoreShell::ApplyTradeInvite)>(core, 16, &ref, 0);
    CallSlot<decltype(&iCoreShell::ApplyTongInvite)>(core, 17, &ref);
    CallSlot<decltype(&iCoreShell::CastSkillAtPoint)>(core, 18, 1, 2, 3);
    CallSlot<decltype(&iCoreShell::AttackNpc)>(core, 19, 1, 2);
    CallSlot<decltype(&iCoreShell::SelectNpc)>(core, 20, 1);
    CallSlot<decltype(&iCoreShell::SelectObject)>(core, 21, 1);
    CallSlot<decltype(&iCoreShell::MoveToPoint)>(core, 22, 1, 2, 0);
    CallSlot<decltype(&iCoreShell::AddMoveMarker)>(core, 23, 1, 2);
    CallSlot<decltype(&iCoreShell::ScreenToMap)>(core, 24, 1, 2, cell);
    CallSlot<decltype(&iCoreShell::MoveToDirection)>(core, 25, 8u, 1u);
    CallSlot<decltype(&iCoreShell::TurnTo)>(core, 26, 1u);
    CallSlot<decltype(&iCoreShell::ThrowAwayItem)>(core, 27);
    CallSlot<decltype(&iCoreShell::GetNpcRelation)>(core, 28, 1);
    CallSlot<decltype(&iCoreShell::HasItemInHand)>(core, 29);
    // The general operations take their record as void*, so the cast states that type rather than
    // char* or KUiNpcRef*.
    CallSlot<decltype(&iCoreShell::SceneOperation)>(core, 30, 0u, static_cast<void*>(text), intptr_t(0));
    CallSlot<decltype(&iCoreShell::TongOperation)>(core, 31, 1u, static_cast<void*>(&ref), intptr_t(0));
    CallSlot<decltype(&iCoreShell::TeamOperation)>(core, 32, 1u, static_cast<void*>(nullptr), intptr_t(0));
    CallSlot<decltype(&iCoreShell::IsSkillCastable)>(core, 33, 1);
    CallSlot<decltype(&iCoreShell::AutoPlaySetting)>(core, 34, 0, intptr_t(1), 0, 0);
    CallSlot<decltype(&iCoreShell::GetGameData)>(core, 35, 7u, static_cast<void*>(nullptr), intptr_t(0), 0);
    CallSlot<decltype(&iCoreShell::DrawGameObject)>(core, 36, 4, 1, 0, 0, 2, 3, 0);
    CallSlot<decltype(&iCoreShell::PaintScene)>(core, 37);
    // A bare nullptr has a type of its own, std::nullptr_t; the cast gives the argument the
    // pointer type of the parameter. The same holds for the other null interface pointers below.
    CallSlot<decltype(&iCoreShell::SetClientCallback)>(core, 38, static_cast<IClientCallback*>(nullptr));
    // ProcessNetMsg gets no length, only the address of the one-byte message. SendPacket below
    // passes the same byte with its length, 1.
    CallSlot<decltype(&iCoreShell::ProcessNetMsg)>(core, 39, message);
    CallSlot<decltype(&iCoreShell::SetRepresentShell)>(core, 40, static_cast<iRepresentShell*>(nullptr));
    CallSlot<decltype(&iCoreShell::SetMusic)>(core, 41, static_cast<KMusic*>(nullptr));
    CallSlot<decltype(&iCoreShell::SetScreenSize)>(core, 42, 800, 600);
    CallSlot<decltype(&iCoreShell::SetNetClient)>(core, 43, static_cast<IClient*>(nullptr));
    CallSlot<decltype(&iCoreShell::SendPacket)>(core, 44, static_cast<const void*>(message), 1);
    CallSlot<decltype(&iCoreShell::GetItemSize)>(core, 45, 1, &a, &b);
    CallSlot<decltype(&iCoreShell::IsItemLocked)>(core, 46, 1);
    CallSlot<decltype(&iCoreShell::GetPlayerCoin)>(core, 47);
    CallSlot<decltype(&iCoreShell::GetItemNature)>(core, 48, 1, 4);
    CallSlot<decltype(&iCoreShell::GetItemFrameKind)>(core, 49, 1, 4);
    CallSlot<decltype(&iCoreShell::GetItemGenre)>(core, 50, 1, 4);
    CallSlot<decltype(&iCoreShell::IsItemDamaged)>(core, 51, 1);
    CallSlot<decltype(&iCoreShell::GetPlayerLockState)>(core, 52);
    CallSlot<decltype(&iCoreShell::GetItemStackCount)>(core, 53, 1);
    CallSlot<decltype(&iCoreShell::GetPlayerSkillState)>(core, 54, 1, &a);
    CallSlot<decltype(&iCoreShell::GetSkillName)>(core, 55, 1, text);
    CallSlot<decltype(&iCoreShell::GetSkillDesc)>(core, 56, 1, text);
    CallSlot<decltype(&iCoreShell::GetSkillLevelDesc)>(core, 57, 1, text);
    CallSlot<decltype(&iCoreShell::GetSkillMagicDesc)>(core, 58, 1, text, 1);
    CallSlot<decltype(&iCoreShell::GetSkillIcon)>(core, 59, 1, text);
    CallSlot<decltype(&iCoreShell::GetSkillEquipLimit)>(core, 60, 1, 1);
    CallSlot<decltype(&iCoreShell::GetSkillHand)>(core, 61, 1, 1);
    CallSlot<decltype(&iCoreShell::GetMapName)>(core, 62, 1, text);
    CallSlot<decltype(&iCoreShell::GetItemSpecialPrice)>(core, 63, 1);
    CallSlot<decltype(&iCoreShell::GetNpcStallState)>(core, 64, 1, 2);
    CallSlot<decltype(&iCoreShell::GetPlayerFightMode)>(core, 65);
    CallSlot<decltype(&iCoreShell::SplitItemStack)>(core, 66, static_cast<const KUiObject*>(&object), 1, 0);
    CallSlot<decltype(&iCoreShell::FindNpcId)>(core, 67, 1);
    CallSlot<decltype(&iCoreShell::GetPlayerCurrency)>(core, 68, 8u);
    CallSlot<decltype(&iCoreShell::GetShopPageItems)>(core, 69, 0, entries, 0);
    CallSlot<decltype(&iCoreShell::GetShopPageLayout)>(core, 70, 0, entries, 0);
    CallSlot<decltype(&iCoreShell::SkillListQuery)>(core, 71, 0u, 0);
    CallSlot<decltype(&iCoreShell::GetItemTradeFlag)>(core, 72, 1);
    CallSlot<decltype(&iCoreShell::GetItemDetailType)>(core, 73, 1);
    CallSlot<decltype(&iCoreShell::GetItemParticularType)>(core, 74, 1);
    CallSlot<decltype(&iCoreShell::GetItemLevel)>(core, 75, 1);
    CallSlot<decltype(&iCoreShell::GetItemSeries)>(core, 76, 1);
    // A new method at the end of the interface needs its own call after this one, with 78 as its
    // number, along with a raised CORE_SHELL_SLOT_COUNT; otherwise the lists below differ in
    // length.
    CallSlot<decltype(&iCoreShell::GetItemUseState)>(core, 77, 1);

    // Equal lists mean that slots 0 to 77 each ran the expected method once. Swapped methods show
    // as swapped numbers, a forgotten call as a gap.
    EXPECT_EQ(fake.Log().Slots(), tq::SlotsUpTo(CORE_SHELL_SLOT_COUNT));
}
}
