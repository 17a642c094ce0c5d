#pragma once

// Turns one magic attribute record into changes of an NPC: a bonus goes on with the record as it
// is and comes off with its three values negated.
class KNpc;
struct KMagicAttrib;

class KMagicAttribModify
{
public:
    // p1 is the place the record comes from (an equipment place, -1 for a state or a medicine),
    // p2 its series (the item's, -1 for a state). Nothing for a missing NPC or record or an id
    // outside 1..430.
    static void Dispatch(KNpc* pNpc, const KMagicAttrib* pAttrib, int p1, int p2);
    // Adds value 0 to the player NPC's accumulated value of the id; other NPCs are not changed.
    static void Default(KNpc* pNpc, const KMagicAttrib* pAttrib, int p1, int p2);
};
