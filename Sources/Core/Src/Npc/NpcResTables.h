#pragma once

// Reading the NPC resource tables: cells that fit their fields, rows and columns by exact name,
// three-number cells, and the file names the tables give.
class KITabFile;

// The cell's text when it fits a field of nSize bytes; a missing, empty or longer text leaves
// pszOut empty and gives false.
bool g_ReadResCell(KITabFile& table, int nRow, int nColumn, char* pszOut, int nSize);
// The data row (2..) whose key cell is exactly the name, or the header cell of that name; -1.
int  g_FindResRow(KITabFile& table, const char* pszName);
int  g_FindResColumn(KITabFile& table, const char* pszName);
// A cell "a,b,c" (read from after a leading double quote); a missing number keeps its default.
void g_ReadResNumbers(KITabFile& table, int nRow, int nColumn, const int anDefault[3], int anOut[3]);

// The folder and the file joined by backslashes: empty for an empty file, the file alone for an
// empty folder. False, and an empty result, when it does not fit nSize bytes.
bool g_JoinResPath(char* pszOut, int nSize, const char* pszFolder, const char* pszFile);
// The sprite's shadow: its name up to the dot of the file name, then "b.spr"; empty for an empty
// name.
bool g_MakeShadowSprName(char* pszOut, int nSize, const char* pszSprite);
