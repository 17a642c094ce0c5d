/*
 * Holds the missile templates and the live missiles, fills both and moves live ones across the
 * map. Values go from a table row through ReadSettingRow into a template and through
 * CopyFromTemplate into a live record. Move works out the new cell on local values and hands them
 * to Place, which keeps the regions' cell counts in step. End marks a flight as over, while
 * Release empties the record for its slot's reuse. The collision size percent is read once and
 * shared until it is reset.
 */
#include "KMissle.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <cstring>

#include "CoreCollisionDebug.h"
#include "Start/CoreSettings.h"
#include "Item/MagicAttribName.h"
#include "KIniFile.h"
#include "World/KSubWorld.h"
#include "Scene/KScenePlaceC.h"
#include "Skill/KSkillManager.h"
#include "StringValues.h"
#include "Random.h"

KMissle g_MisslesLib[MAX_MISSLE_TEMPLATE];
KMissle Missle[MAX_MISSLE];

namespace
{
// Ties a table column to the member it fills, so a plain number column needs one more entry in
// kColumns and no code of its own.
struct KMissleColumn
{
    const char* pszName;
    int KMissle::*pValue;
    int nDefault;
};

// The plain number columns of the missile table; the rest need a rule of their own.
const KMissleColumn kColumns[] = {
    {"MissleId", &KMissle::m_nMissleId, 0},
    {"LifeTime", &KMissle::m_nLifeTime, 0},
    {"Speed", &KMissle::m_nSpeed, 0},
    {"ResponseSkill", &KMissle::m_nSkillId, 0},
    {"CollidRange", &KMissle::m_nCollideRange, 0},
    {"ColVanish", &KMissle::m_bColVanish, 0},
    {"CanColFriend", &KMissle::m_bCanColFriend, 0},
    {"DmgRange", &KMissle::m_nDamageRange, 0},
    {"MoveKind", &KMissle::m_eMoveKind, 0},
    {"FollowKind", &KMissle::m_eFollowKind, 0},
    {"Zacc", &KMissle::m_nZAcc, 0},
    {"Zspeed", &KMissle::m_nZSpeed, 0},
    {"Param1", &KMissle::m_nParam1, 0},
    {"Param2", &KMissle::m_nParam2, 0},
    {"Param3", &KMissle::m_nParam3, 0},
    {"AutoExplode", &KMissle::m_bAutoExplode, 0},
    {"DmgInterval", &KMissle::m_nDamageInterval, 0},
    {"RedLum", &KMissle::m_nRedLum, 255},
    {"GreenLum", &KMissle::m_nGreenLum, 255},
    {"BlueLum", &KMissle::m_nBlueLum, 255},
    {"LightRadius", &KMissle::m_nLightRadius, 50},
    {"MultiShow", &KMissle::m_bMultiShow, 0},
    {"ColFollowTarget", &KMissle::m_bColFollowTarget, 1},
};

// The values a live missile takes from its template, beside the table's columns.
int KMissle::* const kCopied[] = {
    &KMissle::m_nMissleId,     &KMissle::m_nSkillId,        &KMissle::m_nCollideRange, &KMissle::m_nDamageCount,
    &KMissle::m_bColVanish,    &KMissle::m_bCanColFriend,   &KMissle::m_nDamageRange,  &KMissle::m_eMoveKind,
    &KMissle::m_eFollowKind,   &KMissle::m_nZAcc,           &KMissle::m_nZSpeed,       &KMissle::m_nParam1,
    &KMissle::m_nParam2,       &KMissle::m_nParam3,         &KMissle::m_bAutoExplode,  &KMissle::m_nDamageInterval,
    &KMissle::m_nRedLum,       &KMissle::m_nGreenLum,       &KMissle::m_nBlueLum,      &KMissle::m_nLightRadius,
    &KMissle::m_bMultiShow,    &KMissle::m_bColFollowTarget, &KMissle::m_bHitOncePerTarget,
    &KMissle::m_nHeight,       &KMissle::m_nLifeTime,       &KMissle::m_nSpeed,
};

// Cuts the text to the smaller of the target's size less one and 64 bytes, and closes it with a
// zero: a 32 byte name keeps 31 characters, a 100 byte file name 64.
void ReadName(KITabFile& table, int nRow, const char* pszColumn, char* pszOut, int nSize)
{
    char szText[KMissleAnimSlot::FILE_LENGTH] = {};
    table.GetString(nRow, g_FindTabColumn(table, pszColumn), "", szText, KMissleAnimSlot::COPY_LENGTH + 1);
    const int nCopy = std::min(nSize - 1, static_cast<int>(KMissleAnimSlot::COPY_LENGTH));
    std::strncpy(pszOut, szText, static_cast<size_t>(nCopy));
    pszOut[nCopy] = 0;
}

// "frames,directions,interval", each defaulting when missing.
void ReadSlotInfo(KITabFile& table, int nRow, const char* pszColumn, KMissleAnimSlot& slot)
{
    char szText[64] = {};
    table.GetString(nRow, g_FindTabColumn(table, pszColumn), "", szText, sizeof szText);
    const char* pCursor = szText;
    slot.nFrames = ZNT_StringGetInt(&pCursor, 100);
    ZNT_StringSkipSymbol(&pCursor, ',');
    slot.nDirections = ZNT_StringGetInt(&pCursor, 16);
    ZNT_StringSkipSymbol(&pCursor, ',');
    slot.nInterval = ZNT_StringGetInt(&pCursor, 1);
}

// The column names are built from the set and a number from 1: set "B" and i = 0 read AnimFileB1,
// SndFileB1 and AnimFileInfoB1, while the empty set reads AnimFile1 and so on.
void ReadSlots(KITabFile& table, int nRow, const char* pszSet, KMissleAnimSlot* pSlots)
{
    for (int i = 0; i < KMissleAnim::LIVE_SLOTS; ++i)
    {
        char szColumn[32];
        std::snprintf(szColumn, sizeof szColumn, "AnimFile%s%d", pszSet, i + 1);
        ReadName(table, nRow, szColumn, pSlots[i].szFile, sizeof pSlots[i].szFile);
        std::snprintf(szColumn, sizeof szColumn, "SndFile%s%d", pszSet, i + 1);
        ReadName(table, nRow, szColumn, pSlots[i].szSound, sizeof pSlots[i].szSound);
        std::snprintf(szColumn, sizeof szColumn, "AnimFileInfo%s%d", pszSet, i + 1);
        ReadSlotInfo(table, nRow, szColumn, pSlots[i]);
    }
}

int ReadInt(KITabFile& table, int nRow, const char* pszColumn, int nDefault)
{
    // Starts at the default, so the result is defined even if the read leaves it untouched.
    int nValue = nDefault;
    table.GetInteger(nRow, g_FindTabColumn(table, pszColumn), nDefault, &nValue);
    return nValue;
}

int s_nCollisionSizePercent = -1;   // read on first use

int CollisionSizePercent()
{
    // A negative value means not read yet. The stored percent lies in 25..300, so it cannot be
    // mistaken for that mark; a setting of 10 or 500 counts as 100.
    if (s_nCollisionSizePercent < 0)
    {
        int nPercent = 100;
        KIniFile ini;
        if (ini.Load("\\settings\\Collision.ini"))
            ini.GetInteger("Collision", "SizePercent", 100, &nPercent);
        s_nCollisionSizePercent = nPercent < 25 || nPercent > 300 ? 100 : nPercent;
    }
    return s_nCollisionSizePercent;
}
}

KMissle::KMissle()
    : m_nSkillId(0), m_nLevel(0), m_nMissleId(0), m_nIndex(-1), m_nSubWorldId(-1), m_nRegionId(-1), m_nCellX(0),
      m_nCellY(0), m_nOffX(0), m_nOffY(0), m_nHeight(0), m_nHeightPixel(0), m_nZSpeed(0), m_nZAcc(0), m_nDir(0),
      m_nXFactor(0), m_nYFactor(0), m_nDrawDir(0), m_nHitDir(0), m_nSpeed(0), m_nLifeTime(0), m_nCurrentLife(0),
      m_nStartLifeTime(0), m_nEndLifeTime(0), m_eState(STATE_WAITING), m_nLauncher(0), m_dwLauncherId(0),
      m_nTarget(0), m_dwTargetId(0), m_nTargetMask(0), m_bCollisionOff(0), m_nStopWhenMove(0), m_nLaunchX(0),
      m_nLaunchY(0), m_bHeelAtParent(0), m_nFollowRefX(0), m_nFollowRefY(0), m_nParentMissle(0),
      m_bCollideEvent(0), m_bVanishEvent(0), m_bFlyEvent(0), m_nFlyEventTime(0), m_nBoomerang(0), m_nTurnFrame(0),
      m_nPrevX(-1), m_nPrevY(-1), m_nHitNpc{}, m_nProcessedNpc{}, m_nNextCollisionLoop(0), m_nLaunchFrame(0),
      m_nSeries(-1), m_bAimed(0), m_nArriveFrame(0), m_nCollideRange(0), m_nDamageCount(0), m_bColVanish(0), m_bCanColFriend(0),
      m_nDamageRange(0), m_eMoveKind(0), m_eFollowKind(0), m_nParam1(0), m_nParam2(0), m_nParam3(0),
      m_bAutoExplode(0), m_nDamageInterval(0), m_szName{}, m_nRedLum(255), m_nGreenLum(255), m_nBlueLum(255),
      m_nLightRadius(50), m_bMultiShow(0), m_bColFollowTarget(1), m_bHitOncePerTarget(0), m_Anim(),
      m_pSceneEntry(nullptr), m_bRemovalAsked(0)
{
}

KMissle::~KMissle() = default;

int KMissle::LoadSetting(int nRow)
{
    if (nRow >= 1)
        ReadSettingRow(g_MisslesSetting, nRow);
    return 1;
}

void KMissle::ReadSettingRow(KITabFile& table, int nRow)
{
    // The plain columns come first, because the damage count and the hit rule below are worked out
    // from the interval, the lifetime and the move kind.
    for (const KMissleColumn& column : kColumns)
        this->*column.pValue = ReadInt(table, nRow, column.pszName, column.nDefault);
    // The table gives whole pixels, the member holds 1/1024 pixel.
    m_nHeight = ReadInt(table, nRow, "MissleHeight", 0) * 1024;
    m_nDamageCount = ReadInt(table, nRow, "DmgCount", 1);
    // Without a usable count it follows from the lifetime: 40 frames at an interval of 10 give 40
    // / 10 + 1 = 5. Without an interval, which would divide by zero, it is 4.
    if (m_nDamageCount < 1)
        m_nDamageCount = m_nDamageInterval ? m_nLifeTime / m_nDamageInterval + 1 : 4;
    ReadName(table, nRow, "MissleName", m_szName, sizeof m_szName);
    ReadSlots(table, nRow, "", &m_Anim.Slot[0]);
    ReadSlots(table, nRow, "B", &m_Anim.Slot[KMissleAnim::LIVE_SLOTS]);
    m_Anim.bLoopPlay = ReadInt(table, nRow, "LoopPlay", 0);
    m_Anim.bSubLoop = ReadInt(table, nRow, "SubLoop", 0);
    m_Anim.nSubStart = ReadInt(table, nRow, "SubStart", 0);
    m_Anim.nSubStop = ReadInt(table, nRow, "SubStop", 0);
    // These move kinds hit a target once unless the table says otherwise; other kinds may hit it
    // again by default.
    const bool bStraight = m_eMoveKind == MOVE_STRAIGHT || m_eMoveKind == MOVE_HOMING || m_eMoveKind == MOVE_AIMED_ARC;
    m_bHitOncePerTarget = ReadInt(table, nRow, "HitOncePerTarget", bStraight ? 1 : 0) > 0;
}

// Resets the counters of the flight and overwrites the table values. The live record's index,
// place, launcher, target and state are not touched, so they have to be set apart from this call.
void KMissle::CopyFromTemplate(KMissle& live) const
{
    live.m_HitIds.clear();
    live.m_nCurrentLife = 0;
    live.m_nBoomerang = live.m_nTurnFrame = 0;
    live.m_nFollowRefX = live.m_nFollowRefY = 0;
    for (const auto pValue : kCopied)
        live.*pValue = this->*pValue;
    // The pixel height is a second copy of the height, and whoever changes m_nHeight has to renew
    // it.
    live.m_nHeightPixel = m_nHeight >> 10;
    std::memcpy(live.m_szName, m_szName, sizeof m_szName);
    live.m_Anim.bLoopPlay = m_Anim.bLoopPlay;
    live.m_Anim.bEnded = 0;
    // The set is drawn once for the whole missile, so its launch, flight, vanish and hit
    // animations belong together. The chosen set lands in slots 0..3 of the live record, whose
    // slots 4..7 stay as they were.
    const int nSet = m_bMultiShow && g_Random(2) ? KMissleAnim::LIVE_SLOTS : 0;
    for (int i = 0; i < KMissleAnim::LIVE_SLOTS; ++i)
        live.m_Anim.Slot[i] = m_Anim.Slot[nSet + i];
    live.m_Anim.bSubLoop = m_Anim.bSubLoop;
    live.m_Anim.nSubStart = m_Anim.nSubStart;
    live.m_Anim.nSubStop = m_Anim.nSubStop;
}

// Gives a pointer to member that the caller applies to a missile of its choice. It is null for an
// attribute outside the table, so it needs a test before use.
int KMissle::*KMissle::FieldOfAttrib(int nAttrib)
{
    struct KAttribField
    {
        int nAttrib;
        int KMissle::*pField;
    };
    static const KAttribField kFields[] = {
        {magic_missle_movekind_v, &KMissle::m_eMoveKind},       {magic_missle_speed_v, &KMissle::m_nSpeed},
        {magic_missle_lifetime_v, &KMissle::m_nLifeTime},       {magic_missle_height_v, &KMissle::m_nHeight},
        {magic_missle_damagerange_v, &KMissle::m_nDamageRange}, {magic_missle_missrate, &KMissle::m_nMissRate},
        {magic_missle_hitcount, &KMissle::m_nHitCount},         {magic_missle_dmginterval, &KMissle::m_nDamageInterval},
        {magic_missle_zspeed, &KMissle::m_nZSpeed},             {magic_missle_vanish, &KMissle::m_nVanish},
    };
    for (const KAttribField& field : kFields)
        if (field.nAttrib == nAttrib)
            return field.pField;
    return nullptr;
}

void KMissle::Release()
{
    // Runs before the index is cleared, since the debug records are found by it. Without this the
    // next missile in the slot would seem to own the old outlines.
    if (m_nIndex > 0)
        g_ClearCollisionDebug(m_nIndex);
    m_HitIds.clear();
    std::fill(std::begin(m_nProcessedNpc), std::end(m_nProcessedNpc), 0);
    std::fill(std::begin(m_nHitNpc), std::end(m_nHitNpc), 0);
    m_nIndex = -1;
    m_nPrevX = m_nPrevY = -1;
    g_ScenePlace.RemoveObject(&m_pSceneEntry);
    m_Anim.Effects.clear();
    // An empty name makes KMissleAnim::Draw take the file from the flight slot again, so a reused
    // record does not show the former missile's sprite.
    m_Anim.Picture.name[0] = 0;
    m_Anim.Picture.nameId = 0;
    m_nTarget = 0;
    m_dwTargetId = 0;
}

// A second call does nothing, so the end frame is noted once and the vanish event raised once. The
// slot is not freed here: bEnded lets AskRemovalWhenDone ask for that later.
void KMissle::End()
{
    if (m_eState == STATE_ENDED)
        return;
    m_Anim.bEnded = 1;
    m_nEndLifeTime = m_nCurrentLife;
    // The state is set first: a vanish skill that fills the set ends every missile, this one too.
    m_eState = STATE_ENDED;
    // The skill and level are checked against the manager's limits before RaiseEvent looks the
    // skill up with them.
    if (m_bVanishEvent && m_nSkillId >= 1 && m_nSkillId <= KSkillManager::MAX_SKILL && m_nLevel >= 1 &&
        m_nLevel <= KSkillManager::MAX_SKILL_LEVEL)
        RaiseEvent(EVENT_VANISH, 0);
}

void KMissle::GetMapPos(int* pnX, int* pnY) const
{
    // A missile in no world reports (0, 0), which Activate takes as having no place to draw at.
    if (m_nSubWorldId < 0 || m_nSubWorldId >= MAX_SUBWORLD)
    {
        *pnX = *pnY = 0;
        return;
    }
    SubWorld[m_nSubWorldId].RegionCellToMapPos(m_nRegionId, m_nCellX, m_nCellY, m_nOffX, m_nOffY, pnX, pnY);
}

namespace
{
// Floor division and its remainder, for offsets that may be negative.
int FloorDiv(int a, int b, int* pnRest)
{
    // C++ division rounds toward zero, so a negative value with a rest goes one lower: -1 by 32
    // gives 0 at first, then -1 with rest 31. The rest thus stays in 0..b - 1.
    int q = a / b;
    if (a % b && a < 0)
        --q;
    *pnRest = a - q * b;
    return q;
}

enum
{
    // These values index m_nConnectRegion, so they must match the order in which a region lists
    // its neighbours.
    NEIGHBOUR_DOWN = 0,
    NEIGHBOUR_LEFT = 2,
    NEIGHBOUR_UP = 4,
    NEIGHBOUR_RIGHT = 6,
};

// Steps a cell index over the region's edge into the neighbour on that side; false when the
// neighbour is not in the window.
bool CrossRegion(const KSubWorld& world, int& nRegion, int& nCell, int nCells, int nBefore, int nAfter)
{
    if (nCell >= 0 && nCell < nCells)
        return true;
    const int nSide = nCell < 0 ? nBefore : nAfter;
    const int nNext = world.m_Region[nRegion].m_nConnectRegion[nSide];
    if (nNext < 0 || nNext >= MAX_REGION)
        return false;
    nRegion = nNext;
    // One region is crossed at most, so the step must be shorter than a region. With 16 cells,
    // cell -1 becomes 15 and cell 17 becomes 1 of the neighbour.
    nCell += nCell < 0 ? nCells : -nCells;
    return true;
}
}

int KMissle::Move(int nDx, int nDy)
{
    if (m_nRegionId < 0 || m_nRegionId >= MAX_REGION || m_nSubWorldId < 0 || m_nSubWorldId >= MAX_SUBWORLD)
        return 0;
    if (nDx == 0 && nDy == 0)
        return 1;
    // The limits are 512 pixels across and 1024 down. FlyStep caps its steps at 0x100000, which is
    // still refused here, so a missile that fast ends instead of jumping.
    if (std::abs(nDx) >= 0x80000 || std::abs(nDy) >= 0x100000)
        return 0;
    KSubWorld& world = SubWorld[m_nSubWorldId];
    const int nSpanX = world.m_nCellWidth << 10;
    const int nSpanY = world.m_nCellHeight << 10;
    // A world without cell sizes would make the divisions below divide by zero.
    if (nSpanX <= 0 || nSpanY <= 0)
        return 0;
    const long long llOffX = static_cast<long long>(m_nOffX) + nDx;
    const long long llOffY = static_cast<long long>(m_nOffY) + nDy;
    // AnchorOnCaster can leave offsets well outside the cell, so the sum is formed in 64 bits and
    // bounded before it is narrowed to int.
    if (std::llabs(llOffX) > 10LL * nSpanX || std::llabs(llOffY) > 10LL * nSpanY)
        return 0;
    int nOffX, nOffY;
    int nCellX = m_nCellX + FloorDiv(static_cast<int>(llOffX), nSpanX, &nOffX);
    int nCellY = m_nCellY + FloorDiv(static_cast<int>(llOffY), nSpanY, &nOffY);
    int nRegion = m_nRegionId;
    // Works on local copies, so a refused step leaves the missile where it was. A diagonal step
    // goes to the side neighbour first and then up or down from there.
    if (!CrossRegion(world, nRegion, nCellX, world.m_nRegionWidth, NEIGHBOUR_LEFT, NEIGHBOUR_RIGHT) ||
        !CrossRegion(world, nRegion, nCellY, world.m_nRegionHeight, NEIGHBOUR_UP, NEIGHBOUR_DOWN))
        return 0;
    Place(nRegion, nCellX, nCellY, nOffX, nOffY);
    return 1;
}

void KMissle::Place(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY)
{
    KSubWorld& world = SubWorld[m_nSubWorldId];
    // Must run before the members change, as it needs the old cell. Each count taken from one cell
    // is added to another, and both regions must be valid slots.
    world.m_Region[m_nRegionId].DecRef(m_nCellX, m_nCellY, 3);
    world.m_Region[nRegion].AddRef(nCellX, nCellY, 3);
    const int nOldRegion = m_nRegionId;
    m_nRegionId = nRegion;
    m_nCellX = nCellX;
    m_nCellY = nCellY;
    m_nOffX = nOffX;
    m_nOffY = nOffY;
    // The missile's own region id has changed already, so the message carries the old region as
    // well as the new one.
    if (nRegion != nOldRegion)
        world.PostMessage(WORLDMSG_MISSLE_CHANGE_REGION, nOldRegion, nRegion, m_nIndex);
}

int g_CollisionSize(int nRange, int nCellSize)
{
    // A range of 0 counts as half a cell. On 32 pixel cells at 100 percent, range 0 gives 16 and
    // range 1 gives 32; at 110 percent range 1 gives 35.2, rounded up to 36.
    const double dRange = nRange ? nRange : 0.5;
    return static_cast<int>(std::ceil(dRange * nCellSize * CollisionSizePercent() / 100.0));
}

void g_ResetCollisionSizePercent()
{
    s_nCollisionSizePercent = -1;
}
