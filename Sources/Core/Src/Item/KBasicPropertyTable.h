#pragma once

// One item property table: the rows of a tab-separated file under "\settings\item", read once at
// start-up. Each table class knows its row layout (ItemPropertyRows.h) and reads one row; the
// base loads the file and keeps the rows.
class KTabFile;
struct KItemRowHead;
struct KScriptRowHead;

enum
{
    PROPERTY_FILE_NAME_SIZE = 260,
};

class KBasicPropertyTable
{
public:
    // Loads the table's file from "\settings\item" (under the root path the start-up set). 0 when
    // the file cannot be read, has no data row, or has a damaged row; a damaged row ends the
    // reading, and the rows before it stay offered.
    virtual int Load();
    // Reads file row nFileRow into the row record pRow; false when the row is damaged.
    virtual bool ReadRow(KTabFile& file, int nFileRow, void* pRow) = 0;

    int GetCount() const { return m_nCount; }
    const char* GetFileName() const { return m_szFileName; }
    void SetFileName(const char* pszFileName);

protected:
    KBasicPropertyTable(const char* pszFileName, int nRowSize);
    ~KBasicPropertyTable();

    // Row i, null outside 0..count - 1.
    void* GetRow(int i) const;
    // GetRow, where -1 picks a row at random (g_Random over the row count).
    void* GetRowOrRandom(int i) const;
    // The first row that matches, null for none.
    template <typename Row, typename Match>
    const Row* FindFirst(Match match) const
    {
        for (int i = 0; i < m_nCount; ++i)
            if (match(*static_cast<const Row*>(GetRow(i))))
                return static_cast<const Row*>(GetRow(i));
        return nullptr;
    }

    // A text cell of at most nSize - 1 bytes: false for an empty or missing cell.
    static bool ReadText(KTabFile& file, int nRow, int nColumn, char* pszOut, int nSize);
    // An integer cell: its leading decimal number (0 without digits); an empty cell reads as -1.
    // False only for a column the file does not have at all: such a file is not of this layout.
    static bool ReadInteger(KTabFile& file, int nRow, int nColumn, int* pnOut);
    // Columns 1..12 of an equipment or medicine row, and 1..8 of an event or quest-key row.
    static bool ReadItemHead(KTabFile& file, int nRow, KItemRowHead* pHead);
    static bool ReadScriptHead(KTabFile& file, int nRow, KScriptRowHead* pHead);

private:
    void FreeRows();

    char* m_pRows;
    int m_nCount;
    int m_nRowSize;
    char m_szFileName[PROPERTY_FILE_NAME_SIZE];

    KBasicPropertyTable(const KBasicPropertyTable&) = delete;
    KBasicPropertyTable& operator=(const KBasicPropertyTable&) = delete;
};
