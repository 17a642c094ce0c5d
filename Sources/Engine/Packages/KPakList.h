#pragma once

#include <cstdint>
#include <string>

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

    // Closes the list, then opens the packages that an INI file lists (section "Package": the
    // folder in "Path", the file names in "0" to "34"). False when the INI cannot be loaded or has
    // no Path; true otherwise, even when no package opened.
    bool Open(const char* iniName);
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
    void OpenPackage(const std::string& fileName);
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
