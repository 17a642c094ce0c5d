#pragma once

class KITabFile;

enum STATE_EFFECT_POSITION
{
    STATE_EFFECT_HEAD = 0,
    STATE_EFFECT_BODY = 1,
    STATE_EFFECT_FOOT = 2,
};

// The effect sprite of one state-effect id.
struct KStateEffectEntry
{
    char szSprFile[80];
    int  nPosition;     // STATE_EFFECT_POSITION
    int  bPlayOnce;
    int  nRangeStart;   // body effects inside [start, end) of their frames are drawn behind the body
    int  nRangeEnd;
    int  nFrames;
    int  nDirections;
    int  nInterval;
};

// The effect sprites of the state-effect ids 1..356, one table row each from row 2 on.
class KStateEffectTable
{
public:
    enum { MAX_STATE_EFFECT = 356 };

    KStateEffectTable();

    void Load(KITabFile& table);
    // An empty entry (frames, directions and interval 1) outside 1..356.
    const KStateEffectEntry& Get(int nId) const;

private:
    static KStateEffectEntry Empty();

    KStateEffectEntry m_Entry[MAX_STATE_EFFECT + 1];   // entry 0 stays empty
};
