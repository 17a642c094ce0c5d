#pragma once

// The names of the actions of one kind of character (player-like or ordinary), read from a table
// of one name a row. The index of a name is the action number that every resource table uses.
class KActionNameTable
{
public:
    enum { MAX_ACTIONS = 128, NAME_SIZE = 80 };

    KActionNameTable();

    // Rows 2.. of the table, at most 128; false when the file cannot be read.
    bool Load(const char* pszFile);
    // -1 for an empty or unknown name.
    int GetIndex(const char* pszName) const;
    int GetCount() const { return m_nCount; }
    // Empty outside 0 .. count - 1.
    const char* GetName(int nIndex) const;

private:
    char m_szName[MAX_ACTIONS][NAME_SIZE];
    int  m_nCount;
};
