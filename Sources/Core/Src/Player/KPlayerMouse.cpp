// The mouse over the world view: hovering selects and sets the cursor, clicks walk, select a
// target, use the buttons' skills or drop the hand item.
#include <windows.h>

#include "Start/CoreGlobals.h"
#include "Start/CoreKeyState.h"
#include "CoreNotify.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Object/KObj.h"
#include "Object/KObjSet.h"
#include "KPlayer.h"
#include "World/KSubWorld.h"
#include "Protocol/ClientMessages.h"
#include "Scene/KScenePlaceC.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"

namespace
{
enum
{
    // The message numbers and the FLAG_ bits are the Win32 values, so ProcessMouse can compare
    // uMessage and uFlags with them directly.
    MOUSE_MOVE = 0x200,
    MOUSE_LEFT_DOWN = 0x201,
    MOUSE_LEFT_UP = 0x202,
    MOUSE_RIGHT_DOWN = 0x204,
    MOUSE_RIGHT_UP = 0x205,
    MOUSE_HOVER = 0x2A1,
    FLAG_LEFT = 1,
    FLAG_RIGHT = 2,
    FLAG_SHIFT = 4,
    FLAG_MIDDLE = 16,
    BUTTON_LEFT = 0,
    BUTTON_RIGHT = 1,
    // 31 is the five lowest relation bits together, so a search with it also finds allies (4),
    // enemies (8) and dialog NPCs (16). As a result of GetRelation, a single bit is compared
    // instead.
    RELATION_ALL = 31,
    RELATION_ALLY = 4,
    RELATION_ENEMY = 8,
    RELATION_DIALOG = 16,
    OBJECT_PICK_RADIUS = 40,
};

// The cursor slots of the user interface.
enum
{
    CURSOR_NORMAL = 0,
    CURSOR_ATTACK = 1,
    CURSOR_DIALOG = 2,
    CURSOR_PICK = 3,
    CURSOR_USE = 8,
    CURSOR_STALL = 11,
};

// -1 means the kind has no cursor of its own; UpdateHover then sends no notification at all.
int ObjectCursor(int nKind)
{
    switch (nKind)
    {
    case Obj_Kind_MapObj:
        return CURSOR_DIALOG;
    case Obj_Kind_Item:
    case Obj_Kind_Money:
        return CURSOR_PICK;
    case Obj_Kind_Prop:
        return CURSOR_USE;
    default:
        return -1;
    }
}

// Index 0 counts as no NPC, so a cleared selection fails here before Npc[] is read.
bool ValidNpcIndex(int nNpc)
{
    return nNpc > 0 && nNpc < MAX_NPC;
}
}

void KPlayer::UpdateHover(int nX, int nY)
{
    // Both selections are refreshed on every hover, but an object sets the cursor only when no NPC
    // is selected.
    FindSelectNpc(nX, nY, RELATION_ALL);
    FindSelectObject(nX, nY);
    int nCursor = CURSOR_NORMAL;
    if (ValidNpcIndex(m_nSelectedNpc))
    {
        const KNpc& npc = Npc[m_nSelectedNpc];
        // The order decides the cursor: a stalled player shows the stall cursor only while Ctrl is
        // down, and without it falls through to the relation test like other NPCs.
        if (npc.m_nKind == kind_player && npc.m_bStall && g_IsKeyDown(VK_CONTROL))
            nCursor = CURSOR_STALL;
        else if (npc.m_nKind == kind_dialoger)
            nCursor = CURSOR_DIALOG;
        else if (NpcSet.GetRelation(m_nIndex, m_nSelectedNpc) == RELATION_ENEMY)
            nCursor = CURSOR_ATTACK;
    }
    else if (m_nSelectedObj > 0 && m_nSelectedObj < MAX_OBJECT)
    {
        nCursor = ObjectCursor(Object[m_nSelectedObj].m_nKind);
        if (nCursor < 0)
            return;
    }
    g_NotifyCoreDataChanged(CORENOTIFY_CURSOR, 0, nCursor);
}

void KPlayer::ProcessMouse(unsigned uMessage, unsigned uFlags, int nPosition)
{
    // The low word is x and the high word y: 0x00C80064 gives x = 100, y = 200. The masks keep
    // both from being negative.
    const int nX = nPosition & 0xFFFF;
    const int nY = (nPosition >> 16) & 0xFFFF;
    // The button bits are dropped so that a plain click reaches MouseClick with flags 0, which is
    // its test for a walk. Left with Shift arrives as 5 and is passed on as 4.
    const unsigned uPassed = uFlags & ~unsigned(FLAG_LEFT | FLAG_RIGHT | FLAG_MIDDLE);
    switch (uMessage)
    {
    case MOUSE_MOVE:
    case MOUSE_HOVER:
        // With both buttons held, the left one wins. While a button is held the hover code does
        // not run, so the selection made at the press stays in place for the repeated clicks.
        if (uFlags & FLAG_LEFT)
            RepeatClick(nX, nY, uPassed, BUTTON_LEFT);
        else if (uFlags & FLAG_RIGHT)
            RepeatClick(nX, nY, uPassed, BUTTON_RIGHT);
        else
            UpdateHover(nX, nY);
        break;
    case MOUSE_LEFT_DOWN:
    case MOUSE_RIGHT_DOWN:
    {
        const int nButton = uMessage == MOUSE_LEFT_DOWN ? BUTTON_LEFT : BUTTON_RIGHT;
        (nButton == BUTTON_LEFT ? m_bLeftHeld : m_bRightHeld) = 1;
        // The selection is renewed at the press itself, because MouseClick acts on m_nSelectedNpc
        // and m_nSelectedObj rather than searching again.
        FindSelectNpc(nX, nY, RELATION_ALL);
        FindSelectObject(nX, nY);
        MouseClick(nX, nY, uPassed, nButton);
        break;
    }
    case MOUSE_LEFT_UP:
    case MOUSE_RIGHT_UP:
        (uMessage == MOUSE_LEFT_UP ? m_bLeftHeld : m_bRightHeld) = 0;
        // Automatic play fights on with the enemy the player let go over.
        m_cAutoPlay.m_Work.nKeptTarget = GetNpcAtPoint(nX, nY, RELATION_ENEMY);
        break;
    default:
        break;
    }
}

void KPlayer::RepeatClick(int nX, int nY, unsigned uFlags, int nButton)
{
    // The flag in the message is not enough: the press must also have come through ProcessMouse,
    // which sets the held mark and clears it on release.
    if (nButton == BUTTON_LEFT ? m_bLeftHeld : m_bRightHeld)
        MouseClick(nX, nY, uFlags, nButton);
}

void KPlayer::MouseClick(int nX, int nY, unsigned uFlags, int nButton)
{
    // 1., 2.
    if (CheckTrading(false))
        return;
    // Only the left button drops the hand item; a right click goes on to its skill with the item
    // still in hand.
    if (m_ItemList.Hand() && nButton == BUTTON_LEFT)
    {
        ApplyThrowAwayItem();
        return;
    }
    // 3. The player's body must take orders.
    KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return;
    int nMapX = nX, nMapY = nY;
    g_ScenePlace.ScreenToMap(&nMapX, &nMapY, 0);
    if (pNpc->m_bPaused)
        return;
    const int nSkillId = nButton == BUTTON_LEFT ? m_nLeftSkill : m_nRightSkill;
    // The button's skill becomes the active one before the click is sorted, so a plain walking
    // click also switches to the left skill. CastFromClick below takes its skill from the NPC's
    // active one.
    pNpc->SetActiveSkill(pNpc->m_SkillList.FindSkill(nSkillId));
    if (nButton == BUTTON_RIGHT || (uFlags & FLAG_SHIFT))
    {
        CastFromClick(*pNpc, pNpc->m_nActiveSkill, nMapX, nMapY, nX, nY);
        return;
    }
    if (uFlags == 0)
    {
        if (ValidNpcIndex(m_nSelectedNpc))
        {
            const int nRelation = NpcSet.GetRelation(m_nIndex, m_nSelectedNpc);
            if (nRelation == RELATION_ENEMY || nRelation == RELATION_DIALOG)
                pNpc->SetSelectedNpc(m_nSelectedNpc, true);
        }
        // Mouse moves with the button held arrive often, so a new walk order waits until the
        // counter reaches CLICK_MOVE_FRAMES and then starts it again from 0.
        if (m_nClickCounter >= CLICK_MOVE_FRAMES)
        {
            // The selected object is copied even when it is 0, so a walk to bare ground replaces
            // an earlier object to approach.
            m_nApproachObj = m_nSelectedObj;
            pNpc->m_nTargetObj = m_nSelectedObj;
            pNpc->MoveTo(nMapX, nMapY, 0);
            m_nClickCounter = 0;
        }
        return;
    }
    // 4.
    pNpc->SetSelectedNpc(0, true);
}

// A skill used by a click: on the NPC or object under the point, or at the map point.
void KPlayer::CastFromClick(KNpc& npc, int nSkillId, int nMapX, int nMapY, int nX, int nY)
{
    // 1.
    KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, 1);
    if (!pSkill || pSkill->IsAura())
        return;
    // 2. An object target is cast at the object's map point: the skill request names a point or an NPC.
    int nTarget = 0;
    bool bObjectTarget = false;
    if (pSkill->IsTargetAlly())
        nTarget = GetNpcAtPoint(nX, nY, RELATION_ALLY);
    // An enemy under the point takes the place of an ally found before it; with no enemy there,
    // the ally stays the target.
    if (pSkill->IsTargetEnemy())
        if (const int nEnemy = GetNpcAtPoint(nX, nY, RELATION_ENEMY))
            nTarget = nEnemy;
    if (pSkill->IsTargetObj())
    {
        m_nSelectedObj = g_ObjSet.SearchObjectAt(nX, nY, OBJECT_PICK_RADIUS);
        if (m_nSelectedObj > 0 && m_nSelectedObj < MAX_OBJECT)
        {
            // An object found overrides both NPC searches: its map point replaces the clicked one
            // and nTarget returns to 0, which leads to the point cast below. bObjectTarget keeps a
            // target-only skill from being refused for having no NPC.
            Object[m_nSelectedObj].GetMapPos(&nMapX, &nMapY);
            nTarget = 0;
            bObjectTarget = true;
        }
        else
        {
            m_nSelectedObj = 0;
        }
    }
    // 3.
    const int nNow = SubWorld[npc.m_nSubWorldIndex].m_nFrameCounter;
    // All refusals come before any command: a target-only skill without a target, the player's own
    // NPC as target, a skill that cannot be cast at this frame, or a cost that cannot be met.
    if ((pSkill->IsTargetOnly() && !nTarget && !bObjectTarget) || nTarget == m_nIndex ||
        !npc.m_SkillList.CanCastNow(nSkillId, nNow) ||
        !npc.CheckCost(pSkill->GetSkillCostType(), pSkill->GetSkillCost(m_nIndex), false, false))
    {
        npc.SetSelectedNpc(0, true);
        m_nSelectedNpc = 0;
        return;
    }
    if (nTarget)
    {
        // 4.
        const int nDistance = NpcSet.GetDistance(m_nIndex, nTarget);
        const int nRadius = pSkill->GetAttackRadius();
        // With radius 60 and distance 80, a target-only skill only keeps the NPC as the player's
        // selection and returns. Other skills send nothing at that distance either, but go on to
        // clear the NPC's selection.
        if (pSkill->IsTargetOnly() && nRadius < nDistance)
        {
            m_nSelectedNpc = nTarget;
            return;
        }
        // An x of -1 marks the second value as an NPC index. The server is told only if the local
        // command was accepted, and gets the target's server id, since the index is local.
        if (nRadius >= nDistance && npc.SetCommand(NPC_CMD_SKILL, nSkillId, -1, nTarget))
            g_SendSkillCast(nSkillId, -1, static_cast<int>(Npc[nTarget].m_dwServerId), -1, -1, -1, false);
    }
    else if (npc.SetCommand(NPC_CMD_SKILL, nSkillId, nMapX, nMapY))
    {
        // 5.
        g_SendSkillCast(nSkillId, nMapX, nMapY, -1, -1, -1, false);
    }
    // 6.
    npc.SetSelectedNpc(0, true);
}
