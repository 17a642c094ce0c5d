/*
 * Loads action names from a table file into fixed buffers and finds a name's index by a linear,
 * case-sensitive search, the first of equal names winning.
 */
#include "KActionNameTable.h"

#include <cstring>

#include "KTabFile.h"
#include "NpcResTables.h"

KActionNameTable::KActionNameTable() : m_nCount(0)
{
    memset(m_szName, 0, sizeof(m_szName));
}

bool KActionNameTable::Load(const char* pszFile)
{
    // Cleared before the file is opened, so a failed load leaves an empty table, not the old
    // names.
    memset(m_szName, 0, sizeof(m_szName));
    m_nCount = 0;
    KTabFile table;
    if (!table.Load(pszFile))
        return false;
    const int nRows = table.GetHeight() - 1;
    // The heading row is not counted, so index 0 is row 2.
    m_nCount = nRows < 0 ? 0 : nRows > MAX_ACTIONS ? MAX_ACTIONS : nRows;
    for (int i = 0; i < m_nCount; ++i)
        g_ReadResCell(table, i + 2, 1, m_szName[i], NAME_SIZE);
    return true;
}

int KActionNameTable::GetIndex(const char* pszName) const
{
    if (!pszName || !pszName[0])
        return -1;
    for (int i = 0; i < m_nCount; ++i)
        if (strcmp(m_szName[i], pszName) == 0)
            return i;
    return -1;
}

const char* KActionNameTable::GetName(int nIndex) const
{
    return nIndex >= 0 && nIndex < m_nCount ? m_szName[nIndex] : "";
}
