#pragma once

#include <windows.h>

#include <cstdint>

#include "KMutex.h"
#include "SprFormat.h"

// One record of a package's index, sorted by id.
struct XPackIndexInfo
{
    uint32_t uId;                // file-name id of "\" + the package path, A-Z as lower case
    uint32_t uOffset;            // of the stored data, from the start of the file
    int32_t  lSize;              // decoded length; 0 or less: unreadable
    uint32_t uCompressSizeFlag;  // bits 0-23 stored length, bits 24-31 method
};
static_assert(sizeof(XPackIndexInfo) == 16, "package index record layout");

// What a reader of a package element holds: where the element is and how far it has read.
struct XPackElemFileRef
{
    uint32_t uId;
    int      nPackIndex;    // -1: none
    int      nElemIndex;    // -1: nothing found
    int      nCacheIndex;   // element cache slot hint, -1: none
    int      nOffset;       // read position
    uint32_t uSize;         // decoded length
};

// One open package file. Every operation takes the process-wide package lock and then the
// package's own; the element cache that all packages share lives under the process-wide one.
// Sprite blocks handed out belong to the caller, who frees them with g_MemFree.
class XPackFile
{
public:
    XPackFile();
    ~XPackFile();

    // Opens and checks a package file (a full disk path); 0 leaves the reader closed.
    int       Open(const char* fileName, int packIndex);
    // Closes the file and frees the package's cache slots.
    void      Close();
    int       FindElemFile(uint32_t id, XPackElemFileRef& ref);
    unsigned long ElemFileRead(XPackElemFileRef& ref, void* buffer, unsigned long count);
    SPRHEAD*  GetSprHeader(XPackElemFileRef& ref, SPROFFS*& offsets);
    SPRFRAME* GetSprFrame(SPRHEAD* header, int frame);

    // The process-wide lock, for callers that walk several packages as one operation.
    static KMutex& ProcessLock();

private:
    bool  ReadAt(uint64_t offset, void* buffer, uint32_t length);
    bool  Decode(uint64_t offset, uint32_t stored, unsigned method, void* out, uint32_t size);
    void* LoadElement(int elemIndex);
    const XPackIndexInfo* Entry(const XPackElemFileRef& ref) const;
    SPRHEAD* GetSplitSprHeader(const XPackIndexInfo& entry);
    SPRHEAD* GetWholeSprHeader(int elemIndex, SPROFFS*& offsets);

    HANDLE          m_hFile;
    uint32_t        m_uFileSize;
    uint32_t        m_uElemFileCount;
    int             m_nSelfIndex;
    XPackIndexInfo* m_pIndexList;
    KMutex          m_Lock;

    XPackFile(const XPackFile&) = delete;
    XPackFile& operator=(const XPackFile&) = delete;
};
