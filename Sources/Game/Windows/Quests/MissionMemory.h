#pragma once

#include <cstdint>

// The character's mission notes: a list in memory while the quest notebook exists, else the file
// "MissionMemory.dat" in the user folder. Main thread only.

// One note, one heap block (std::malloc) with its text behind it; the list frees it.
struct KMissionRecord
{
    KMissionRecord* pNext;      // the next older note
    std::int64_t    nTime;      // seconds since 1970-01-01 UTC; 0 or below: no time
    std::uint8_t    bFirstOfId; // no earlier note had this mission id
    int             nKind;
    int             nExtra;     // carried, read by nobody
    int             nMissionId; // 0..68
    int             nTextLength;
    char            szText[1];  // nTextLength bytes (zero-terminated when read from the file)
};

// What a new note is made from; the text is copied.
struct KMissionSource
{
    std::int64_t nTime;
    int          nKind;
    int          nExtra;
    int          nMissionId;
    int          nTextLength;
    const char*  pText;
};

// The note as the new head; false without a source, a text or a length above 0, or without memory.
bool g_MissionMemoryAdd(const KMissionSource* pSource);
// Frees every note and the extra block.
void g_MissionMemoryClear();
int  g_MissionMemoryGetCount();
// Index 0 is the oldest note; null outside 0..count-1.
KMissionRecord* g_MissionMemoryGetRecord(int nIndex);
// The notes of that id; a negative id gives the number of distinct ids.
int  g_MissionMemoryCountById(int nMissionId);
// Whether a note of that id holds a text other than "-1".
bool g_MissionMemoryHasText(int nMissionId);
// Link a record at the head (newest) or the tail (oldest); null is ignored.
void g_MissionMemoryPushFront(KMissionRecord* pRecord);
void g_MissionMemoryAppend(KMissionRecord* pRecord);
// The file's extra block, carried through unchanged: null data or a length of 0 removes it.
bool g_MissionMemorySetExtra(const void* pData, int nLength);
// Copies the bytes and a zero when they fit below nSize; their length, else 0.
int  g_MissionMemoryGetExtra(void* pBuffer, int nSize);
// The file's full path; 0 and an empty buffer without a user folder or when it does not fit.
int  g_GetMissionMemoryPath(char* pszBuffer, int nSize);
// Replaces the list with the file's notes; a damaged note ends the reading, keeping those before.
void g_MissionMemoryLoad();
// Writes the list, newest first; an empty list deletes the file. A failed save keeps the old file.
bool g_MissionMemorySave();
