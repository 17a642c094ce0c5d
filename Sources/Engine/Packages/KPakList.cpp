/*
 * Opens the packages an INI file names and passes lookups, reads and sprite requests on to them. A
 * lookup runs through FindFrom, which asks the packages in list order to fill a reference; later
 * reads hand that reference back, and Package turns its pack index into the package. The list is
 * filled, emptied and searched under XPackFile::ProcessLock(). Close deletes the packages, so a
 * reference kept across a reopening would name whatever package then has that index.
 */
#include "KPakList.h"

#include <new>

#include "Diagnostics.h"
#include "FileNameId.h"
#include "FilePath.h"
#include "KAutoMutex.h"
#include "KIniFile.h"

namespace
{
// Values of "\package.ini" are cut to 31 characters.
const int kIniTextSize = 32;
}

KPakList::KPakList() : m_PakFilePtrList(), m_nPakFileCount(0)
{
    g_pPakList = this;
}

KPakList::~KPakList()
{
    Close();
    // Nobody may reach a list that is gone.
    if (g_pPakList == this)
        g_pPakList = nullptr;
}

bool KPakList::Open(const char* iniName)
{
    // Held until the new list is complete, so no lookup sees it half filled. Close takes the same
    // lock again, which relies on a thread being able to enter it twice.
    KAutoMutex hold(&XPackFile::ProcessLock());
    // Comes before the INI is read, so a failed Open leaves the list empty instead of keeping the
    // old packages.
    Close();
    KIniFile ini;
    char path[kIniTextSize];
    if (!ini.Load(iniName) || !ini.GetString("Package", "Path", "", path, sizeof(path)))
        return false;
    char folder[260];
    g_GetFullPath(folder, path);
    std::string base = folder;
    if (base.empty())   // the folder's full path is too long to form
        return false;
    if (base.back() != '\\' && base.back() != '/')
        base += '\\';
    // A missing key is skipped and does not end the list. At most MAX_PAK keys are tried and each
    // adds one package at most, so the array cannot overflow.
    for (int key = 0; key < MAX_PAK; ++key)
    {
        char name[kIniTextSize];
        ini.GetString("Package", std::to_string(key).c_str(), "", name, sizeof(name));
        if (name[0])
            OpenPackage(base + name);
    }
    return true;
}

void KPakList::OpenPackage(const std::string& fileName)
{
    XPackFile* package = new (std::nothrow) XPackFile;
    // The package is told the index it is about to take. The count grows only on success, so
    // indexes have no gaps: if key "1" of "0", "1" and "2" fails, the package of "2" gets index 1.
    if (package && package->Open(fileName.c_str(), m_nPakFileCount))
    {
        m_PakFilePtrList[m_nPakFileCount++] = package;
        g_DebugLog("PakList Open : %s ... Ok", fileName.c_str());
        return;
    }
    delete package;
    g_DebugLog("PakList Open : %s ... Fail", fileName.c_str());
}

void KPakList::Close()
{
    KAutoMutex hold(&XPackFile::ProcessLock());
    for (int i = 0; i < m_nPakFileCount; ++i)
    {
        delete m_PakFilePtrList[i];
        m_PakFilePtrList[i] = nullptr;
    }
    m_nPakFileCount = 0;
}

bool KPakList::FindElemFile(const char* name, XPackElemFileRef& ref)
{
    if (!name || !name[0])
        return false;
    return FindFrom(0, FileNameToId(name), ref, nullptr);
}

bool KPakList::FindElemFile(uint32_t id, XPackElemFileRef& ref)
{
    return FindFrom(0, id, ref, nullptr);
}

bool KPakList::FindElemFileEx(const char* name, XPackElemFileRef& ref, int firstPackage)
{
    if (!name || !name[0])
        return false;
    int found = -1;
    // A negative start is raised to 0 because FindFrom uses it as an array index unchecked. The
    // found index is wanted only for the log.
    if (!FindFrom(firstPackage < 0 ? 0 : firstPackage, FileNameToId(name), ref, &found))
        return false;
    g_DebugLog("filefound int pak[%d][%s]", found, name);
    return true;
}

unsigned long KPakList::ElemFileRead(XPackElemFileRef& ref, void* buffer, unsigned long count)
{
    KAutoMutex hold(&XPackFile::ProcessLock());
    XPackFile* package = Package(ref.nPackIndex);
    return package ? package->ElemFileRead(ref, buffer, count) : 0;
}

SPRHEAD* KPakList::GetSprHeader(XPackElemFileRef& ref, SPROFFS*& offsets)
{
    // Cleared before the package is looked up, so the caller gets no stale pointer when the index
    // is out of range.
    offsets = nullptr;
    KAutoMutex hold(&XPackFile::ProcessLock());
    XPackFile* package = Package(ref.nPackIndex);
    return package ? package->GetSprHeader(ref, offsets) : nullptr;
}

SPRFRAME* KPakList::GetSprFrame(int packIndex, SPRHEAD* header, int frame)
{
    KAutoMutex hold(&XPackFile::ProcessLock());
    XPackFile* package = Package(packIndex);
    return package ? package->GetSprFrame(header, frame) : nullptr;
}

// The id of "\" + the package path, A-Z as lower case; 0 (found nowhere) for a name whose path
// is too long to form.
uint32_t KPakList::FileNameToId(const char* name)
{
    // The id covers the leading backslash too, so it differs from an id made of the package path
    // alone, as KPakData::Search uses.
    char path[262] = "\\";
    g_GetPackPath(path + 1, name);
    return path[1] ? g_FileName2IdNoCase(path) : 0;
}

bool KPakList::FindFrom(int firstPackage, uint32_t id, XPackElemFileRef& ref, int* found)
{
    KAutoMutex hold(&XPackFile::ProcessLock());
    // The first hit ends the scan, which lets earlier packages hide later ones. A start past the
    // last package finds nothing.
    for (int i = firstPackage; i < m_nPakFileCount; ++i)
    {
        if (m_PakFilePtrList[i]->FindElemFile(id, ref))
        {
            if (found)
                *found = i;
            return true;
        }
    }
    return false;
}

XPackFile* KPakList::Package(int packIndex)
{
    // Call it with the process lock held and keep the lock while using the result, since Close on
    // another thread deletes the package. The index -1 of a closed reference gives null here.
    return packIndex >= 0 && packIndex < m_nPakFileCount ? m_PakFilePtrList[packIndex] : nullptr;
}
