/*
 * Reads a zip archive's central directory into a list keyed by file-name id, so a lookup needs no
 * disk access. Open finds the end record, goes from there to the directory and calls ReadEntry
 * once per entry; each call must leave the file at the start of the next record, because nothing
 * seeks in between. Search gives only the place of an entry's local header and its size, and the
 * caller reads from there through Seek and Read.
 */
#include "KZipData.h"

#include <climits>

#include "FileNameId.h"
#include "FilePath.h"
#include "KZipCodec.h"

namespace
{
#pragma pack(push, 1)
// Read straight from the file, so it depends on the packing of 1. With natural alignment
// dwExternal would move from offset 38 to 40 and the record would grow from 46 to 48 bytes.
struct TZipCentralRecord
{
    unsigned long  dwSignature;
    unsigned short wMadeBy;
    unsigned short wVersion;
    unsigned short wFlags;
    unsigned short wMethod;
    unsigned short wTime;
    unsigned short wDate;
    unsigned long  dwCrc32;
    unsigned long  dwPackSize;
    unsigned long  dwDataSize;
    unsigned short wNameLen;
    unsigned short wExtraLen;
    unsigned short wCommentLen;
    unsigned short wDisk;
    unsigned short wInternal;
    unsigned long  dwExternal;
    unsigned long  dwLocalOffset;
};

struct TZipEndRecord
{
    unsigned long  dwSignature;
    unsigned short wDisk;
    unsigned short wCentralDisk;
    unsigned short wEntries;   // on this disk
    unsigned short wTotalEntries;
    unsigned long  dwCentralSize;
    unsigned long  dwCentralOffset;
    unsigned short wCommentLen;
};
#pragma pack(pop)
static_assert(sizeof(TZipCentralRecord) == 46, "a central directory record is 46 bytes in the archive");
static_assert(sizeof(TZipEndRecord) == 22, "the end record is 22 bytes in the archive");

const unsigned long kCentralSignature = 0x02014B50;
const unsigned long kEndSignature     = 0x06054B50;
// With its NUL such a name fills 260 bytes, the size of the path buffer in Search.
const unsigned long kMaxName          = 259;

struct KZipEntry
{
    unsigned long dwDataSize;
    unsigned long dwLocalOffset;
};
}

KZipData::KZipData() {}

KZipData::~KZipData()
{
    Close();
}

int KZipData::Open(const char* name)
{
    Close();
    if (ReadIndex(name))
        return 1;
    // ReadIndex can fail with the file open and the list partly filled; this clears both.
    Close();
    return 0;
}

int KZipData::ReadIndex(const char* name)
{
    TZipLocalHeader first;
    if (!m_File.Open(name) || m_File.Read(&first, sizeof(first)) != sizeof(first) ||
        first.dwSignature != ZIP_LOCAL_SIGNATURE)
        return 0;
    const unsigned long size = m_File.Size();
    TZipEndRecord end;
    // Keeps the subtraction below from wrapping and the end record from overlapping the first
    // local header.
    if (size < sizeof(first) + sizeof(end))
        return 0;
    m_File.Seek(static_cast<long>(size - sizeof(end)), 0);
    // Seek takes a signed long, so an offset above LONG_MAX would turn negative.
    if (m_File.Read(&end, sizeof(end)) != sizeof(end) || end.dwSignature != kEndSignature ||
        end.dwCentralOffset > LONG_MAX)
        return 0;
    if (!m_EntryList.Init(sizeof(KZipEntry), end.wEntries))
        return 0;
    m_File.Seek(static_cast<long>(end.dwCentralOffset), 0);
    for (int i = 0; i < end.wEntries; ++i)
        if (!ReadEntry())
            return 0;
    return 1;
}

// A name longer than a path may hold refuses the archive: cut short, it could name another entry.
int KZipData::ReadEntry()
{
    TZipCentralRecord record;
    if (m_File.Read(&record, sizeof(record)) != sizeof(record) || record.dwSignature != kCentralSignature ||
        record.wNameLen > kMaxName)
        return 0;
    char name[kMaxName + 1];
    if (m_File.Read(name, record.wNameLen) != record.wNameLen)
        return 0;
    name[record.wNameLen] = 0;
    // Brings the stored name to one form before its id is taken, as the id is all that is kept:
    // "Maps/Town.dat" becomes "maps\town.dat". Search has to arrive at the same form through
    // g_GetPackPath, or the ids will not meet.
    for (char* c = name; *c; ++c)
    {
        if (*c == '/')
            *c = '\\';
        else if (*c >= 'A' && *c <= 'Z')
            *c += 'a' - 'A';
    }
    const KZipEntry entry = {record.dwDataSize, record.dwLocalOffset};
    // A name that comes twice keeps its first entry.
    m_EntryList.Insert(g_FileName2Id(name[0] == '\\' ? name + 1 : name), &entry);
    // Skips the extra field and the comment to reach the next record. With a 12-byte name, 24
    // extra bytes and no comment, that record starts 46 + 12 + 24 = 82 bytes after this one.
    m_File.Seek(record.wExtraLen + record.wCommentLen, 1);
    return 1;
}

int KZipData::Search(const char* name, unsigned long& offset, unsigned long& size)
{
    char path[260];
    g_GetPackPath(path, name);
    KZipEntry entry;
    // On a miss offset and size keep the values the caller had in them.
    if (!path[0] || !m_EntryList.Search(g_FileName2Id(path), &entry))
        return 0;
    offset = entry.dwLocalOffset;
    size = entry.dwDataSize;
    return 1;
}

unsigned long KZipData::Read(void* buffer, unsigned long count)
{
    return m_File.Read(buffer, count);
}

unsigned long KZipData::Seek(long offset, int origin)
{
    return m_File.Seek(offset, origin);
}

unsigned long KZipData::Tell()
{
    return m_File.Tell();
}

void KZipData::Close()
{
    m_EntryList.Free();
    m_File.Close();
}
