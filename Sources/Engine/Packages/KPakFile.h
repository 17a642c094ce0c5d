#pragma once

#include "EngineApi.h"
#include "KFile.h"
#include "XPackFile.h"

// A game file read by name: a loose file on disk, or else the element of that name in the
// packages (the other way round in package-first mode). Used by one thread at a time.
class ENGINE_API KPakFile
{
public:
    KPakFile();
    ~KPakFile();

    int           Open(const char* name);
    // Only the packages, from the package at firstPackage on.
    int           OpenExtract(const char* name, int firstPackage);
    int           IsFileInPak();
    unsigned long Read(void* buffer, unsigned long count);
    // Within a package element the position stays within 0..Size().
    unsigned long Seek(long offset, int origin);
    unsigned long Tell();
    unsigned long Size();
    void          Close();

private:
    bool OpenInPackages(const char* name);

    KFile            m_File;
    XPackElemFileRef m_PackRef;

    KPakFile(const KPakFile&) = delete;
    KPakFile& operator=(const KPakFile&) = delete;
};

// Non-zero: KPakFile::Open tries the packages before the disk.
ENGINE_API void g_SetPakFileMode(int mode);
