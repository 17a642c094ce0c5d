// Automatic play picks up what lies around the character, never what it sold or dropped itself,
// and gives up for a while on what it cannot take; the keep rules on magic attributes decide here
// which items are worth keeping.
#include "KAutoPlay.h"

#include "AutoPlayMaps.h"
#include "CoreMath.h"
#include "Item/ItemKindRules.h"
#include "Item/KItem.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Object/KObj.h"
#include "Player/KPlayer.h"
#include "Protocol/ClientMessages.h"
#include "Shell/CoreClientPlayer.h"
#include "Start/CoreFrameTime.h"
#include "Start/CoreGlobals.h"
#include "World/KSubWorld.h"

namespace
{
// The ends of each range are equal, so each row names one map. PickUp tests them before anything
// else, so on these maps the cursor is not emptied either.
const KMapRange kNoPickUpMaps[] = {{380, 380}, {397, 397}, {710, 710}, {876, 876}};

const int kFarObject = 200;         // walked to only with setting 32
// From this distance up the character walks towards the object, and below it the pick-up request
// is sent: at 76 it still walks, at 75 it asks.
const int kReachObject = 76;
const int kPickUpWaitFrames = 9;
// The counter rises before it is compared, so calls 1 to 19 send a request and the 20th puts the
// object on the ignore list.
const int kPickUpTries = 20;
const int kRealmPointDistance = 200;
const int kRealmWalkWaitFrames = 18;
const int kBigItemHeight = 4;       // unbound equipment this tall is dropped, not carried

// Keep rules: the attributes that keep an item whatever the rules' values, and the one whose
// match is enough alone.
const int kAlwaysKeptAttrib1 = 136;
const int kAlwaysKeptAttrib2 = 137;
const int kSingleMatchAttrib = 135;

bool IsJewellery(int nDetail)
{
    return nDetail == 3 || nDetail == 4 || nDetail == 9;
}

bool ValidObject(int nObj)
{
    return nObj > 0 && nObj < MAX_OBJECT;
}
}   // namespace

// The ids form a ring: the position advances first, then the id is written, so a full ring loses
// its oldest entry. An id already listed keeps its place and is not made the newest.
void KAutoPlay::RememberSoldItem(int nItemId)
{
    KAutoPlayWork& w = m_Work;
    if (nItemId <= 0 || IsSoldItem(nItemId))
        return;
    w.nSoldItemPos = (w.nSoldItemPos + 1) % KAutoPlayWork::SOLD_ITEMS;
    w.nSoldItem[w.nSoldItemPos] = nItemId;
}

bool KAutoPlay::IsSoldItem(int nItemId) const
{
    for (int nId : m_Work.nSoldItem)
        if (nId == nItemId)
            return true;
    return false;
}

bool KAutoPlay::IsIgnoredObject(int nObjId) const
{
    for (int nId : m_Work.nIgnoredObject)
        if (nId && nId == nObjId)
            return true;
    return false;
}

// The first pass must cover the whole list before a free slot is used. Otherwise an id stored
// further back would be entered a second time in an earlier gap. A known id only gets a new time.
// When no slot is free, nothing is stored.
void KAutoPlay::IgnoreObject(int nObjId)
{
    KAutoPlayWork& w = m_Work;
    const std::uint32_t uNow = g_pfnFrameClock();
    for (int i = 0; i < KAutoPlayWork::IGNORED_OBJECTS; ++i)
        if (w.nIgnoredObject[i] == nObjId)
        {
            w.dwIgnoredTime[i] = uNow;
            return;
        }
    for (int i = 0; i < KAutoPlayWork::IGNORED_OBJECTS; ++i)
        if (!w.nIgnoredObject[i])
        {
            w.nIgnoredObject[i] = nObjId;
            w.dwIgnoredTime[i] = uNow;
            return;
        }
}

// Returns 1 for an object to leave and 0 for one to take. The kind is settled before the item
// values are read, so money and props skip the item settings. The sold-item test comes before the
// genre rules and so applies to medicine and scripts too.
int KAutoPlay::IsUnwantedObject(int nObj) const
{
    // 1.
    if (!ValidObject(nObj) || !Value(APS_PICK_UP))
        return 1;
    const KObj& obj = Object[nObj];
    // 3.
    if (obj.m_nKind != Obj_Kind_Item)
        return obj.m_nKind == Obj_Kind_Money || obj.m_nKind == Obj_Kind_Prop ? 0 : 1;
    // 2.
    if (Value(APS_SKIP_SOLD_ITEMS) && IsSoldItem(obj.m_nValue[OBJ_VALUE_ITEM_ID]))
        return 1;
    // 4.
    const int nGenre = obj.m_nValue[OBJ_VALUE_ITEM_GENRE];
    const int nDetail = obj.m_nValue[OBJ_VALUE_ITEM_DETAIL];
    if (Value(APS_NO_MEDICINE_PICK) && nGenre == item_medicine)
        return 1;
    // With this setting on, the rule decides for the whole genre: only the detail equal to
    // nValue517 is left lying, and the equipment choice below is not reached.
    if (Value(APS_GENRE6_PICK_RULE) && nGenre == item_magicscript)
        return nDetail == m_Work.nValue517 ? 1 : 0;
    if (nGenre != item_equip)
        return 0;
    // 5.
    switch (Value(APS_PICK_KIND))
    {
    case 0:
        return 0;
    case 1:
        return IsJewellery(nDetail) ? 0 : 1;
    case 2:
        return obj.m_nValue[OBJ_VALUE_ITEM_ATTRIBS] > 0 ? 0 : 1;
    // A setting other than 0, 1 or 2 leaves all equipment on the ground, while the other genres
    // have already been accepted above.
    default:
        return 1;
    }
}

// Counts matches over all pairs of rule and attribute. With two needed, the first match lowers the
// count to 1 and the second returns 1. A match on kSingleMatchAttrib returns at once, whatever the
// count.
int KAutoPlay::HasKeptAttribute(int nIdx) const
{
    if (nIdx <= 0 || nIdx >= MAX_ITEM)
        return 0;
    const KItem& item = Item[nIdx];
    int nMatchesNeeded = Value(APS_KEEP_RULE_TWO) ? 2 : 1;
    for (const KKeepRule& rule : m_KeepRule)
    {
        if (!rule.nAttrib)
            continue;
        for (const KMagicAttrib& attrib : item.m_aryMagicAttrib)
        {
            if (attrib.nAttribType == kAlwaysKeptAttrib1 || attrib.nAttribType == kAlwaysKeptAttrib2)
                return 1;
            if (attrib.nAttribType != rule.nAttrib || attrib.nValue[0] < rule.nMin)
                continue;
            if (rule.nAttrib == kSingleMatchAttrib || nMatchesNeeded == 1)
                return 1;
            --nMatchesNeeded;
        }
    }
    return 0;
}

// The cells within the fight radius, nearest rows and columns first; a cell of a neighbouring
// region is found through the sub-world's window.
int KAutoPlay::CollectObjects()
{
    KAutoPlayWork& w = m_Work;
    // The list is emptied before the early returns, so a failed search cannot leave object indices
    // from an earlier place for NearestWantedObject.
    for (int& nObj : w.nNearbyObject)
        nObj = 0;
    const KSubWorld& world = g_ClientSubWorld();
    const KNpc* pNpc = g_ClientPlayerNpc();
    const int nRadius = Value(APS_FIGHT_RADIUS);
    if (nRadius < 1 || !pNpc || world.m_nCellWidth <= 0 || world.m_nCellHeight <= 0 || pNpc->m_RegionIndex < 0 ||
        pNpc->m_RegionIndex >= MAX_REGION)
        return nRadius < 1 ? 0 : 1;
    const KRegion& own = world.m_Region[pNpc->m_RegionIndex];
    // Half a cell is added so that the position is the middle of the character's cell. Steps of
    // whole cell sizes then land in the middle of the other cells, away from their borders.
    const int nCellX = own.m_nLeft + pNpc->m_nCellX * world.m_nCellWidth + world.m_nCellWidth / 2;
    const int nCellY = own.m_nTop + pNpc->m_nCellY * world.m_nCellHeight + world.m_nCellHeight / 2;
    const int n = nRadius / world.m_nCellWidth;
    int nListed = 0;
    for (int a = 0; a < n && nListed < KAutoPlayWork::NEARBY_OBJECTS; ++a)
        for (int b = 0; b < n && nListed < KAutoPlayWork::NEARBY_OBJECTS; ++b)
        {
            // Keeps the search round: with n = 5, the cell at a = 3, b = 4 gives 25 and stays,
            // while a = 4, b = 4 gives 32 and is skipped.
            if (a * a + b * b > n * n)
                continue;
            // One quarter is mirrored into four. When a or b is 0 some of the four cells coincide,
            // and IsNearbyListed keeps their object from being listed twice.
            const int nSides[4][2] = {{a, b}, {-a, b}, {a, -b}, {-a, -b}};
            for (const auto& side : nSides)
            {
                int nRegion, nX, nY, nOffX, nOffY;
                world.MapPosToRegionCell(nCellX + side[0] * world.m_nCellWidth, nCellY + side[1] * world.m_nCellHeight,
                                         &nRegion, &nX, &nY, &nOffX, &nOffY);
                if (nRegion < 0)
                    continue;
                const int nObj = world.m_Region[nRegion].FindObject(nX, nY, true);
                if (nObj > 0 && nListed < KAutoPlayWork::NEARBY_OBJECTS && !IsNearbyListed(nObj, nListed))
                    w.nNearbyObject[nListed++] = nObj;
            }
        }
    return 1;
}

bool KAutoPlay::IsNearbyListed(int nObj, int nListed) const
{
    for (int i = 0; i < nListed; ++i)
        if (m_Work.nNearbyObject[i] == nObj)
            return true;
    return false;
}

// Out of the fight, what came onto the cursor goes: medicine, and unbound equipment too big to
// carry, which is never picked up again.
bool KAutoPlay::DropFromCursor()
{
    const int nHand = g_ClientPlayer().m_ItemList.Hand();
    if (nHand <= 0 || nHand >= MAX_ITEM || !g_pNetClient || g_ItemLocked(Item[nHand]))
        return false;
    const KItem& item = Item[nHand];
    const bool bBig = item.m_nGenre == item_equip && item.m_nNature == 0 && item.m_nParam == -1 &&
                      item.m_nHeight == kBigItemHeight;
    if (item.m_nGenre != item_medicine && !bBig)
        return false;
    // The id is stored before the item is thrown away, so that IsUnwantedObject can recognise it
    // on the ground when APS_SKIP_SOLD_ITEMS is on. Medicine is not remembered.
    if (bBig)
        RememberSoldItem(static_cast<int>(item.m_dwServerId));
    g_SendThrowAwayItem();
    return true;
}

// The list is ordered by cells, not by distance, so each entry is measured. The player's NPC must
// exist, which PickUp checks first. On equal distances the earlier entry stays.
int KAutoPlay::NearestWantedObject() const
{
    const KNpc* pNpc = g_ClientPlayerNpc();
    int nX, nY;
    pNpc->GetMapPos(&nX, &nY);
    int nNearest = 0, nBest = 0;
    for (int nObj : m_Work.nNearbyObject)
    {
        // The index test has to come first, because the next one already reads Object[nObj].
        if (!ValidObject(nObj) || IsIgnoredObject(Object[nObj].m_nID) || IsUnwantedObject(nObj))
            continue;
        int nObjX, nObjY;
        Object[nObj].GetMapPos(&nObjX, &nObjY);
        const int nDistance = g_GetDistanceF(nX, nY, nObjX, nObjY);
        if (!nNearest || nDistance < nBest)
        {
            nNearest = nObj;
            nBest = nDistance;
        }
    }
    return nNearest;
}

// Returns 1 when it acted in this call and 0 when nothing was done. The target is kept in m_Work
// between calls, and a new search starts only once PickUpObject has cleared it, so the character
// does not switch between objects on the way.
int KAutoPlay::PickUp()
{
    KAutoPlayWork& w = m_Work;
    KNpc* pNpc = g_ClientPlayerNpc();
    // 1.
    if (!pNpc || g_IsMapInRanges(kNoPickUpMaps, w.nMapId))
        return 0;
    // 2.
    if (!pNpc->m_nFightMode && DropFromCursor())
        return 1;
    // 3.
    if (!Value(APS_PICK_UP))
        return 0;
    // 4., 5.
    if (!w.nPickTarget)
    {
        CollectObjects();
        w.nPickTarget = NearestWantedObject();
        w.nPickTries = 0;
    }
    if (w.nPickTarget && PickUpObject(w.nPickTarget))
        return 1;
    // 6.
    const int nRealmMap = Slot(APS_SECRET_REALM_POINT, 0);
    if (nRealmMap && nRealmMap == w.nMapId)
    {
        const int nPointX = Slot(APS_SECRET_REALM_POINT, 1), nPointY = Slot(APS_SECRET_REALM_POINT, 2);
        int nX, nY;
        pNpc->GetMapPos(&nX, &nY);
        // Reached only when no pick-up took the turn: on the realm map, a character 201 away from
        // the set point walks back, at 200 it stays.
        if (g_GetDistanceF(nX, nY, nPointX, nPointY) > kRealmPointDistance)
        {
            MoveNear(nPointX, nPointY);
            w.m_nActWaitFrames = kRealmWalkWaitFrames;
            return 1;
        }
    }
    return 0;
}

int KAutoPlay::PickUpObject(int nObj)
{
    KAutoPlayWork& w = m_Work;
    // 1. A target that is no longer wanted is no longer the target.
    if (IsUnwantedObject(nObj) || IsIgnoredObject(Object[nObj].m_nID))
    {
        w.nPickTarget = 0;
        return 0;
    }
    // 2.
    const KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc)
        return 0;
    int nX, nY, nObjX, nObjY;
    pNpc->GetMapPos(&nX, &nY);
    Object[nObj].GetMapPos(&nObjX, &nObjY);
    const int nDistance = g_GetDistanceF(nX, nY, nObjX, nObjY);
    if (!Value(APS_PICK_UP_FAR) && nDistance >= kFarObject)
        return 0;
    // 3.
    if (nDistance >= kReachObject)
    {
        MoveNear(nObjX, nObjY);
        return 1;
    }
    // 4.
    ++w.nPickTries;
    // The pause follows every attempt, giving the request time to take effect before the next try
    // is counted.
    w.m_nActWaitFrames = kPickUpWaitFrames;
    if (BagHasRoom() && w.nPickTries < kPickUpTries)
    {
        g_ClientPlayer().DoObjectAction(nObj);
        return 1;
    }
    // 5.
    w.nPickTries = 0;
    // The target itself stays set here. The next call finds it ignored, clears it and returns 0,
    // and the PickUp after that searches anew. Without room in the bag this happens on the first
    // attempt.
    IgnoreObject(Object[nObj].m_nID);
    return 1;
}
