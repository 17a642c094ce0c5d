#pragma once

#include <cstdio>

#include "EngineApi.h"

// An append-only text log; a log whose file could not be opened ignores every write.
class ENGINE_API ZNT_LogFile
{
public:
    ZNT_LogFile();
    explicit ZNT_LogFile(const char* path);
    virtual ~ZNT_LogFile();

    int  Init(const char* path);
    void Log(const char* format, ...);
    void printf(const char* format, ...);
    void puts(const char* text);

private:
    void WriteLine(const char* format, va_list args);

    FILE* m_pFile;

    ZNT_LogFile(const ZNT_LogFile&) = delete;
    ZNT_LogFile& operator=(const ZNT_LogFile&) = delete;
};
