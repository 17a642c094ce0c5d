#pragma once

#include <cstdint>

#include "EngineApi.h"
#include "XPackFile.h"

// The open packages, in the order "\package.ini" lists them; every named read in the system asks
// it for the element of a name. The one instance registers itself in g_pPakList. A name found in
// several packages is read from the earliest listed one.
class ENGINE_API KPakList
{
public:
    KPakList();
    ~KPakList();

    void Close();
    bool FindElemFile(const char* name, XPackElemFileRef& ref);
    bool FindElemFile(uint32_t id, XPackElemFileRef& ref);
    // As FindElemFile, but from the package at firstPackage on (0 when negative).
    bool FindElemFileEx(const char* name, XPackElemFileRef& ref, int firstPackage);
    unsigned long ElemFileRead(XPackElemFileRef& ref, void* buffer, unsigned long count);
    // Sprite blocks belong to the caller, who frees them with g_MemFree.
    SPRHEAD*  GetSprHeader(XPackElemFileRef& ref, SPROFFS*& offsets);
    SPRFRAME* GetSprFrame(int packIndex, SPRHEAD* header, int frame);

private:
    static uint32_t FileNameToId(const char* name);
    bool FindFrom(int firstPackage, uint32_t id, XPackElemFileRef& ref, int* found);
    XPackFile* Package(int packIndex);

    enum { MAX_PAK = 35 };
    XPackFile* m_PakFilePtrList[MAX_PAK];
    int        m_nPakFileCount;

    KPakList(const KPakList&) = delete;
    KPakList& operator=(const KPakList&) = delete;
};

extern ENGINE_API KPakList* g_pPakList;
