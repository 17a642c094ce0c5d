#pragma once

struct KUiTaskNoteData;

// The quest notebook's mission recorder: a note the game server sends (notification 39) goes into
// the mission memory, loaded and saved again around the addition.
class KUiTaskNote
{
public:
    // Ignores a key of a length outside 1..31, a text outside 1..2055 bytes or exactly "-1", and an
    // id outside 0..68. For ids 5 to 7 the target tags that begin lines are dropped, and a note
    // equal to the oldest of its id is not stored again.
    static void UpdateMissionRecord(const KUiTaskNoteData* pRecord);
};

// The note's key read as a decimal number as atoi reads it (0 when it is none).
int g_TaskNoteKeyValue(const KUiTaskNoteData& note);
