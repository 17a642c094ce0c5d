// The front lines of the battle maps 380 and 876: out of the fight the character takes potions and
// asks the front's NPC to be let through; in the fight it walks from one front point to another.
#include "KAutoPlay.h"

#include "CoreMath.h"
#include "Item/KItem.h"
#include "KUiObject.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcAI.h"
#include "Player/KPlayer.h"
#include "Shell/CoreClientPlayer.h"
#include "Tcvn3Text.h"
#include "Random.h"

namespace
{
// A position in the same map units that GetMapPos returns, so distances to it can be taken
// directly.
struct KFrontPoint
{
    int nX;
    int nY;
};
const KFrontPoint kFront380[] = {{46848, 106592}, {46528, 106048}, {46208, 105312}, {47008, 105856}, {45952, 106848}};
const KFrontPoint kFront876[] = {{61216, 119424}, {60832, 114848}, {56320, 114496}};
const int kMapHourlyBattle = 380;
const int kMapFront876 = 876;

// The countdown is set to 23 by a call that does the work, and the next 23 calls only lower it, so
// the work is done on one call in 24.
const int kFrontFrames = 24;
const int kWaitForPotions = 15;     // of the potions for both, before the front is entered
const int kDialogDistance = 100;
const int kNearPoint = 100;
const int kApproachSpread = 25;

constexpr KTcvn3Text kFrontNpc(u8"Ra Tiền Tuyến");
constexpr KTcvn3Text kWaitingForPotions(u8"đang đợi <color=green>nhận máu<color>");

template <int N>
constexpr int Count(const KFrontPoint (&)[N])
{
    return N;
}

// An id other than 380 gets the points of 876, so the caller has to know that it is on one of
// these two maps.
const KFrontPoint* FrontPoints(int nMapId, int* pnCount)
{
    *pnCount = nMapId == kMapHourlyBattle ? Count(kFront380) : Count(kFront876);
    return nMapId == kMapHourlyBattle ? kFront380 : kFront876;
}
}   // namespace

int KAutoPlay::PatrolFront380()
{
    return PatrolFront(kMapHourlyBattle);
}

int KAutoPlay::PatrolFront876()
{
    return PatrolFront(kMapFront876);
}

// Nothing excludes the point just reached; if it is drawn again, the next call that does the work
// draws once more.
void KAutoPlay::DrawFrontPoint(int nMapId)
{
    int nCount;
    FrontPoints(nMapId, &nCount);
    m_Work.nFrontPoint = static_cast<int>(g_Random(static_cast<unsigned>(nCount)));
}

// Returns 1 out of the fight, while it waits for potions or deals with the NPC, and Activate then
// ends its frame. The countdown and the walk in the fight return 0, so wandering and picking up
// still get their turn.
int KAutoPlay::PatrolFront(int nMapId)
{
    KAutoPlayWork& w = m_Work;
    KNpc* pNpc = g_ClientPlayerNpc();
    if (!pNpc || CurrentMapId() != nMapId)
        return 0;
    // 1.
    if (w.nFrontCountdown > 0)
    {
        --w.nFrontCountdown;
        return 0;
    }
    w.nFrontCountdown = kFrontFrames - 1;
    KPlayer& player = g_ClientPlayer();
    int nX, nY;
    pNpc->GetMapPos(&nX, &nY);
    // 2.
    if (!pNpc->m_nFightMode)
    {
        const KItemList& list = player.m_ItemList;
        // The two counts are added, so 10 of one kind and 5 of the other reach 15 and pass.
        const int nBoth = list.CountCommonItem(0, item_medicine, 2, -1, -1, IP_BAG, 0) +
                          list.CountCommonItem(0, item_medicine, 6, -1, -1, IP_BAG, 0);
        if (Value(APS_OPEN_CHESTS) && nBoth < kWaitForPotions)
        {
            ShowStatus(kWaitingForPotions.c_str());
            ShowOverHead(kWaitingForPotions.c_str());
            return 1;
        }
        const int nGuide = FindNearbyNpcByName(kFrontNpc.c_str());
        if (!nGuide)
            return 0;
        pNpc->SetSelectedNpc(nGuide, true);
        int nGuideX, nGuideY;
        Npc[nGuide].GetMapPos(&nGuideX, &nGuideY);
        if (g_GetDistanceF(nX, nY, nGuideX, nGuideY) < kDialogDistance)
        {
            player.DialogNpc(nGuide);
            // Cleared so that the next call looks again at once instead of 23 calls later.
            w.nFrontCountdown = 0;
        }
        else
            MoveNear(nGuideX + g_RandomRange(-kApproachSpread, kApproachSpread),
                     nGuideY + g_RandomRange(-kApproachSpread, kApproachSpread));
        return 1;
    }
    // 3.
    int nCount;
    const KFrontPoint* pPoints = FrontPoints(nMapId, &nCount);
    // The range test must come before the point is read. Both maps share nFrontPoint, and index 4
    // is valid on 380 but beyond the three points of 876.
    if (w.nFrontPoint < 0 || w.nFrontPoint >= nCount ||
        g_GetDistanceF(nX, nY, pPoints[w.nFrontPoint].nX, pPoints[w.nFrontPoint].nY) < kNearPoint)
        DrawFrontPoint(nMapId);
    player.m_nClickCounter = 0;
    SearchPathTo(pPoints[w.nFrontPoint].nX, pPoints[w.nFrontPoint].nY);
    return 0;
}
