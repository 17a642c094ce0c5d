#pragma once

#include <cstdio>
#include <string>

#include "EngineApi.h"

// Writes a list of every file under a folder, one path a line, relative to a given root text.
class ENGINE_API KScanFile
{
public:
    KScanFile();
    ~KScanFile();

    int  RunSearch(const char* rootText, const char* folder, const char* listPath);
    void DiscardFileExt(const char* ext);
    int  CheckFileExt(const char* name);

private:
    void ListFolder(const std::string& folder);

    FILE* m_hFile;
    int   m_nPathLen;
    char  m_szExt[4];

    KScanFile(const KScanFile&) = delete;
    KScanFile& operator=(const KScanFile&) = delete;
};
