#pragma once

// The server's numbers of quests and counters for the player, kept as the decimal texts the
// server sends: 512 task values and 100 temporary values that only the client clears.
class KPlayer;

class KPlayerTask
{
public:
    enum
    {
        MAX_TASK = 512,
        MAX_TEMP = 100,
        TEXT_SIZE = 16,   // a text of 16 characters or more is not kept
        // Ids from 513 carry values of the player, not task texts.
        SPECIAL_FIRST = 513,
        SPECIAL_LAST = 518,
    };

    KPlayerTask() { Clear(); }

    void Clear();

    // 0 for an empty text or an id outside 0..511.
    int         GetTaskValue(int nId) const;
    const char* GetTaskText(int nId) const;
    // Ids 0..511 keep the text; 513..518 go to the player as integers; others change nothing.
    void        SetTaskText(KPlayer& player, int nId, const char* pszText);
    void        SetTaskValue(int nId, int nValue);

    int         GetTempValue(int nIndex) const;
    const char* GetTempText(int nIndex) const;
    void        SetTempText(int nIndex, const char* pszText);

private:
    char m_szTask[MAX_TASK][TEXT_SIZE];
    char m_szTemp[MAX_TEMP][TEXT_SIZE];
};
