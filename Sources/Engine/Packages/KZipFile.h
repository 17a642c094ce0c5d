#pragma once

#include "EngineApi.h"
#include "KFile.h"
#include "KMemClass.h"

// A file read by name from disk or, in zip mode, from the zip archives of g_pZipList; an archive
// entry is decoded whole into memory when it is opened.
class ENGINE_API KZipFile
{
public:
    KZipFile();
    ~KZipFile();

    // In zip mode only the archives are asked, never the disk; 0 without a list, for a name in no
    // archive and for an entry that cannot be read whole.
    int           Open(const char* name);
    unsigned long Read(void* buffer, unsigned long count);
    // An archive entry's position stays below its size: origin 2 counts from the last byte.
    unsigned long Seek(long offset, int origin);
    unsigned long Tell();
    unsigned long Size();
    // Writes an archive entry's data to path; a disk file is left as it is. 0 when path cannot be
    // written whole.
    int           Save(const char* path);
    void          Close();

private:
    int OpenZip(const char* name);

    KFile         m_File;
    KMemClass     m_Data;
    int           m_nArchive;        // -1 for a disk file
    unsigned long m_ulHeaderOffset;
    unsigned long m_ulSize;
    unsigned long m_ulPackSize;
    unsigned long m_ulPosition;

    KZipFile(const KZipFile&) = delete;
    KZipFile& operator=(const KZipFile&) = delete;
};

// Non-zero makes KZipFile::Open read from the zip archives; 0 at start.
ENGINE_API void g_SetZipFileMode(int mode);
