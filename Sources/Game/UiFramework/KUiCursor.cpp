/*
 * Holds cursor handles in slots and hands the chosen one to the system. Load fills a slot, Switch
 * and Refresh apply one, and an empty or out-of-range slot shows the system arrow. The object owns
 * the loaded handles and destroys them when a slot is refilled, on Clear and in the destructor.
 */
#include "KUiCursor.h"

#include <vector>

#include "KFile.h"
#include "KPakFile.h"

KUiCursor::KUiCursor() : m_nShown(1), m_nCurrent(-1), m_nX(0), m_nY(0), m_Slots()
{
}

KUiCursor::~KUiCursor()
{
    for (HCURSOR& cursor : m_Slots)
        if (cursor)
            DestroyCursor(cursor);
}

void KUiCursor::Show(bool bShow)
{
    m_nShown = bShow;
    // The system counts these calls, so two calls to hide need two to show before the cursor is
    // visible again.
    ShowCursor(bShow);
}

void KUiCursor::Apply(int nSlot)
{
    HCURSOR cursor = nSlot >= 0 && nSlot < SLOT_COUNT ? m_Slots[nSlot] : nullptr;
    SetCursor(cursor ? cursor : LoadCursor(nullptr, IDC_ARROW));
}

int KUiCursor::Switch(int nSlot)
{
    if (nSlot == m_nCurrent)
        return m_nCurrent;
    if (nSlot >= 0 && nSlot < SLOT_COUNT)
        m_nCurrent = nSlot;
    Apply(nSlot);
    return m_nCurrent;
}

void KUiCursor::Load(int nSlot, const char* pszFile)
{
    if (nSlot < 0 || nSlot >= SLOT_COUNT || !pszFile || !pszFile[0])
        return;
    if (m_Slots[nSlot])
        DestroyCursor(m_Slots[nSlot]);
    m_Slots[nSlot] = LoadFromGameFile(pszFile);
    // The current slot's old handle has just been destroyed, so its replacement is set at once.
    if (nSlot == m_nCurrent)
        Apply(nSlot);
}

// The system loads cursors only from disk files, so a cursor in the packages goes through a
// temporary file.
HCURSOR KUiCursor::LoadFromGameFile(const char* pszFile)
{
    KPakFile source;
    if (!source.Open(pszFile))
        return nullptr;
    char szFolder[MAX_PATH];
    char szTemp[MAX_PATH];
    const DWORD nFolder = GetTempPathA(MAX_PATH, szFolder);
    // A result of MAX_PATH or more means the folder did not fit. GetTempFileNameA with 0 also
    // creates the file, so it has to be deleted below even when the copy fails.
    if (nFolder == 0 || nFolder >= MAX_PATH || !GetTempFileNameA(szFolder, "ZNT_", 0, szTemp))
        return nullptr;
    bool bCopied = false;
    {
        KFile target;
        if (target.Create(szTemp))
        {
            std::vector<char> block(4096);
            bCopied = true;
            for (unsigned long nRead; bCopied && (nRead = source.Read(block.data(), 4096)) > 0;)
                bCopied = target.Write(block.data(), nRead) == nRead;
            target.Close();
        }
    }
    HCURSOR cursor = bCopied ? LoadCursorFromFileA(szTemp) : nullptr;
    DeleteFileA(szTemp);
    return cursor;
}

void KUiCursor::Refresh()
{
    if (m_nCurrent >= 0)
        Apply(m_nCurrent);
}

void KUiCursor::Clear()
{
    // The arrow goes up first, so no slot's cursor is in use when it is destroyed. m_nCurrent is
    // kept, and a later Load into that slot shows at once.
    SetCursor(LoadCursor(nullptr, IDC_ARROW));
    for (HCURSOR& cursor : m_Slots)
    {
        if (cursor)
            DestroyCursor(cursor);
        cursor = nullptr;
    }
}
