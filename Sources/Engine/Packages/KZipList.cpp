/*
 * Keeps a fixed array of zip archives and searches them in the order of their INI keys. Search
 * records the archive that had the name in m_nActive, and Seek, Read and Tell then go to that
 * archive. A search and the reads that follow it therefore belong under one Lock and Unlock pair,
 * which the caller supplies, as the other methods do not lock.
 */
#include "KZipList.h"

#include <cstdio>

#include "Diagnostics.h"
#include "FilePath.h"
#include "KIniFile.h"

namespace
{
const char kSection[] = "Package";
const int kNameSize = 32;   // "Path" and the archive names hold at most 31 characters
}

KZipList::KZipList() : m_nCount(0), m_nActive(0)
{
    g_pZipList = this;
}

KZipList::~KZipList()
{
    Close();
    if (g_pZipList == this)
        g_pZipList = nullptr;
}

int KZipList::Open(const char* iniName)
{
    KIniFile ini;
    char text[kNameSize];
    // Tested before Close, so an INI that fails here leaves the archives open as they were.
    if (!ini.Load(iniName) || !ini.GetString(kSection, "Path", "", text, sizeof(text)))
        return 0;
    // Has to precede the opening of the archives, whose names are passed on without a folder.
    g_SetFilePath(text);
    Close();
    for (int i = 0; i < MAX_ZIP_FILE; ++i)
    {
        char key[16];
        snprintf(key, sizeof(key), "%d", i);
        // The first missing key ends the list: with "0", "1" and "3" given, "3" is not opened.
        if (!ini.GetString(kSection, key, "", text, sizeof(text)))
            break;
        if (!m_ZipData[i].Open(text))
            g_DebugLog("PakList Open : %s ... Fail", text);
        // Counts a failed archive too, so an index equals its INI key: if "1" fails, "2" still has
        // index 2.
        m_nCount = i + 1;
    }
    return 1;
}

void KZipList::Close()
{
    for (KZipData& archive : m_ZipData)
        archive.Close();
    m_nCount = 0;
    m_nActive = 0;
}

int KZipList::Search(const char* name, unsigned long& offset, unsigned long& size)
{
    for (int i = 0; i < m_nCount; ++i)
        if (m_ZipData[i].Search(name, offset, size))
        {
            m_nActive = i;
            return i;
        }
    // A miss leaves m_nActive at the archive of the last hit.
    return -1;
}

KZipData* KZipList::Active()
{
    return m_nActive >= 0 && m_nActive < MAX_ZIP_FILE ? &m_ZipData[m_nActive] : nullptr;
}

unsigned long KZipList::Read(void* buffer, unsigned long count)
{
    KZipData* archive = Active();
    return archive ? archive->Read(buffer, count) : 0;
}

unsigned long KZipList::Seek(long offset, int origin)
{
    KZipData* archive = Active();
    return archive ? archive->Seek(offset, origin) : 0xFFFFFFFF;
}

unsigned long KZipList::Tell()
{
    KZipData* archive = Active();
    return archive ? archive->Tell() : 0xFFFFFFFF;
}

int KZipList::Decode(const void* packed, void* out, const TZipLocalHeader* localHeader)
{
    return m_Codec.Decode(packed, out, localHeader);
}

void KZipList::Lock()
{
    m_Mutex.Lock();
}

void KZipList::Unlock()
{
    m_Mutex.Unlock();
}
