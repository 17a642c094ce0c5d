#pragma once

#include <cstdio>

#include "EngineApi.h"

// A plain disk file over a C stream; names go through g_GetFullPath.
class ENGINE_API KFile
{
public:
    KFile();
    ~KFile();

    int           Open(const char* name);
    int           Create(const char* name);
    int           Append(const char* name);
    void          Close();
    unsigned long Read(void* buffer, unsigned long count);
    unsigned long Write(const void* buffer, unsigned long count);
    unsigned long Seek(long offset, int origin);
    unsigned long Tell();
    unsigned long Size();

private:
    int OpenStream(const char* name, const char* mode);

    FILE*         m_hFile;
    unsigned long m_ulFilePos;
    unsigned long m_ulFileSize;

    // Two copies would close the same stream twice.
    KFile(const KFile&) = delete;
    KFile& operator=(const KFile&) = delete;
};
