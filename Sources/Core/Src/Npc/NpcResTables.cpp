/*
 * Reads texts, names and number triples out of tab tables and builds sprite paths from them. A
 * cell is first read into a large local buffer, and Fits then copies a text whole or leaves the
 * output empty, so a name is not cut to its field. Row and column searches both go through CellIs,
 * which compares whole cells.
 */
#include "NpcResTables.h"

#include <cstring>
#include <string>

#include "KITabFile.h"
#include "StringValues.h"

namespace
{
// Longer than any field, so that a text that does not fit is seen whole.
const int kCellText = 512;

bool Fits(const char* pszText, size_t uLength, char* pszOut, int nSize)
{
    if (nSize <= 0)
        return false;
    pszOut[0] = 0;
    // The terminating zero needs a byte too: 79 characters fit a field of 80, 80 do not.
    if (uLength + 1 > static_cast<size_t>(nSize))
        return false;
    memcpy(pszOut, pszText, uLength);
    pszOut[uLength] = 0;
    return true;
}

bool CellIs(KITabFile& table, int nRow, int nColumn, const char* pszName)
{
    char szCell[kCellText];
    return table.GetString(nRow, nColumn, "", szCell, sizeof(szCell)) && strcmp(szCell, pszName) == 0;
}
}

bool g_ReadResCell(KITabFile& table, int nRow, int nColumn, char* pszOut, int nSize)
{
    char szCell[kCellText];
    if (nSize > 0)
        pszOut[0] = 0;
    if (!table.GetString(nRow, nColumn, "", szCell, sizeof(szCell)))
        return false;
    const size_t uLength = strlen(szCell);
    // A text that fills all 511 places may have been cut by the read, so it counts as too long.
    return uLength + 1 < sizeof(szCell) && uLength > 0 && Fits(szCell, uLength, pszOut, nSize);
}

int g_FindResRow(KITabFile& table, const char* pszName)
{
    if (!pszName || !pszName[0])
        return -1;
    for (int nRow = 2; nRow <= table.GetHeight(); ++nRow)
        if (CellIs(table, nRow, 1, pszName))
            return nRow;
    return -1;
}

int g_FindResColumn(KITabFile& table, const char* pszName)
{
    if (!pszName || !pszName[0])
        return -1;
    for (int nColumn = 1; nColumn <= table.GetWidth(); ++nColumn)
        if (CellIs(table, 1, nColumn, pszName))
            return nColumn;
    return -1;
}

void g_ReadResNumbers(KITabFile& table, int nRow, int nColumn, const int anDefault[3], int anOut[3])
{
    // Defaults go in first, so an early return leaves the numbers not yet read at their defaults:
    // 5,7 gives 5, 7 and the third default.
    for (int i = 0; i < 3; ++i)
        anOut[i] = anDefault[i];
    char szCell[kCellText];
    if (!table.GetString(nRow, nColumn, "", szCell, sizeof(szCell)))
        return;
    const char* pszCursor = szCell;
    for (int i = 0; i < 3; ++i)
    {
        if (i > 0 && !ZNT_StringSkipSymbol(&pszCursor, ','))
            return;
        anOut[i] = ZNT_StringGetInt(&pszCursor, anDefault[i]);
    }
}

bool g_JoinResPath(char* pszOut, int nSize, const char* pszFolder, const char* pszFile)
{
    if (nSize <= 0)
        return false;
    pszOut[0] = 0;
    if (!pszFile || !pszFile[0])
        return true;
    std::string path;
    if (pszFolder && pszFolder[0])
    {
        const size_t uFolder = strlen(pszFolder);
        if (pszFolder[0] != '\\')
            path += '\\';
        path += pszFolder;
        if (pszFolder[uFolder - 1] != '\\')
            path += '\\';
    }
    path += pszFile;
    return Fits(path.c_str(), path.size(), pszOut, nSize);
}

bool g_MakeShadowSprName(char* pszOut, int nSize, const char* pszSprite)
{
    if (nSize <= 0)
        return false;
    pszOut[0] = 0;
    if (!pszSprite || !pszSprite[0])
        return true;
    // The dot of the file's own name: a folder's dot is no extension.
    const char* pszFileName = strrchr(pszSprite, '\\');
    pszFileName = pszFileName ? pszFileName + 1 : pszSprite;
    const char* pszDot = strrchr(pszFileName, '.');
    // The cut is counted from the start of the whole path: \a.b\c.spr gives \a.b\cb.spr, and a
    // name without a dot just gets the ending.
    std::string name(pszSprite, pszDot ? size_t(pszDot - pszSprite) : strlen(pszSprite));
    name += "b.spr";
    return Fits(name.c_str(), name.size(), pszOut, nSize);
}
