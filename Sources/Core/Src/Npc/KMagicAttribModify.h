#pragma once

// Turns one magic attribute record into changes of an NPC: a bonus goes on with the record as it
// is and comes off with its three values negated.
class KNpc;
struct KMagicAttrib;

class KMagicAttribModify
{
public:
    enum
    {
        HANDLER_COUNT = 431,   // ids 0..430; id 0 is never dispatched
    };
    // A handler may change the record's id or value 0 for a nested call, and puts them back before
    // it returns.
    typedef void (*Handler)(KNpc& npc, KMagicAttrib& attrib, int p1, int p2);

    // p1 is the place the record comes from (an equipment place, -1 for a state or a medicine),
    // p2 its series (the item's, -1 for a state). Nothing for a missing NPC or record or an id
    // outside 1..430.
    static void Dispatch(KNpc* pNpc, const KMagicAttrib* pAttrib, int p1, int p2);
    // Adds value 0 to the player NPC's accumulated value of the id; other NPCs are not changed.
    static void Default(KNpc* pNpc, const KMagicAttrib* pAttrib, int p1, int p2);
    // The handler of an id, null for the ids the default handler serves.
    static Handler GetHandler(int nId);
};
