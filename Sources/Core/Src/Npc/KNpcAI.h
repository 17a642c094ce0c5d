#pragma once

// The one behaviour step the client runs itself: the local player's pending target. Whenever the
// player's NPC is between actions it goes on toward what the player chose: it talks to a dialog
// NPC, attacks an enemy with the active skill, walks up to another character or acts on an object.
class KNpcAI
{
public:
    // The NPC's step in a frame in which its last action has ended.
    void ResumeTarget(int nNpc);
    // One step of the bound NPC toward the target NPC.
    void FollowTarget(int nTarget);

private:
    int m_nIndex = 0;   // the NPC of the current call
};

extern KNpcAI g_NpcAI;

// An integer in [nMin, nMax] from the engine's generator. The C library's own generator is
// reseeded from the clock first; the engine generator's sequence does not change by it.
int g_RandomRange(int nMin, int nMax);
