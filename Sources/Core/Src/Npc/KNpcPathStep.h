#pragma once

// The small step finder of one NPC: the state it keeps while it leads the NPC around an obstacle
// toward one target.
class KNpcPathStep
{
public:
    enum
    {
        WALL_STEP_LIMIT = 30,
    };

    KNpcPathStep() { Init(0); }

    // Binds the finder to its NPC and forgets any target.
    void Init(int nNpcIndex)
    {
        m_nNpcIndex = nNpcIndex;
        m_nTargetX = m_nTargetY = 0;
        m_nWallSteps = 0;
        m_nWallStepLimit = WALL_STEP_LIMIT;
        m_bWallMode = 0;
        m_nTurnSide = 0;
        m_nTries = 0;
    }

    // One step of nStep pixels from the NPC's fine position (1/1024 pixel) toward a target (map
    // pixels), around what stands in the way: 1 to move, in *pnOutDir; 0 to stop, arrived or
    // blocked; -1 when the step leaves the loaded map.
    int Step(int nFineX, int nFineY, int nDir, int nTargetX, int nTargetY, int nStep, int* pnOutDir);

    int m_nNpcIndex;
    int m_nTargetX;         // the last target; a new one starts afresh
    int m_nTargetY;
    int m_nWallSteps;       // steps taken along a wall
    int m_nWallStepLimit;
    int m_bWallMode;        // 1 while following a wall
    int m_nTurnSide;        // 1 turns toward higher directions, 0 toward lower
    int m_nTries;           // blocked starts toward this target

private:
    // What the NPC meets with a step in a direction: 0 free, 255 off the map.
    int  TestMove(int nDir, int nStep) const;
    int  FollowWall(int nDir, int nStep, int* pnOutDir);
    int  StartWall(int nDir, int nStep, int* pnOutDir);
    void Forget();
};
