/*
 * Loads a tab file into one block of fixed-size rows and hands out pointers into it. A derived
 * class supplies the row size and ReadRow; Load sizes the block and calls ReadRow for each data
 * row, which in turn uses the Read helpers here. The file name must be set before Load.
 */
#include "KBasicPropertyTable.h"

#include <cstdlib>
#include <new>

#include "FilePath.h"
#include "ItemPropertyRows.h"
#include "KTabFile.h"
#include "Random.h"
#include "StringFunctions.h"

namespace
{
const char kItemFolder[] = "\\settings\\item";
const int kNumberText = 64;   // numbers are read from a cell's first 63 characters
}

// The row size must match the struct that the derived ReadRow writes, because it is the stride of
// the block. Loading is left to a later call: from this constructor the virtual ReadRow would not
// reach the derived class.
KBasicPropertyTable::KBasicPropertyTable(const char* pszFileName, int nRowSize)
    : m_pRows(nullptr), m_nCount(0), m_nRowSize(nRowSize)
{
    SetFileName(pszFileName);
}

KBasicPropertyTable::~KBasicPropertyTable()
{
    FreeRows();
}

void KBasicPropertyTable::SetFileName(const char* pszFileName)
{
    g_StrCpyLen(m_szFileName, pszFileName ? pszFileName : "", sizeof m_szFileName);
}

// Pointers obtained from GetRow are invalid after this, and so after every Load.
void KBasicPropertyTable::FreeRows()
{
    delete[] m_pRows;
    m_pRows = nullptr;
    m_nCount = 0;
}

// The root path stays as the start-up set it: a table load must not follow the working folder,
// which a file dialog or a folder scan may have moved.
int KBasicPropertyTable::Load()
{
    FreeRows();
    char szPath[PROPERTY_FILE_NAME_SIZE];
    g_UnitePathAndName(kItemFolder, m_szFileName, szPath);
    KTabFile file;
    if (!szPath[0] || !file.Load(szPath))
        return 0;
    // The first file row holds the headings, so a height of 101 gives 100 rows, and index 0 is
    // file row 2.
    const int nRows = file.GetHeight() - 1;
    if (nRows <= 0)
        return 0;
    m_pRows = new (std::nothrow) char[static_cast<size_t>(nRows) * m_nRowSize]();
    if (!m_pRows)
        return 0;
    for (int i = 0; i < nRows; ++i)
    {
        if (!ReadRow(file, i + 2, m_pRows + static_cast<size_t>(i) * m_nRowSize))
            return 0;
        // Counting only finished rows keeps a half-read one out of reach. After a failure Load
        // answers 0, but the rows before it stay available.
        m_nCount = i + 1;
    }
    return 1;
}

void* KBasicPropertyTable::GetRow(int i) const
{
    return i >= 0 && i < m_nCount ? m_pRows + static_cast<size_t>(i) * m_nRowSize : nullptr;
}

void* KBasicPropertyTable::GetRowOrRandom(int i) const
{
    if (i == -1)
        i = static_cast<int>(g_Random(static_cast<unsigned>(m_nCount)));
    return GetRow(i);
}

bool KBasicPropertyTable::ReadText(KTabFile& file, int nRow, int nColumn, char* pszOut, int nSize)
{
    // A zero answer from GetString fails the row here, whereas ReadInteger leaves -1 and carries
    // on.
    return file.GetString(nRow, nColumn, "", pszOut, nSize) != 0;
}

// KTabFile::GetInteger answers 1 for a missing cell as for a present one; the text of the cell
// tells them apart.
bool KBasicPropertyTable::ReadInteger(KTabFile& file, int nRow, int nColumn, int* pnOut)
{
    *pnOut = -1;
    // Only a column beyond the table's width is a failure.
    if (nColumn > file.GetWidth())
        return false;
    char szNumber[kNumberText];
    // Parsing stops at the first character that is no digit: "12a" gives 12, and text without a
    // leading number gives 0, not -1.
    if (file.GetString(nRow, nColumn, "", szNumber, sizeof szNumber))
        *pnOut = static_cast<int>(strtol(szNumber, nullptr, 10));
    return true;
}


bool KBasicPropertyTable::ReadItemHead(KTabFile& file, int r, KItemRowHead* p)
{
    return ReadText(file, r, 1, p->szName, sizeof p->szName) && ReadInteger(file, r, 2, &p->nGenre) &&
           ReadInteger(file, r, 3, &p->nDetailType) && ReadInteger(file, r, 4, &p->nParticularType) &&
           ReadText(file, r, 5, p->szImage, sizeof p->szImage) && ReadInteger(file, r, 6, &p->nObjImage) &&
           ReadInteger(file, r, 7, &p->nWidth) && ReadInteger(file, r, 8, &p->nHeight) &&
           ReadText(file, r, 9, p->szIntro, sizeof p->szIntro) && ReadInteger(file, r, 10, &p->nSeries) &&
           ReadInteger(file, r, 11, &p->nPrice) && ReadInteger(file, r, 12, &p->nLevel);
}

bool KBasicPropertyTable::ReadScriptHead(KTabFile& file, int r, KScriptRowHead* p)
{
    return ReadText(file, r, 1, p->szName, sizeof p->szName) && ReadInteger(file, r, 2, &p->nGenre) &&
           ReadInteger(file, r, 3, &p->nDetailType) && ReadText(file, r, 4, p->szImage, sizeof p->szImage) &&
           ReadInteger(file, r, 5, &p->nObjImage) && ReadInteger(file, r, 6, &p->nWidth) &&
           ReadInteger(file, r, 7, &p->nHeight) && ReadText(file, r, 8, p->szIntro, sizeof p->szIntro);
}
