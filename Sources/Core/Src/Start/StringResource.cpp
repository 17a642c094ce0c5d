/*
 * Looks up a numbered text by comparing the id, written in decimal, with the first cell of the
 * rows.
 */
#include "StringResource.h"

#include <cstdio>
#include <cstring>

KTabFile g_StringResource;

char* g_GetStringResource(int nId, char* pszBuffer)
{
    // Emptied first, so a missing column or id yields an empty text. The buffer must hold
    // STRING_RESOURCE_SIZE bytes.
    pszBuffer[0] = 0;
    const int nColumn = g_StringResource.FindColumn("STRING");
    if (nColumn < 1)
        return pszBuffer;
    char szId[16];
    snprintf(szId, sizeof(szId), "%d", nId);
    // The row's name must be the id itself: "12" is not the row of 123.
    char szRow[16];
    for (int nRow = 2; nRow <= g_StringResource.GetHeight(); ++nRow)
    {
        g_StringResource.GetString(nRow, 1, "", szRow, sizeof(szRow));
        if (strcmp(szRow, szId) == 0)
        {
            g_StringResource.GetString(nRow, nColumn, "", pszBuffer, STRING_RESOURCE_SIZE);
            break;
        }
    }
    return pszBuffer;
}
