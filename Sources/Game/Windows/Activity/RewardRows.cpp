/*
 * Helpers shared by pages of reward rows; the tick counter and last claim time stay with the
 * calling page.
 */
#include "RewardRows.h"

#include "KIniFile.h"
#include "UiClock.h"

namespace
{
const unsigned kClaimInterval = 1000;
}

void KRewardRowSettings::Read(KIniFile& ini)
{
    ini.GetInteger2("Setting", "PaddingTopLeft", &px, &py);
    ini.GetInteger2("Setting", "RowLabel", &lx, &ly);
    ini.GetInteger("Setting", "RowLabelPadding", 0, &rs);
    ini.GetInteger2("Setting", "RowProgressPadding", &gx, &gy);
    ini.GetInteger2("Setting", "RowButton", &bx, &by);
    ini.GetInteger("Setting", "RowButtonYPadding", 0, &bs);
    ini.GetInteger2("Setting", "RowObjectEffect", &ex, &ey);
    ini.GetInteger2("Setting", "RowButtonPadding", &ox, &oy);
}

void g_StepRewardEffects(int& nTick, KRewardCell* pCells, int nCount)
{
    ++nTick;
    // From a counter of 0, ticks 1 and 2 step the effects, tick 3 rests.
    if (nTick % 3 == 0)
        return;
    for (int i = 0; i < nCount; ++i)
        pCells[i].NextEffectFrame();
}

bool g_TakeClaimTurn(unsigned& uLastClaim)
{
    const unsigned uNow = g_GetUiTickCount();
    // Unsigned subtraction survives a wrap of the clock; a gap of 1000 is refused, 1001 passes.
    if (uNow - uLastClaim <= kClaimInterval)
        return false;
    uLastClaim = uNow;
    return true;
}
