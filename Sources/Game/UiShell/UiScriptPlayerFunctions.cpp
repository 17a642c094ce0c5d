// The UI script functions that act on the world and on other players: the mouse bindings' actions
// at the binding's point, and the actions by a player's name.
#include <cstdio>
#include <cstring>

#include <windows.h>

#include "AppShells.h"
#include "CoreOperations.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KUiGameSpace.h"
#include "KUiObject.h"
#include "TeamRecords.h"
#include "UiScript.h"
#include "UiScriptFunctions.h"
#include "UiScriptHooks.h"
#include "UiShell.h"
#include "WndManager.h"
#include "iCoreShell.h"

namespace
{
// Two paths lead to a player here. The mouse functions take the point from g_MouseHotKeyContext
// and find who stands there, while the others look up a name given by the script. Both check that
// the target is a player character and then hand it to the game space's DoPlayerAction with an
// action code. Movement, attacks and skill casts go to the core shell directly, and the shortcut
// functions to g_UiScriptHooks. Without a core shell the functions that need one do nothing.
const int kPlayerRelations = 13;
const int kAllRelations = 31;
const int kRelationEnemy = 8;
const int kRelationDialog = 16;
const int kKindPlayer = 1;
// The genre of a skill icon dragged from a skill window.
const int kGenreSkillIcon = 0x20003;

// The context's point is used only while bRunning is set. The check also covers the core pointer,
// so callers may use g_pCoreShell freely once this has returned true.
bool MouseReady()
{
    return g_MouseHotKeyContext.bRunning && g_pCoreShell;
}

// The player under the binding's point, when no item is held.
bool PlayerAtPointer(KUiNpcRef& target, bool bLast)
{
    // MouseReady must stay first, as the second call goes through the core pointer. On this exit
    // the target is not touched, so callers may read it only after a true result.
    if (!MouseReady() || g_pCoreShell->HasItemInHand())
        return false;
    int nKind = 0;
    target = {};
    // Both conditions are needed: the search can also hit something that is no player, which nKind
    // tells.
    return g_pCoreShell->FindSelectNpc(g_MouseHotKeyContext.x, g_MouseHotKeyContext.y, kPlayerRelations, false,
                                       &target, &nKind, bLast) == 1 &&
           nKind == kKindPlayer;
}

int ActOnPointer(int nAction)
{
    KUiNpcRef target;
    if (PlayerAtPointer(target, false))
        UiGetGameSpace()->DoPlayerAction(&target, nAction);
    return 0;
}

// A player found by name who is a player character.
int ActOnName(lua_State* L, int nAction)
{
    if (uiscript::Count(L) != 1 || !g_pCoreShell)
        return 0;
    // An empty name is refused before the core is asked to search.
    const char* pszName = uiscript::Text(L, 1);
    if (!pszName[0])
        return 0;
    KUiNpcRef target = {};
    int nKind = 0;
    if (g_pCoreShell->FindNpcByName(pszName, &target, &nKind) == 1 && nKind == kKindPlayer)
        UiGetGameSpace()->DoPlayerAction(&target, nAction);
    return 0;
}

// The skill id bound to a shortcut cell. The set is zeroed first, so a cell the core does not fill
// gives 0. The caller must have checked the core pointer.
int HandSkill(int nCell)
{
    KUiShortcutSet shortcuts = {};
    g_pCoreShell->GetGameData(GDC_SHORTCUTS, &shortcuts, 0, 0);
    return shortcuts.Cells[nCell].nId;
}

// A dragged skill icon is dropped instead of acting.
bool DropDraggedSkill()
{
    KUiObject held = {};
    if (!g_GetHeldObject(&held) || held.nGenre != kGenreSkillIcon)
        return false;
    // The icon is let go and true returned, which ends the click in the callers: the same click
    // does not also attack, cast or move.
    g_DropHeldObject();
    return true;
}

int ForceCast(int nCell)
{
    if (!MouseReady())
        return 0;
    // The order matters: the click first throws away a held item; if one is still in hand, or a
    // skill icon was being dragged, the click is used up and nothing is cast.
    if (g_pCoreShell->ThrowAwayItem() || g_pCoreShell->HasItemInHand() || DropDraggedSkill())
        return 0;
    g_pCoreShell->CastSkillAtPoint(g_MouseHotKeyContext.x, g_MouseHotKeyContext.y, HandSkill(nCell));
    return 0;
}
}

namespace uiscript
{
// The plain click. After the held-item checks it handles the character under the point, then the
// object there, and finally walks to the point; the later steps run whatever the earlier ones
// found.
int Mouse_Action(lua_State*)
{
    if (!MouseReady())
        return 0;
    const int x = g_MouseHotKeyContext.x, y = g_MouseHotKeyContext.y;
    if (g_pCoreShell->ThrowAwayItem() || g_pCoreShell->HasItemInHand() || DropDraggedSkill())
        return 0;
    KUiNpcRef npc = {};
    int nKind = 0;
    if (g_pCoreShell->FindSelectNpc(x, y, kAllRelations, false, &npc, &nKind, false))
    {
        const int nRelation = g_pCoreShell->GetNpcRelation(npc.nNpcIndex);
        if (nRelation == kRelationEnemy)
        {
            // An attack the core refuses still selects the enemy.
            if (!g_pCoreShell->AttackNpc(npc.nNpcIndex, HandSkill(UI_SHORTCUT_LEFT_SKILL)))
                g_pCoreShell->SelectNpc(npc.nNpcIndex);
        }
        else if (nRelation == kRelationDialog)
        {
            g_pCoreShell->SelectNpc(npc.nNpcIndex);
        }
    }
    else
    {
        // Nobody is under the point: the ground is marked and the old selection is cleared with
        // index 0.
        g_pCoreShell->AddMoveMarker(x, y);
        g_pCoreShell->SelectNpc(0);
    }
    int nObject = 0, nObjectKind = 0;
    // The search fills nObject before the chosen value is read; with no object found, 0 clears the
    // object selection.
    g_pCoreShell->SelectObject(g_pCoreShell->FindSelectObject(x, y, false, &nObject, &nObjectKind) ? nObject : 0);
    g_pCoreShell->MoveToPoint(x, y, 0);
    return 0;
}

int Mouse_Force0(lua_State*)
{
    return ForceCast(UI_SHORTCUT_LEFT_SKILL);
}

int Mouse_Force1(lua_State*)
{
    return ForceCast(UI_SHORTCUT_RIGHT_SKILL);
}

int Mouse_MoveTo(lua_State* L)
{
    // The move mode is held to 0..2, so 7 acts as 2 and -1 as 0.
    if (Count(L) == 1 && MouseReady() && !g_pCoreShell->HasItemInHand())
        g_pCoreShell->MoveToPoint(g_MouseHotKeyContext.x, g_MouseHotKeyContext.y, Clamp(Int(L, 1), 0, 2));
    return 0;
}

// Searches with the last flag set, as Mouse_Say does; the other pointer actions pass false.
int Mouse_Menu(lua_State*)
{
    KUiNpcRef target;
    if (PlayerAtPointer(target, true))
        UiGetGameSpace()->ShowPlayerMenu(&target, g_MouseHotKeyContext.x, g_MouseHotKeyContext.y);
    return 0;
}

int Mouse_Emote_Menu(lua_State*)
{
    KUiNpcRef target;
    if (PlayerAtPointer(target, false))
        UiGetGameSpace()->ShowEmoteMenu(target.szName, g_MouseHotKeyContext.x, g_MouseHotKeyContext.y);
    return 0;
}

// A player without a stall gets a private chat. With one, the stall is opened only while Ctrl is
// held; a click without Ctrl does nothing.
int Mouse_Say(lua_State*)
{
    KUiNpcRef target;
    if (!PlayerAtPointer(target, true))
        return 0;
    if (!g_pCoreShell->GetNpcStallState(0, static_cast<int>(target.uNpcId)))
        UiGetGameSpace()->DoPlayerAction(&target, PA_PRIVATE_CHAT);
    else if (g_pfnWndKeyState(VK_CONTROL) < 0 && target.uNpcId != 0 && target.nNpcIndex != -1)
        g_pCoreShell->OperationRequest(COP_VIEW_STALL, reinterpret_cast<intptr_t>(&target), 0, 0);
    return 0;
}

int Mouse_MakeFriend(lua_State*) { return ActOnPointer(PA_MAKE_FRIEND); }
int Mouse_JoinTeam(lua_State*) { return ActOnPointer(PA_JOIN_TEAM); }
int Mouse_InviteTeam(lua_State*) { return ActOnPointer(PA_INVITE_TEAM); }
int Mouse_Trade(lua_State*) { return ActOnPointer(PA_TRADE); }
int Mouse_Revenge(lua_State*) { return ActOnPointer(PA_REVENGE); }
int Mouse_Follow(lua_State*) { return ActOnPointer(PA_FOLLOW); }
int Mouse_ViewItem(lua_State*) { return ActOnPointer(PA_VIEW_EQUIPMENT); }
int Mouse_BlackList(lua_State*) { return ActOnPointer(PA_BLACK_LIST); }

// Unlike the other actions by name, this one does not search for the player: the target carries
// only the name, cut to its field, and the rest stays zero.
int MakeFriend(lua_State* L)
{
    if (Count(L) != 1 || !g_pCoreShell || !Text(L, 1)[0])
        return 0;
    KUiNpcRef target = {};
    std::snprintf(target.szName, sizeof target.szName, "%s", Text(L, 1));
    UiGetGameSpace()->DoPlayerAction(&target, PA_MAKE_FRIEND);
    return 0;
}

int JoinTeam(lua_State* L) { return ActOnName(L, PA_JOIN_TEAM); }
int InviteTeam(lua_State* L) { return ActOnName(L, PA_INVITE_TEAM); }
int Trade(lua_State* L) { return ActOnName(L, PA_TRADE); }
int Revenge(lua_State* L) { return ActOnName(L, PA_REVENGE); }
int Follow(lua_State* L) { return ActOnName(L, PA_FOLLOW); }
int ViewItem(lua_State* L) { return ActOnName(L, PA_VIEW_EQUIPMENT); }

int CreateTeam(lua_State*)
{
    if (g_pCoreShell)
        g_pCoreShell->TeamOperation(TMO_CREATE, nullptr, 0);
    return 0;
}

int MoveTo(lua_State* L)
{
    // The direction is clamped, not wrapped: 64 becomes 63 and not 0. The mode is held to 0..2.
    if (Count(L) == 2 && g_pCoreShell)
        g_pCoreShell->MoveToDirection(static_cast<unsigned>(Clamp(Int(L, 1), 0, 63)),
                                      static_cast<unsigned>(Clamp(Int(L, 2), 0, 2)));
    return 0;
}

int TurnTo(lua_State* L)
{
    // Only 0..2 reaches the core; other numbers are pulled to the nearer end.
    if (Count(L) == 1 && g_pCoreShell)
        g_pCoreShell->TurnTo(static_cast<unsigned>(Clamp(Int(L, 1), 0, 2)));
    return 0;
}

int ThrowAwayItem(lua_State*)
{
    if (g_pCoreShell)
        g_pCoreShell->ThrowAwayItem();
    return 0;
}

int PickNearest(lua_State*)
{
    if (g_pCoreShell)
        g_pCoreShell->OperationRequest(COP_PICK_UP_AT_FEET, 0, 0, 0);
    return 0;
}

// The shortcut functions need only their hook and do not check the slot number; the window behind
// the hook receives it as the script gave it.
int ShortcutSkill(lua_State* L)
{
    if (Count(L) == 1 && g_UiScriptHooks.pfnShortcutSkill)
        g_UiScriptHooks.pfnShortcutSkill(Int(L, 1));
    return 0;
}

int DirectShortcutSkill(lua_State* L)
{
    if (Count(L) == 1 && g_UiScriptHooks.pfnDirectShortcutSkill)
        g_UiScriptHooks.pfnDirectShortcutSkill(Int(L, 1));
    return 0;
}

int ShortcutUseItem(lua_State* L)
{
    if (Count(L) == 1 && g_UiScriptHooks.pfnUseImmediaBox)
        g_UiScriptHooks.pfnUseImmediaBox(Int(L, 1));
    return 0;
}
}
