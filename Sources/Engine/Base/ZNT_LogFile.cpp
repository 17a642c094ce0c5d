/*
 * Appends formatted lines or raw text to one file that the object owns. Log and printf both go
 * through WriteLine, which bounds the line and ends it with a newline, while puts writes its text
 * unchanged. Each successful write is flushed, so little is lost if the process dies.
 */
#include "ZNT_LogFile.h"

#include <cstdarg>

ZNT_LogFile::ZNT_LogFile() : m_pFile(nullptr) {}

ZNT_LogFile::ZNT_LogFile(const char* path) : m_pFile(nullptr)
{
    if (path)
        m_pFile = fopen(path, "ab+");
}

ZNT_LogFile::~ZNT_LogFile()
{
    if (m_pFile)
        fclose(m_pFile);
}

int ZNT_LogFile::Init(const char* path)
{
    if (!path)
        return 0;
    // The old log is closed first, so a failed open leaves no log; a null path keeps the old one.
    if (m_pFile)
        fclose(m_pFile);
    m_pFile = fopen(path, "ab+");
    return m_pFile ? 1 : 0;
}

void ZNT_LogFile::WriteLine(const char* format, va_list args)
{
    if (!m_pFile || !format)
        return;
    char line[1024];
    int length = vsnprintf(line, 1023, format, args);
    if (length < 0)
        return;
    // vsnprintf returns the uncut length: a 3000-character message gives 3000, but only 1022
    // characters are in the buffer. The newline then takes the terminator's place.
    if (length > 1022)
        length = 1022;
    line[length++] = '\n';
    if (fwrite(line, 1, length, m_pFile) > 0)
        fflush(m_pFile);
}

void ZNT_LogFile::Log(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args);
    va_end(args);
}

void ZNT_LogFile::printf(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    WriteLine(format, args);
    va_end(args);
}

void ZNT_LogFile::puts(const char* text)
{
    if (!m_pFile || !text)
        return;
    fputs(text, m_pFile);
    fflush(m_pFile);
}
