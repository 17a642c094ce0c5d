#pragma once

#include "EngineApi.h"
#include "KMutex.h"
#include "KZipCodec.h"
#include "KZipData.h"

// Zip archives used as packages: up to 35 archives named in an INI file, searched in their order.
// Reads and seeks go to the active archive, the one of the last successful search; KZipFile holds the
// list's lock around each search and the reads that follow it.
class ENGINE_API KZipList
{
public:
    KZipList();
    ~KZipList();

    // 0 when the INI or its "Path" is missing; archives that fail to open keep their slot and match nothing.
    int           Open(const char* iniName);
    void          Close();
    // The index of the first archive that holds the name, which becomes the active one; -1 for none.
    int           Search(const char* name, unsigned long& offset, unsigned long& size);
    unsigned long Read(void* buffer, unsigned long count);
    unsigned long Seek(long offset, int origin);
    unsigned long Tell();
    int           Decode(const void* packed, void* out, const TZipLocalHeader* localHeader);
    void          Lock();
    void          Unlock();
    int           GetActive() const { return m_nActive; }
    void          SetActive(int index) { m_nActive = index; }

private:
    enum { MAX_ZIP_FILE = 35 };

    KZipData* Active();

    KZipCodec m_Codec;
    KZipData  m_ZipData[MAX_ZIP_FILE];
    int       m_nCount;
    int       m_nActive;
    KMutex    m_Mutex;

    KZipList(const KZipList&) = delete;
    KZipList& operator=(const KZipList&) = delete;
};

ENGINE_API extern KZipList* g_pZipList;
