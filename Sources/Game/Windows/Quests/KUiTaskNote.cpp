#include "KUiTaskNote.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "CoreNotifyRecords.h"
#include "MissionMemory.h"

namespace
{
const int kMaxKeyLength = 31;
const int kMaxTextLength = 2055;
const int kLastMissionId = 68;
// The activities whose notes carry map targets, and which the server repeats.
const int kFirstTargetId = 5;
const int kLastTargetId = 7;
const char kTargetTag[] = "<qtarget=";
const int kTargetGroups = 3;

bool IsNoText(const char* pText, int nLength)
{
    return nLength == 2 && pText[0] == '-' && pText[1] == '1';
}

bool IsDigit(char c)
{
    return c >= '0' && c <= '9';
}

// The length of a "<qtarget=x,y,z>" tag at the text, 0 when the text does not start with one.
int TargetTagLength(const char* pText, int nLeft)
{
    const int nPrefix = static_cast<int>(sizeof kTargetTag) - 1;
    if (nLeft < nPrefix || std::memcmp(pText, kTargetTag, static_cast<size_t>(nPrefix)) != 0)
        return 0;
    int i = nPrefix;
    for (int nGroup = 0; nGroup < kTargetGroups; ++nGroup)
    {
        if (nGroup > 0 && (i >= nLeft || pText[i++] != ','))
            return 0;
        const int nStart = i;
        while (i < nLeft && IsDigit(pText[i]))
            ++i;
        if (i == nStart)
            return 0;
    }
    return i < nLeft && pText[i] == '>' ? i + 1 : 0;
}

// The tags are for the notice panel's links; the history keeps the words. The byte after a
// dropped tag is copied without a test.
int DropLineTargets(const char* pText, int nLength, char* pOut)
{
    int nOut = 0;
    bool bLineStart = true;
    for (int i = 0; i < nLength; ++i)
    {
        if (bLineStart)
            i += TargetTagLength(pText + i, nLength - i);
        if (i >= nLength)
            break;
        pOut[nOut++] = pText[i];
        bLineStart = pText[i] == '\n';
    }
    return nOut;
}

// Only the oldest note of the id is compared: the server sends an activity's first note again.
bool RepeatsOldest(const KMissionSource& source)
{
    const KMissionRecord* pOldest = nullptr;
    for (const KMissionRecord* pRecord = g_MissionMemoryGetRecord(g_MissionMemoryGetCount() - 1); pRecord;
         pRecord = pRecord->pNext)
        if (pRecord->nMissionId == source.nMissionId)
            pOldest = pRecord;
    return pOldest && pOldest->nKind == source.nKind && pOldest->nTextLength == source.nTextLength &&
           std::memcmp(pOldest->szText, source.pText, static_cast<size_t>(source.nTextLength)) == 0;
}
}

int g_TaskNoteKeyValue(const KUiTaskNoteData& note)
{
    char szKey[sizeof note.szKey];
    const int nLength = note.nKeyLength < 0 ? 0 : note.nKeyLength > kMaxKeyLength ? kMaxKeyLength : note.nKeyLength;
    std::memcpy(szKey, note.szKey, static_cast<size_t>(nLength));
    szKey[nLength] = 0;
    // strtol is atoi with a defined end: a number too large for an int reads as the largest.
    const long nValue = std::strtol(szKey, nullptr, 10);
    return nValue > INT_MAX ? INT_MAX : nValue < INT_MIN ? INT_MIN : static_cast<int>(nValue);
}

void KUiTaskNote::UpdateMissionRecord(const KUiTaskNoteData* pRecord)
{
    if (!pRecord || pRecord->nKeyLength < 1 || pRecord->nKeyLength > kMaxKeyLength || pRecord->nDataLength < 1 ||
        pRecord->nDataLength > kMaxTextLength || IsNoText(pRecord->szData, pRecord->nDataLength))
        return;
    const int nId = g_TaskNoteKeyValue(*pRecord);
    if (nId < 0 || nId > kLastMissionId)
        return;
    const bool bTargets = nId >= kFirstTargetId && nId <= kLastTargetId;
    char szFiltered[sizeof pRecord->szData];
    KMissionSource source = {static_cast<std::int64_t>(std::time(nullptr)), pRecord->nKind, pRecord->nExtra, nId,
                             pRecord->nDataLength, pRecord->szData};
    if (bTargets)
    {
        source.nTextLength = DropLineTargets(pRecord->szData, pRecord->nDataLength, szFiltered);
        source.pText = szFiltered;
        if (source.nTextLength == 0)
            return;
    }

    g_MissionMemoryLoad();
    if (!(bTargets && RepeatsOldest(source)) && g_MissionMemoryAdd(&source))
        g_MissionMemorySave();
    g_MissionMemoryClear();
}
