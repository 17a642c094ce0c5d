#pragma once

#include "EngineApi.h"
#include "KFile.h"
#include "KSortList.h"

// One open zip archive: its file and its entries by the file-name id of their names. Archives with
// a comment are not read: the end record must be the file's last 22 bytes.
class ENGINE_API KZipData
{
public:
    KZipData();
    ~KZipData();

    int           Open(const char* name);
    // 1 with the entry's local header offset and uncompressed size, 0 when the archive lacks it.
    int           Search(const char* name, unsigned long& offset, unsigned long& size);
    unsigned long Read(void* buffer, unsigned long count);
    unsigned long Seek(long offset, int origin);
    unsigned long Tell();
    void          Close();

private:
    int ReadIndex(const char* name);
    int ReadEntry();

    KFile     m_File;
    KSortList m_EntryList;

    KZipData(const KZipData&) = delete;
    KZipData& operator=(const KZipData&) = delete;
};
