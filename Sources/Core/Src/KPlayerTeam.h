#pragma once

// The player's own part of a team: whether it is in one and as what.
class KPlayerTeam
{
public:
    KPlayerTeam() : m_nFlag(0), m_nFigure(0) {}

    void Release()
    {
        m_nFlag = 0;
        m_nFigure = 0;
    }

    int m_nFlag;     // 1 while the player is in a team
    int m_nFigure;   // 1 as a member, 0 as the captain
};
