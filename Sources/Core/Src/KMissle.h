#pragma once

// A missile: whatever a skill throws into the world for a while. The same record serves as one of
// the templates read from the missile table and as a live missile in the world.
#include <cstdint>
#include <utility>
#include <vector>

#include "KIndexNode.h"
#include "KITabFile.h"

// One animation of a missile: 0 launch, 1 flight, 2 vanish, 3 hit.
struct KMissleAnimSlot
{
    enum
    {
        FILE_LENGTH = 100,
        COPY_LENGTH = 64,   // the table's names are kept to this many bytes
    };
    char szFile[FILE_LENGTH];
    int  nFrames;
    int  nInterval;
    int  nDirections;
    char szSound[FILE_LENGTH];
};

// The animation state of a missile: its four slots (a template keeps set A in 0..3 and set B in
// 4..7) and how the flying sprite picks its frames.
struct KMissleAnim
{
    enum
    {
        LIVE_SLOTS = 4,
        TEMPLATE_SLOTS = 8,
    };
    KMissleAnimSlot Slot[TEMPLATE_SLOTS];
    int bEnded;
    int bLoopPlay;
    int bSubLoop;
    int nSubStart;
    int nSubStop;
    int nLastSoundSlot;
};

class KMissle
{
public:
    enum
    {
        NAME_LENGTH = 32,
        MAX_HITS = 9,
        HIT_LIST = 10,
    };
    enum State
    {
        STATE_WAITING = 0,
        STATE_FLYING = 1,
        STATE_ENDED = 2,
        STATE_NO_HITS = 3,
    };
    enum MoveKind
    {
        MOVE_STRAIGHT = 1,
        MOVE_ORBIT = 3,
        MOVE_SPIRAL = 4,
        MOVE_HOMING = 5,
        MOVE_AIMED_ARC = 7,
        MOVE_BOOMERANG = 100,
    };

    KMissle();
    virtual ~KMissle();

    // Row nRow (2.. for templates; row 1 holds the column names) of the missile table; 0 below 1.
    int  LoadSetting(int nRow);
    void ReadSettingRow(KITabFile& table, int nRow);
    // Fills a live missile from this template: the table's values, set A or at random set B.
    void CopyFromTemplate(KMissle& live) const;

    // Empties the record for its slot's reuse: hit ids, processed hits, previous position.
    void Release();
    // Ends the flight; the missile stays until its effects have played.
    void End();
    // The missile's map point in pixels.
    void GetMapPos(int* pnX, int* pnY) const;
    // Moves by (dx, dy) in 1/1024 pixel across cells and region slots, moving the cell count
    // along; 0 when the step is too large or leads out of the window.
    int  Move(int nDx, int nDy);

    // Identity and place.
    int  m_nSkillId;
    int  m_nLevel;
    int  m_nMissleId;
    int  m_nIndex;            // template row, or live slot 1..1023; -1 when free
    KIndexNode m_Node;        // lists the missile in its region
    int  m_nSubWorldId;
    int  m_nRegionId;         // window slot, -1 in none
    int  m_nCellX;
    int  m_nCellY;
    int  m_nOffX;             // pixels << 10 inside the cell
    int  m_nOffY;
    int  m_nHeight;           // 1/1024 pixel
    int  m_nHeightPixel;
    int  m_nZSpeed;
    int  m_nZAcc;
    int  m_nDir;
    int  m_nXFactor;          // direction vector, 1024 = one pixel per speed unit
    int  m_nYFactor;
    int  m_nDrawDir;
    int  m_nHitDir;
    int  m_nSpeed;
    int  m_nLifeTime;
    int  m_nCurrentLife;      // elapsed frames
    int  m_nStartLifeTime;    // frame at which flight begins
    int  m_nEndLifeTime;
    int  m_eState;
    int  m_nLauncher;
    std::uint32_t m_dwLauncherId;
    int  m_nTarget;
    std::uint32_t m_dwTargetId;
    int  m_nTargetMask;
    int  m_bCollisionOff;
    int  m_nStopWhenMove;
    int  m_nLaunchX;
    int  m_nLaunchY;
    int  m_bHeelAtParent;
    int  m_nFollowRefX;
    int  m_nFollowRefY;
    int  m_nParentMissle;
    int  m_bCollideEvent;
    int  m_bVanishEvent;
    int  m_bFlyEvent;
    int  m_nFlyEventTime;
    int  m_nBoomerang;        // turned flag, for homing the steps since the last aim
    int  m_nTurnFrame;
    int  m_nPrevX;            // where the missile stood before this frame's step; -1 none
    int  m_nPrevY;
    int  m_nHitNpc[HIT_LIST];
    int  m_nProcessedNpc[HIT_LIST];
    std::vector<std::pair<std::uint32_t, int>> m_HitIds;   // sorted by server id
    int  m_nNextCollisionLoop;
    int  m_nLaunchFrame;
    int  m_nSeries;

    // From the missile table.
    int  m_nCollideRange;
    int  m_nDamageCount;
    int  m_bColVanish;
    int  m_bCanColFriend;
    int  m_nDamageRange;
    int  m_eMoveKind;
    int  m_eFollowKind;
    int  m_nParam1;
    int  m_nParam2;
    int  m_nParam3;
    int  m_bAutoExplode;
    int  m_nDamageInterval;
    char m_szName[NAME_LENGTH];
    int  m_nRedLum;
    int  m_nGreenLum;
    int  m_nBlueLum;
    int  m_nLightRadius;
    int  m_bMultiShow;
    int  m_bColFollowTarget;
    int  m_bHitOncePerTarget;
    KMissleAnim m_Anim;

private:
    KMissle(const KMissle&) = delete;
    KMissle& operator=(const KMissle&) = delete;
};

enum
{
    MAX_MISSLE = 1024,
    MAX_MISSLE_TEMPLATE = 1000,
};

extern KMissle g_MisslesLib[MAX_MISSLE_TEMPLATE];
extern KMissle Missle[MAX_MISSLE];

// Every template from the missile table already loaded into g_MisslesSetting: template i from
// table row i + 1. The number of templates read.
int g_LoadMissleTemplates();

// The half size of a collision box of a damage range on a cell size, by the collision settings'
// size percent.
int g_CollisionSize(int nRange, int nCellSize);
// Reads "SizePercent" of "\settings\Collision.ini" again on the next use.
void g_ResetCollisionSizePercent();
