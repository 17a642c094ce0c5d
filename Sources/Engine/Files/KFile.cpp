/*
 * Wraps a C stream in a binary file object whose names are resolved by g_GetFullPath. Opening
 * closes the previous stream first, which also resets the cached position and size. Read, Write
 * and Seek keep the position up to date, and Tell returns it without asking the stream.
 */
#include "KFile.h"

#include "FilePath.h"

namespace
{
const unsigned long kNotOpen = 0xFFFFFFFF;
const int kOrigins[] = {SEEK_SET, SEEK_CUR, SEEK_END};
}

KFile::KFile() : m_hFile(nullptr), m_ulFilePos(0), m_ulFileSize(0)
{
}

KFile::~KFile()
{
    Close();
}

int KFile::OpenStream(const char* name, const char* mode)
{
    Close();
    if (!name)
        return 0;
    char path[260];
    g_GetFullPath(path, name);
    if (!path[0])
        return 0;
    m_hFile = fopen(path, mode);
    return m_hFile != nullptr;
}

int KFile::Open(const char* name)
{
    return OpenStream(name, "rb");
}

int KFile::Create(const char* name)
{
    // Empties an existing file and also allows reading; C streams need a Seek between writing and
    // reading back.
    return OpenStream(name, "wb+");
}

int KFile::Append(const char* name)
{
    if (!OpenStream(name, "ab"))
        return 0;
    // Where an append stream starts is up to the C library, so the seek makes the cached position
    // the end of the file.
    fseek(m_hFile, 0, SEEK_END);
    m_ulFilePos = static_cast<unsigned long>(ftell(m_hFile));
    return 1;
}

void KFile::Close()
{
    if (m_hFile)
        fclose(m_hFile);
    m_hFile = nullptr;
    m_ulFilePos = 0;
    m_ulFileSize = 0;
}

unsigned long KFile::Read(void* buffer, unsigned long count)
{
    if (!m_hFile || !buffer || !count)
        return 0;
    unsigned long done = static_cast<unsigned long>(fread(buffer, 1, count, m_hFile));
    // Counts the bytes really read, which may be fewer than asked for.
    m_ulFilePos += done;
    return done;
}

unsigned long KFile::Write(const void* buffer, unsigned long count)
{
    if (!m_hFile || !buffer || !count)
        return 0;
    unsigned long done = static_cast<unsigned long>(fwrite(buffer, 1, count, m_hFile));
    m_ulFilePos += done;
    return done;
}

unsigned long KFile::Seek(long offset, int origin)
{
    if (!m_hFile)
        return kNotOpen;
    // An unknown origin moves nothing, and the call just reports the current position.
    if (origin >= 0 && origin < 3)
        fseek(m_hFile, offset, kOrigins[origin]);
    // Asking the stream keeps the cached position right even if the seek failed.
    m_ulFilePos = static_cast<unsigned long>(ftell(m_hFile));
    return m_ulFilePos;
}

unsigned long KFile::Tell()
{
    return m_hFile ? m_ulFilePos : kNotOpen;
}

unsigned long KFile::Size()
{
    if (!m_hFile)
        return 0;
    // 0 stands for not yet measured, so an empty file is measured at each call; any other size is
    // kept until Close.
    if (m_ulFileSize == 0)
    {
        // Measuring moves the stream, so it is put back to where m_ulFilePos says it is.
        long here = ftell(m_hFile);
        fseek(m_hFile, 0, SEEK_END);
        m_ulFileSize = static_cast<unsigned long>(ftell(m_hFile));
        fseek(m_hFile, here, SEEK_SET);
    }
    return m_ulFileSize;
}
