/*
 * Draws one game object picked by kind and index, and reports the light carried by a missile or by
 * the local player's NPC. g_DrawGameObject first sorts out the kinds that come in families, skills
 * and NPC layers, then switches over the single ones and passes each to a small helper. Items,
 * objects, NPCs and missiles are looked up in the global tables, where index 0 and anything at or
 * past the table's size is refused. Nothing is kept between calls.
 */
#include "CoreDrawGameObject.h"

#include "Start/CoreGlobals.h"
#include "Item/KBuySell.h"
#include "Item/KItem.h"
#include "Missile/KMissle.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Object/KObj.h"
#include "Player/KPlayer.h"
#include "World/KSubWorld.h"
#include "KUiObject.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "iRepresentShell.h"

void (*g_pfnDrawGameObject)(int, int, int, int, int, int, int) = &g_DrawGameObject;
int (*g_pfnGetObjectLightInfo)(int, int, KLightInfo*) = &g_GetObjectLightInfo;

namespace
{
const int kKindObject = UOG_WORLD_OBJECT;
const int kKindSkill = UOG_SKILL;
const int kKindNpc = UOG_NPC;
const int kKindNpcLayer = UOG_NPC_LAYER;
const int kKindMissle = UOG_MISSLE;
const int kKindGoods = UOG_GOODS;
const int kNpcLayers = 7;
const int kFlagBody = 2;
const int kFlagHead = 4;
// An NPC whose current camp has this value is skipped by DrawNpc, head and body alike.
const int kNoDrawCamp = 7;
const int kNameFont = 12;
const int kSkillIdLimit = 2000;
const int kCellSize = 26;
const int kItemGenreMoney = 1;
const std::uint32_t kShade = 0x16000000;
const std::uint32_t kCoolingTint = 0x16FFFF00;

KPlayer& Me()
{
    return Player[CLIENT_PLAYER_INDEX];
}

void FillRect(int nLeft, int nTop, int nRight, int nBottom, std::uint32_t uColour)
{
    KDrawLine rect = {nLeft, nTop, 0, nRight, nBottom, 0, uColour};
    g_pRepresent->DrawPrimitives(1, &rect, DRAW_GENRE_FILL_RECT, true);
}

// The skill's icon, and while it cools down a dark shade over it with the part still cooling,
// at the bottom, tinted once more.
void DrawSkill(int nKind, int nSkillId, int x, int y, int nWidth, int nHeight)
{
    if (nSkillId < 1)
        return;
    const bool bLarge = nKind == UOG_SKILL_HELD;
    // The limit holds back only the icon; the cool-down below is still worked out for larger ids.
    if (nSkillId <= kSkillIdLimit)
        if (KSkill* pSkill = g_SkillManager.GetCachedSkill(nSkillId, 1))
            pSkill->DrawIcon(bLarge ? x - 2 : x, bLarge ? y - 2 : y, nWidth, nHeight);
    const int nNpc = Me().m_nIndex;
    if (nNpc <= 0 || nNpc >= MAX_NPC)
        return;
    const KSkillList& skills = Npc[nNpc].m_SkillList;
    const int nSlot = skills.FindSkill(nSkillId);
    const int nSubWorld = Npc[nNpc].m_nSubWorldIndex;
    // Slot 0 counts as not found, and the frame counter read below needs a valid sub-world index.
    if (nSlot <= 0 || nSubWorld < 0 || nSubWorld >= MAX_SUBWORLD)
        return;
    const KSkillListEntry& entry = skills.m_Skills[nSlot];
    // Widened before subtracting, so that the difference of two frame counts cannot overflow an
    // int.
    const long long nRemaining = static_cast<long long>(entry.nNextCastTime) - SubWorld[nSubWorld].m_nFrameCounter;
    const long long nTotal = entry.nCoolDown;
    if (nRemaining < 1 || nTotal < 1)
        return;
    int nTop = y, nRight = x + nWidth, nBottom = y + nHeight;
    if (bLarge)
    {
        nTop = y - 1;
        nRight = x + nWidth + 5;
        nBottom = y + nHeight + 5;
    }
    FillRect(x, nTop, nRight, nBottom, kShade);
    // Rows already cooled, counted from the top: a height of 36 with 30 of 90 frames left gives 36
    // * 60 / 90 = 24, so the lower 12 rows get the tint.
    const int nCooled = static_cast<int>(nHeight * (nTotal - nRemaining) / nTotal);
    FillRect(x, y + nCooled, nRight, nBottom, kCoolingTint);
}

// An item icon centred in its box, or around the point when the box has no size.
void DrawItem(int nKind, int nIndex, int x, int y, int nWidth, int nHeight)
{
    if (nIndex <= 0 || nIndex >= MAX_ITEM)
        return;
    KItem& item = Item[nIndex];
    if (nWidth || nHeight)
    {
        // In a box 60 wide an item of two cells, 52 pixels, starts 4 pixels in; without a box it
        // starts 26 pixels left of the point.
        x += (nWidth - item.m_nWidth * kCellSize) / 2;
        y += (nHeight - item.m_nHeight * kCellSize) / 2;
    }
    else
    {
        x -= item.m_nWidth * kCellSize / 2;
        y -= item.m_nHeight * kCellSize / 2;
    }
    if (nKind == UOG_QUICK_ITEM)
    {
        const int nInset = item.m_nGenre == kItemGenreMoney ? 0 : 3;
        item.Paint(x + nInset, y + nInset, false, UOG_QUICK_ITEM);
    }
    else
        item.Paint(x, y, true, -1);
}

void DrawObject(int nIndex, int nFlags)
{
    if (nIndex <= 0 || nIndex >= MAX_OBJECT)
        return;
    const bool bSelected = nIndex == Me().m_nSelectedObj;
    // With the head flag the name is all that is painted, whatever other flags are set.
    if (nFlags & kFlagHead)
    {
        if (NpcSet.GetShowObjNameFlag() || bSelected)
            Object[nIndex].PaintName(kNameFont);
        return;
    }
    Object[nIndex].Paint();
    if (bSelected)
        Object[nIndex].PaintHighlight();
}

void DrawNpc(int nIndex, int nFlags)
{
    if (nIndex <= 0 || nIndex >= MAX_NPC || Npc[nIndex].m_nCurCamp == kNoDrawCamp)
        return;
    // The head wins when both flags are set, so body and head take two calls; with neither flag
    // nothing is painted.
    if (nFlags & kFlagHead)
        Npc[nIndex].PaintHead();
    else if (nFlags & kFlagBody)
        Npc[nIndex].Paint();
}
}

void g_DrawGameObject(int nKind, int nIndex, int x, int y, int nWidth, int nHeight, int nFlags)
{
    if (!g_pRepresent)
        return;
    // The mask finds the family and the range keeps out its kinds past UOG_SKILL_HAND. The exact
    // kind goes on to DrawSkill, which lays out a held skill differently.
    if ((nKind & UOG_FAMILY_MASK) == kKindSkill && nKind >= kKindSkill && nKind <= UOG_SKILL_HAND)
    {
        DrawSkill(nKind, nIndex, x, y, nWidth, nHeight);
        return;
    }
    // The quotient is the layer number, 0 to 6; a larger one falls through to the switch below.
    if ((nKind & UOG_FAMILY_MASK) == kKindNpcLayer && nKind / UOG_NPC_LAYER_STEP < kNpcLayers)
    {
        if (nIndex > 0 && nIndex < MAX_NPC)
            Npc[nIndex].m_Res.DrawTrail(nKind / UOG_NPC_LAYER_STEP);
        return;
    }
    switch (nKind)
    {
    case kKindObject:
        DrawObject(nIndex, nFlags);
        break;
    case UOG_ITEM:
    case UOG_QUICK_ITEM:
    case UOG_STALL_ITEM:
    case UOG_VIEWED_EQUIP:
        DrawItem(nKind, nIndex, x, y, nWidth, nHeight);
        break;
    case kKindNpc:
        DrawNpc(nIndex, nFlags);
        break;
    case kKindMissle:
        if (nIndex > 0 && nIndex < MAX_MISSLE)
            Missle[nIndex].Paint();
        break;
    case kKindGoods:
        g_BuySell.PaintGoods(nIndex, x, y, 0);
        break;
    default:
        break;
    }
}

// On a return of 1 *pInfo has not been written.
int g_GetObjectLightInfo(int nKind, int nIndex, KLightInfo* pInfo)
{
    if (!pInfo)
        return 1;
    if (nKind == kKindMissle)
    {
        if (nIndex <= 0 || nIndex >= MAX_MISSLE || Missle[nIndex].m_nIndex <= 0)
            return 1;
        Missle[nIndex].GetLightInfo(pInfo);
        return 0;
    }
    if (nKind != kKindNpc || nIndex <= 0 || nIndex >= MAX_NPC || !Npc[nIndex].IsLocalPlayer())
        return 1;
    const KNpc& npc = Npc[nIndex];
    // Colour and radius are not set for the player's NPC; they stay as the caller left them.
    npc.GetMapPos(&pInfo->nX, &pInfo->nY);
    pInfo->nZ = npc.m_nHeight;
    return 0;
}
