#pragma once

// The emotes (canned chat lines in which $N stands for the speaker's name and $n for the
// target's) from "\Ui\Emote.ini", in two parts that share one index space, the menu part first;
// and the player's ten custom phrases. One object lives for the process. Main thread only.
#include <vector>

class KIniFile;

struct KUiEmoteEntry
{
    char szName[16];
    int  nNameLen;
    char szText[128];         // encoded text
    int  nTextLen;
    char szTextOnlyMe[128];   // said without a target; encoded text
    int  nTextOnlyMeLen;
    char szCommand[64];       // the chat command that says it
};

class KUiChatPhrase
{
public:
    enum
    {
        PHRASE_COUNT = 10,
        PHRASE_SIZE = 64,
        EXPAND_BUFFER = 256,
    };

    KUiChatPhrase();

    // A missing file leaves the tables as they are; always 1.
    int  Load();
    // The menu part's count for a non-zero flag, the phrase part's for 0.
    int  GetMenuCount(int bMenu) const;
    int  GetMenuEntryName(int nIndex, char* pszBuffer, int nSize) const;
    // The entry's text (or its text for oneself); an empty text and 0 for an index outside the
    // table or a buffer that cannot hold it.
    int  GetEmoteText(int nIndex, char* pszBuffer, int nSize, int bOnlyMe) const;
    // $N and $n replaced by the coloured names, in place; the caller's buffer holds nSize bytes and
    // a replacement that would not fit is left out. The new length.
    int  ExpandNames(char* pszText, int nLength, int nSize, const char* pszOwnName, const char* pszTarget) const;
    // A command alias "SayEmote" per emote with the recent partner, the current channel and the
    // index as defaults; 1.
    int  ConvertEmotes();
    // 1, or -1 for a missing text, an empty command or an index not found.
    int  SetEmote(const char* pszCommand, const char* pszName, const char* pszText, const char* pszTextOnlyMe,
                  int nIndex);

    // The text is stored only when it holds 1 to 63 bytes; the length given, 0 for a number above 9.
    int  SetPhrase(int nNumber, const char* pszText, int nLength);
    int  GetPhrase(int nNumber, char* pszBuffer) const;
    int  GetPhraseCount() const { return PHRASE_COUNT; }
    // Every phrase as "SetPhrase(n, text)" with the text a script string literal, keys from
    // nFirstIndex on; the next free index.
    int  SavePhrases(KIniFile* pFile, const char* pszSection, int nFirstIndex) const;
    void ClearPhrases();

    unsigned GetOwnNameColor() const { return m_uOwnNameColor; }
    unsigned GetTargetNameColor() const { return m_uTargetNameColor; }

private:
    static void LoadPart(KIniFile& ini, const char* pszSection, std::vector<KUiEmoteEntry>& part);
    const KUiEmoteEntry* Entry(int nIndex) const;
    KUiEmoteEntry*       Entry(int nIndex);

    std::vector<KUiEmoteEntry> m_Phrases;
    std::vector<KUiEmoteEntry> m_Menu;
    char     m_szPhrase[PHRASE_COUNT][PHRASE_SIZE];
    int      m_nPhraseLen[PHRASE_COUNT];
    unsigned m_uOwnNameColor;
    unsigned m_uTargetNameColor;
};

extern KUiChatPhrase g_UiChatPhrase;
