#pragma once

// A missile: whatever a skill throws into the world for a while. The same record serves as one of
// the templates read from the missile table and as a live missile in the world.
#include <cstdint>
#include <utility>
#include <vector>

#include "KIndexNode.h"
#include "KITabFile.h"
#include "KMissleAnim.h"

struct KLightInfo;
struct KSceneTreeEntry;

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

    // The field a skill's missile attribute sets, or null for the attributes missiles do not take.
    static int KMissle::*FieldOfAttrib(int nAttrib);

    // The per-frame step: waiting, flight and hits, the end of the lifetime; 1 while alive.
    int  Activate();
    // Draws the flying sprite and the effects; asks for the removal once all have played out.
    void Paint();
    // Map point, height, colour and radius of the missile's light.
    void GetLightInfo(KLightInfo* pInfo) const;
    // Empties the record for its slot's reuse: hit ids, processed hits, previous position, its
    // entry in the scene, its effects, its target.
    void Release();
    // Ends the flight; the missile stays until its effects have played. Raises the vanish event.
    void End();
    // At launch: waiting, with the launch effect at the missile's point.
    void ShowLaunchEffect();
    // An effect of slot nSlot at a map point and height, following NPC nNpc when above 0; 1 when
    // one was added.
    int  AddHitEffect(int nSlot, int x, int y, int nHeight, int nNpc);
    // Remembers where the thing the missile follows stands now (at launch).
    void RecordFollowPoint();
    // The missile's map point in pixels.
    void GetMapPos(int* pnX, int* pnY) const;
    // Moves by (dx, dy) in 1/1024 pixel across cells and region slots, moving the cell count
    // along; 0 when the step is too large or leads out of the window.
    int  Move(int nDx, int nDy);
    // -1 landed or out of the window, 0 nothing hit, 1 hits handled.
    int  ProcessHits();
    // The NPCs the missile's box met since the last frame, into the hit list; their number.
    int  CheckCollision();
    int  CollideNpcs(int nCaster, int nRegion, int nCellX, int nCellY, int nRange, int nMask);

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
    int  m_bAimed;            // sent at a point: arrives at m_nArriveFrame
    int  m_nArriveFrame;
    int  m_nMissRate;         // set by the skill, for the server's reckoning
    int  m_nHitCount;
    int  m_nVanish;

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
    KSceneTreeEntry* m_pSceneEntry;   // the missile's place in the scene's drawing order
    int  m_bRemovalAsked;             // world message 4001 is on its way

private:
    enum EventKind
    {
        EVENT_FLY,
        EVENT_COLLIDE,
        EVENT_VANISH,
    };
    int  UpdateFollow();
    void Fly();
    // The step of this frame in 1/1024 pixel by the move kind.
    void FlyStep(int* pnDx, int* pnDy);
    // Puts the missile at another cell (offsets may lie outside it), the cell count following.
    void Place(int nRegion, int nCellX, int nCellY, int nOffX, int nOffY);
    // Re-anchors an orbit or spiral on its caster, offset from the caster's own offsets.
    void AnchorOnCaster(int nAddX, int nAddY);
    // The vanish effect at the missile's point, then the end.
    void Vanish();
    void RaiseEvent(EventKind eKind, int nNpc);
    // World message 4001 once the animation has ended and no effect plays any more.
    void AskRemovalWhenDone();
    bool EffectsRunning(int nNow) const;
    // Into the hit list by entry time, then by index; at most MAX_HITS, each NPC once.
    void InsertHit(int nNpc, double dEntry, double* pEntries, int* pnHits);
    bool HitIdKnown(std::uint32_t dwId) const;
    void AddHitId(std::uint32_t dwId);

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


// The half size of a collision box of a damage range on a cell size, by the collision settings'
// size percent.
int g_CollisionSize(int nRange, int nCellSize);
// Reads "SizePercent" of "\settings\Collision.ini" again on the next use.
void g_ResetCollisionSizePercent();
