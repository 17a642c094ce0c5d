#pragma once

// The gold pieces that token items yield, a row each: the gold row + 2, the genre 6 token and the
// six genre 4 tokens of the same piece. The game folder's table names them; without it the client
// knows the four it ships with.
#include <array>
#include <vector>

class KGoldTokenTable
{
public:
    enum
    {
        COLUMNS = 8,
    };

    KGoldTokenTable();

    // The rows of the table file (a missing cell reads 0); false, with the built-in rows, when
    // the file cannot be read.
    bool Load(const char* pszFile);
    // The gold row + 2 of a genre 6 token; of a genre 4 token, from a row of 2 or more; 0 for none.
    int  RowOfToken(int nDetail) const;
    int  RowOfPiece(int nDetail) const;

private:
    std::vector<std::array<int, COLUMNS>> m_Rows;
};

extern const char GOLD_TOKEN_FILE[];   // "\settings\item\GoldToken.txt"
extern KGoldTokenTable g_GoldTokens;
