/*
 * Keeps the notes as a singly linked list from newest to oldest, beside one opaque extra block,
 * and converts both to and from a single binary file. New notes enter at the head, while loading
 * appends at the tail because the file is also written newest first. The list, its two counters
 * and the block are file-wide state without locking. The counters change only where a note is
 * linked in and when everything is cleared, so notes must not be linked by hand.
 */
#include "MissionMemory.h"

#include <windows.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FilePath.h"
#include "KFile.h"
#include "KUiSession.h"
#include "WriteFileViaTemp.h"

namespace
{
const char kFileName[] = "MissionMemory.dat";
const std::uint32_t kMagic = 0x46445400;   // the bytes 00 54 44 46
const int kVersion = 1;
// The first layout kept the last activity under id 30.
const int kOldVersion = 0;
const int kOldLastId = 30;
const int kLastId = 68;

// Little-endian on disk, as on every machine the game runs on.
struct KMissionFileHeader
{
    std::uint32_t uMagic;
    std::int32_t  nExtraSize;   // 0, or the extra block's length + 4
    std::int32_t  nCount;
    std::int32_t  nVersion;
};
static_assert(sizeof(KMissionFileHeader) == 16, "KMissionFileHeader");

// Followed by the text and a 4-byte trailer of 0.
struct KMissionFileRecord
{
    std::int64_t  nTime;
    std::uint8_t  bFirstOfId;
    std::uint8_t  Reserved[3];
    std::int32_t  nKind;
    std::int32_t  nExtra;
    std::int32_t  nMissionId;
    std::int32_t  nTextLength;
    std::uint32_t uReserved;
};
static_assert(sizeof(KMissionFileRecord) == 32 && offsetof(KMissionFileRecord, nKind) == 12 &&
                  offsetof(KMissionFileRecord, nTextLength) == 24,
              "KMissionFileRecord");

// Head and tail are either both null or both set, and the tail's pNext is null.
KMissionRecord* s_pHead = nullptr;   // the newest note
KMissionRecord* s_pTail = nullptr;   // the oldest
int s_nCount = 0;
// The number of notes with bFirstOfId set, which stands for the number of different ids.
int s_nDistinct = 0;
// The length n, then n bytes.
std::int32_t* s_pExtra = nullptr;

// Sized from the offset of szText, so a text of 10 bytes gets 11 behind the fixed fields. Nothing
// is initialised: the caller fills every field before linking the record.
KMissionRecord* NewRecord(int nTextLength)
{
    // One byte more for the zero that a note read from the file gets.
    return static_cast<KMissionRecord*>(std::malloc(offsetof(KMissionRecord, szText) + static_cast<size_t>(nTextLength) + 1));
}

// Trusts the flag in the record; for a loaded note that is the file's value, not a fresh
// comparison of ids.
void CountIn(const KMissionRecord* pRecord)
{
    ++s_nCount;
    if (pRecord->bFirstOfId)
        ++s_nDistinct;
}

// Lengths from the file are held against this before memory is allocated for them, so a damaged
// one cannot ask for more than the file could fill.
unsigned long BytesLeft(KFile& file)
{
    return file.Size() - file.Tell();
}

// A block longer than the file, or whose own length disagrees with the header's, cannot be whole.
bool ReadExtra(KFile& file, std::int32_t nSize)
{
    // The first test also stops negative sizes before the cast to unsigned.
    if (nSize < static_cast<std::int32_t>(sizeof(std::int32_t)) || static_cast<unsigned long>(nSize) > BytesLeft(file))
        return false;
    std::int32_t* pBlock = static_cast<std::int32_t*>(std::malloc(static_cast<size_t>(nSize)));
    if (!pBlock)
        return false;
    // The size counts the block's own length field: a header value of 14 goes with a block that
    // starts with 10 and has 10 bytes after it.
    if (file.Read(pBlock, static_cast<unsigned long>(nSize)) != static_cast<unsigned long>(nSize) ||
        pBlock[0] != nSize - static_cast<std::int32_t>(sizeof(std::int32_t)))
    {
        std::free(pBlock);
        return false;
    }
    // Stored only once the block is complete. The loader has emptied s_pExtra beforehand, so no
    // older block is lost here.
    s_pExtra = pBlock;
    return true;
}

// The first damaged note ends the reading; a text longer than the rest of the file is one.
void ReadRecords(KFile& file, const KMissionFileHeader& header)
{
    // A count of 0 or below reads nothing, and one that is too high ends at the first short read.
    for (int i = 0; i < header.nCount; ++i)
    {
        KMissionFileRecord head;
        if (file.Read(&head, sizeof head) != sizeof head)
            return;
        if (head.nTextLength < 0 || static_cast<unsigned long>(head.nTextLength) > BytesLeft(file))
            return;
        KMissionRecord* pRecord = NewRecord(head.nTextLength);
        if (!pRecord)
            return;
        // The trailer has to be read to bring the file position to the next note.
        std::uint32_t uTrailer = 0;
        if (file.Read(pRecord->szText, static_cast<unsigned long>(head.nTextLength)) != static_cast<unsigned long>(head.nTextLength) ||
            file.Read(&uTrailer, sizeof uTrailer) != sizeof uTrailer)
        {
            // The record is not linked yet, so nothing else would free it.
            std::free(pRecord);
            return;
        }
        pRecord->szText[head.nTextLength] = 0;
        pRecord->pNext = nullptr;
        pRecord->nTime = head.nTime;
        pRecord->bFirstOfId = head.bFirstOfId;
        pRecord->nKind = head.nKind;
        pRecord->nExtra = head.nExtra;
        pRecord->nMissionId = head.nMissionId;
        pRecord->nTextLength = head.nTextLength;
        // In a version 0 file id 30 meant the last activity and becomes 68; in a version 1 file 30
        // stays 30. Saving writes version 1, so the change is not applied twice.
        if (header.nVersion == kOldVersion && pRecord->nMissionId == kOldLastId)
            pRecord->nMissionId = kLastId;
        // From here on the list owns the record.
        g_MissionMemoryAppend(pRecord);
    }
}

void AppendBytes(std::string& bytes, const void* pData, size_t uLength)
{
    bytes.append(static_cast<const char*>(pData), uLength);
}

// The order is header, extra block if there is one, then the notes from the head on. ReadRecords
// depends on that order to rebuild the same list.
std::string FileBytes()
{
    const std::int32_t nExtraLength = s_pExtra ? s_pExtra[0] : 0;
    // An extra block of 10 bytes is announced as 14, and none as 0.
    KMissionFileHeader header = {kMagic, nExtraLength > 0 ? nExtraLength + 4 : 0, s_nCount, kVersion};
    std::string bytes;
    AppendBytes(bytes, &header, sizeof header);
    // Copying starts at the length field, so the length reaches the file in front of the data.
    if (header.nExtraSize)
        AppendBytes(bytes, s_pExtra, static_cast<size_t>(header.nExtraSize));
    for (const KMissionRecord* pRecord = s_pHead; pRecord; pRecord = pRecord->pNext)
    {
        // Zeroed so that the reserved bytes are written as 0. A note with 10 bytes of text takes
        // 32 + 10 + 4 = 46 bytes.
        KMissionFileRecord head = {};
        head.nTime = pRecord->nTime;
        head.bFirstOfId = pRecord->bFirstOfId;
        head.nKind = pRecord->nKind;
        head.nExtra = pRecord->nExtra;
        head.nMissionId = pRecord->nMissionId;
        head.nTextLength = pRecord->nTextLength;
        const std::uint32_t uTrailer = 0;
        AppendBytes(bytes, &head, sizeof head);
        AppendBytes(bytes, pRecord->szText, static_cast<size_t>(pRecord->nTextLength));
        AppendBytes(bytes, &uTrailer, sizeof uTrailer);
    }
    return bytes;
}
}

bool g_MissionMemoryAdd(const KMissionSource* pSource)
{
    if (!pSource || pSource->nTextLength <= 0 || !pSource->pText)
        return false;
    KMissionRecord* pRecord = NewRecord(pSource->nTextLength);
    if (!pRecord)
        return false;
    pRecord->pNext = nullptr;
    pRecord->nTime = pSource->nTime;
    // Counted before the note is linked; afterwards it would find itself and the flag would not be
    // set.
    pRecord->bFirstOfId = g_MissionMemoryCountById(pSource->nMissionId) == 0 ? 1 : 0;
    pRecord->nKind = pSource->nKind;
    pRecord->nExtra = pSource->nExtra;
    pRecord->nMissionId = pSource->nMissionId;
    pRecord->nTextLength = pSource->nTextLength;
    std::memcpy(pRecord->szText, pSource->pText, static_cast<size_t>(pSource->nTextLength));
    pRecord->szText[pSource->nTextLength] = 0;
    g_MissionMemoryPushFront(pRecord);
    return true;
}

// Record pointers handed out earlier are invalid after this. Calling it on an empty list does no
// harm.
void g_MissionMemoryClear()
{
    while (s_pHead)
    {
        KMissionRecord* pNext = s_pHead->pNext;
        std::free(s_pHead);
        s_pHead = pNext;
    }
    s_pTail = nullptr;
    std::free(s_pExtra);
    s_pExtra = nullptr;
    s_nCount = 0;
    s_nDistinct = 0;
}

int g_MissionMemoryGetCount()
{
    return s_nCount;
}

KMissionRecord* g_MissionMemoryGetRecord(int nIndex)
{
    if (nIndex < 0 || nIndex >= s_nCount)
        return nullptr;
    KMissionRecord* pRecord = s_pHead;
    // Indices run from the oldest note but the links from the newest: of 5 notes, index 4 is the
    // head and index 0 lies 4 steps on. Each call walks the list, and the result stays the list's
    // property.
    for (int nStep = s_nCount - 1 - nIndex; nStep > 0 && pRecord; --nStep)
        pRecord = pRecord->pNext;
    return pRecord;
}

int g_MissionMemoryCountById(int nMissionId)
{
    if (nMissionId < 0)
        return s_nDistinct;
    int nCount = 0;
    for (const KMissionRecord* pRecord = s_pHead; pRecord; pRecord = pRecord->pNext)
        if (pRecord->nMissionId == nMissionId)
            ++nCount;
    return nCount;
}

bool g_MissionMemoryHasText(int nMissionId)
{
    // Only the exact two bytes "-1" count as no text, so "-10" is a text.
    for (const KMissionRecord* pRecord = s_pHead; pRecord; pRecord = pRecord->pNext)
        if (pRecord->nMissionId == nMissionId && pRecord->nTextLength > 0 &&
            !(pRecord->nTextLength == 2 && std::memcmp(pRecord->szText, "-1", 2) == 0))
            return true;
    return false;
}

void g_MissionMemoryPushFront(KMissionRecord* pRecord)
{
    if (!pRecord)
        return;
    pRecord->pNext = s_pHead;
    s_pHead = pRecord;
    // The first note in an empty list is the tail as well.
    if (!s_pTail)
        s_pTail = pRecord;
    CountIn(pRecord);
}

void g_MissionMemoryAppend(KMissionRecord* pRecord)
{
    if (!pRecord)
        return;
    // The new tail has to end the chain, whatever the record held before.
    pRecord->pNext = nullptr;
    if (s_pTail)
        s_pTail->pNext = pRecord;
    else
        s_pHead = pRecord;
    s_pTail = pRecord;
    CountIn(pRecord);
}

bool g_MissionMemorySetExtra(const void* pData, int nLength)
{
    // The old block goes before the new data is looked at, so a refused or failed call leaves no
    // block at all. Removal returns false too.
    std::free(s_pExtra);
    s_pExtra = nullptr;
    if (!pData || nLength <= 0)
        return false;
    s_pExtra = static_cast<std::int32_t*>(std::malloc(sizeof(std::int32_t) + static_cast<size_t>(nLength)));
    if (!s_pExtra)
        return false;
    s_pExtra[0] = nLength;
    std::memcpy(s_pExtra + 1, pData, static_cast<size_t>(nLength));
    return true;
}

int g_MissionMemoryGetExtra(void* pBuffer, int nSize)
{
    // The length must be below nSize to leave room for the zero: 10 bytes need a buffer of 11. A
    // result of 0 covers both a missing block and a buffer too small.
    if (!s_pExtra || !pBuffer || s_pExtra[0] >= nSize)
        return 0;
    std::memcpy(pBuffer, s_pExtra + 1, static_cast<size_t>(s_pExtra[0]));
    static_cast<char*>(pBuffer)[s_pExtra[0]] = 0;
    return s_pExtra[0];
}

// Built whole or not at all: a cut name would read and write another file.
int g_GetMissionMemoryPath(char* pszBuffer, int nSize)
{
    if (!pszBuffer || nSize <= 0)
        return 0;
    // Emptied first, so each failure below leaves an empty string.
    pszBuffer[0] = 0;
    char szFolder[MAX_PATH];
    char szName[MAX_PATH];
    char szFull[MAX_PATH];
    if (!g_UiSession.GetUserFolder(szFolder, sizeof szFolder))
        return 0;
    // Nothing is put between folder and name, so the folder has to end in its own separator.
    // snprintf returns the length it wanted, which shows a cut name.
    const int nLength = std::snprintf(szName, sizeof szName, "%s%s", szFolder, kFileName);
    if (nLength < 0 || nLength >= static_cast<int>(sizeof szName))
        return 0;
    g_GetFullPath(szFull, szName);
    // Strictly shorter than nSize, which leaves the place for the zero that strcpy writes.
    if (!szFull[0] || static_cast<int>(std::strlen(szFull)) >= nSize)
        return 0;
    std::strcpy(pszBuffer, szFull);
    return 1;
}

void g_MissionMemoryLoad()
{
    // Cleared before the file is tried, so a missing or foreign file leaves an empty list and not
    // the earlier notes.
    g_MissionMemoryClear();
    char szPath[MAX_PATH];
    KFile file;
    if (!g_GetMissionMemoryPath(szPath, sizeof szPath) || !file.Open(szPath))
        return;
    KMissionFileHeader header;
    if (file.Read(&header, sizeof header) != sizeof header || header.uMagic != kMagic)
        return;
    // The notes start right behind the block, so without a sound block their position is unknown
    // and reading stops.
    if (header.nExtraSize != 0 && !ReadExtra(file, header.nExtraSize))
        return;
    ReadRecords(file, header);
}

// The file is replaced only by a complete new one: a failed save must not cost the history.
bool g_MissionMemorySave()
{
    char szPath[MAX_PATH];
    if (!g_GetMissionMemoryPath(szPath, sizeof szPath))
        return false;
    // With neither notes nor a block the file is removed, so the next load starts empty. This
    // counts as success even if there was no file.
    if (!s_pExtra && s_nCount <= 0)
    {
        DeleteFileA(szPath);
        return true;
    }
    const std::string bytes = FileBytes();
    return g_WriteFileViaTemp(szPath, bytes.data(), static_cast<unsigned long>(bytes.size()), nullptr, 0) != 0;
}
