#pragma once

// What the hub's pages of reward rows share: the row placement keys of their layouts' [Setting],
// the effect pictures that step two ticks of three, and the claims at most one a second.
#include "KRewardCell.h"

class KIniFile;

struct KRewardRowSettings
{
    int px = 0, py = 0;   // PaddingTopLeft
    int lx = 0, ly = 0;   // RowLabel
    int rs = 0;           // RowLabelPadding
    int gx = 0, gy = 0;   // RowProgressPadding
    int bx = 0, by = 0;   // RowButton
    int bs = 0;           // RowButtonYPadding
    int ex = 0, ey = 0;   // RowObjectEffect
    int ox = 0, oy = 0;   // RowButtonPadding: the rewards' steps across and down

    void Read(KIniFile& ini);
};

// One tick of a page: every visible effect of the cells steps, but on each third tick.
void g_StepRewardEffects(int& nTick, KRewardCell* pCells, int nCount);
// A claim may go when more than a second of UI clock passed since the last one taken (stored).
bool g_TakeClaimTurn(unsigned& uLastClaim);
