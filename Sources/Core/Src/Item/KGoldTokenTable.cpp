/*
 * Maps gold token details to their gold row through rows of eight integers, searched from the
 * first row on. The built-in rows serve from construction until Load replaces them.
 */
#include "KGoldTokenTable.h"

#include "KTabFile.h"

namespace
{
const std::array<int, KGoldTokenTable::COLUMNS> kBuiltIn[] = {
    {2, 238, 1351, 1352, 1353, 1354, 1355, 1356},
    {3, 239, 1357, 1358, 1359, 1360, 1361, 1362},
    {144, 378, 1266, 1267, 1268, 1269, 1270, 1271},
    {208, 394, 1310, 1311, 1312, 1313, 1314, 1315},
};
}

const char GOLD_TOKEN_FILE[] = "\\settings\\item\\GoldToken.txt";
KGoldTokenTable g_GoldTokens;

KGoldTokenTable::KGoldTokenTable() : m_Rows(std::begin(kBuiltIn), std::end(kBuiltIn)) {}

bool KGoldTokenTable::Load(const char* pszFile)
{
    KTabFile table;
    if (!pszFile || !table.Load(pszFile))
    {
        m_Rows.assign(std::begin(kBuiltIn), std::end(kBuiltIn));
        return false;
    }
    // A readable file replaces the built-in rows entirely, even if it has only its heading row.
    m_Rows.clear();
    for (int nRow = 2; nRow <= table.GetHeight(); ++nRow)
    {
        std::array<int, COLUMNS> row{};
        for (int nColumn = 0; nColumn < COLUMNS; ++nColumn)
            table.GetInteger(nRow, nColumn + 1, 0, &row[nColumn]);
        m_Rows.push_back(row);
    }
    return true;
}

int KGoldTokenTable::RowOfToken(int nDetail) const
{
    // Detail 238 matches the first built-in row and gives 2.
    for (const auto& row : m_Rows)
        if (row[1] == nDetail)
            return row[0];
    return 0;
}

int KGoldTokenTable::RowOfPiece(int nDetail) const
{
    // Detail 1268 sits in the third built-in row and gives 144.
    for (const auto& row : m_Rows)
        for (int c = 2; c < COLUMNS; ++c)
            if (row[c] == nDetail && row[0] >= 2)
                return row[0];
    return 0;
}
