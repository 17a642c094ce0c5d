/*
 * Keeps the emote table and the custom phrases, and builds the text of an emote that is about to
 * be said. Load fills both parts of the table, ConvertEmotes then registers a chat command for
 * each entry, and SetEmote changes entries in place. To say one, a caller takes the text with
 * GetEmoteText and passes the same buffer to ExpandNames, which puts in the names. Emote lengths
 * travel beside the texts, because colour codes can contain zero bytes.
 */
#include "KUiChatPhrase.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "BlackList.h"
#include "EncodedText.h"
#include "KIniFile.h"
#include "UiHotKeys.h"
#include "UiLayout.h"

KUiChatPhrase g_UiChatPhrase;

namespace
{
const char kEmoteFile[] = "\\Ui\\Emote.ini";
const unsigned char kTab = 9;
const unsigned char kDollar = '$';

int CopyText(char* pszOut, int nSize, const char* pszText)
{
    std::snprintf(pszOut, nSize, "%s", pszText ? pszText : "");
    return static_cast<int>(std::strlen(pszOut));
}

// A name as the encoded text's colour block: code 2 with red, green and blue, the name, code 3.
std::string NameBlock(unsigned uColor, const char* pszName)
{
    // The top byte of the colour is dropped: 0xFFFF8000 with the name Lan becomes the bytes 2,
    // 255, 128, 0, L, a, n, 3. Black gives three zero bytes, so the block must be handled by its
    // size and not as a C string.
    std::string block(1, static_cast<char>(TEC_COLOR));
    block += static_cast<char>((uColor >> 16) & 0xFF);
    block += static_cast<char>((uColor >> 8) & 0xFF);
    block += static_cast<char>(uColor & 0xFF);
    block += pszName ? pszName : "";
    block += static_cast<char>(TEC_COLOR_RESTORE);
    return block;
}

int ReplaceMarks(char* pszText, int nLength, int nSize, char cLetter, const std::string& block)
{
    unsigned char* pBytes = reinterpret_cast<unsigned char*>(pszText);
    for (int nAt = 0;;)
    {
        nAt = TFindSpecialCtrlInEncodedText(pBytes, nLength, nAt, kDollar, 0);
        if (nAt < 0)
            break;
        // A '$' at the very end or before another letter is ordinary text; stepping one byte on
        // keeps the loop from finding it again.
        if (nAt + 1 >= nLength || pszText[nAt + 1] != cLetter)
        {
            ++nAt;
            continue;
        }
        // The mark's own two bytes go away, so a block of 8 bytes lengthens the text by 6. With
        // nSize 256, a text of 249 may grow to 255, while one of 250 would leave no byte for the
        // closing zero.
        const int nGrowth = static_cast<int>(block.size()) - 2;
        // A name that would not fit into the caller's buffer is left out; the mark stays.
        if (nLength + nGrowth >= nSize)
            break;
        // The tail has to move before the block is written, or a block longer than the mark would
        // overwrite it.
        std::memmove(pszText + nAt + block.size(), pszText + nAt + 2, nLength - nAt - 2);
        std::memcpy(pszText + nAt, block.data(), block.size());
        nLength += nGrowth;
        // Going on behind the block keeps a mark inside the name itself from being expanded in
        // this pass.
        nAt += static_cast<int>(block.size());
    }
    pszText[nLength] = 0;
    return nLength;
}
}

KUiChatPhrase::KUiChatPhrase() : m_szPhrase(), m_nPhraseLen(), m_uOwnNameColor(0xFF000000), m_uTargetNameColor(0xFF000000)
{
}

// Count decides the number of entries, with keys numbered from 0, such as 0_Name. A missing key
// gives an empty string but the entry stays, so later indexes do not shift.
void KUiChatPhrase::LoadPart(KIniFile& ini, const char* pszSection, std::vector<KUiEmoteEntry>& part)
{
    int nCount = 0;
    ini.GetInteger(pszSection, "Count", 0, &nCount);
    part.clear();
    if (nCount <= 0)
        return;
    part.resize(static_cast<size_t>(nCount));
    for (int i = 0; i < nCount; ++i)
    {
        KUiEmoteEntry& entry = part[i];
        entry = {};
        char szKey[32];
        std::snprintf(szKey, sizeof szKey, "%d_Name", i);
        ini.GetString(pszSection, szKey, "", entry.szName, sizeof entry.szName);
        entry.nNameLen = static_cast<int>(std::strlen(entry.szName));
        std::snprintf(szKey, sizeof szKey, "%d_String", i);
        ini.GetString(pszSection, szKey, "", entry.szText, sizeof entry.szText);
        // The text is encoded in place and the returned length is kept; strlen serves only while
        // the text is still plain.
        entry.nTextLen = TEncodeText(reinterpret_cast<unsigned char*>(entry.szText),
                                     static_cast<int>(std::strlen(entry.szText)), nullptr);
        std::snprintf(szKey, sizeof szKey, "%d_StringOnlyMe", i);
        ini.GetString(pszSection, szKey, "", entry.szTextOnlyMe, sizeof entry.szTextOnlyMe);
        entry.nTextOnlyMeLen = TEncodeText(reinterpret_cast<unsigned char*>(entry.szTextOnlyMe),
                                           static_cast<int>(std::strlen(entry.szTextOnlyMe)), nullptr);
        std::snprintf(szKey, sizeof szKey, "%d_Command", i);
        ini.GetString(pszSection, szKey, "", entry.szCommand, sizeof entry.szCommand);
    }
}

int KUiChatPhrase::Load()
{
    KIniFile ini;
    if (!ini.Load(kEmoteFile))
        return 1;
    char szColor[32];
    ini.GetString("Main", "MyNameColor", "0,0,0", szColor, sizeof szColor);
    m_uOwnNameColor = g_ParseColorString(szColor);
    ini.GetString("Main", "TargetColor", "0,0,0", szColor, sizeof szColor);
    m_uTargetNameColor = g_ParseColorString(szColor);
    LoadPart(ini, "Phrase", m_Phrases);
    LoadPart(ini, "Menu", m_Menu);
    return 1;
}

int KUiChatPhrase::GetMenuCount(int bMenu) const
{
    return static_cast<int>(bMenu ? m_Menu.size() : m_Phrases.size());
}

int KUiChatPhrase::GetMenuEntryName(int nIndex, char* pszBuffer, int nSize) const
{
    if (!pszBuffer || nSize <= 0)
        return 0;
    pszBuffer[0] = 0;
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Menu.size()) || m_Menu[nIndex].nNameLen >= nSize)
        return 0;
    return CopyText(pszBuffer, nSize, m_Menu[nIndex].szName);
}

// Maps the shared index to a part: with 5 menu entries and 3 phrases, 4 is the last menu entry, 6
// is phrase 1 and 8 gives null. A new LoadPart makes the pointer invalid.
const KUiEmoteEntry* KUiChatPhrase::Entry(int nIndex) const
{
    const int nMenu = static_cast<int>(m_Menu.size());
    if (nIndex < 0)
        return nullptr;
    if (nIndex < nMenu)
        return &m_Menu[nIndex];
    if (nIndex - nMenu < static_cast<int>(m_Phrases.size()))
        return &m_Phrases[nIndex - nMenu];
    return nullptr;
}

KUiEmoteEntry* KUiChatPhrase::Entry(int nIndex)
{
    return const_cast<KUiEmoteEntry*>(static_cast<const KUiChatPhrase*>(this)->Entry(nIndex));
}

int KUiChatPhrase::GetEmoteText(int nIndex, char* pszBuffer, int nSize, int bOnlyMe) const
{
    if (!pszBuffer || nSize <= 0)
        return 0;
    pszBuffer[0] = 0;
    const KUiEmoteEntry* pEntry = Entry(nIndex);
    if (!pEntry)
        return 0;
    const char* pszText = bOnlyMe ? pEntry->szTextOnlyMe : pEntry->szText;
    const int nLength = bOnlyMe ? pEntry->nTextOnlyMeLen : pEntry->nTextLen;
    if (nLength >= nSize)
        return 0;
    std::memcpy(pszBuffer, pszText, nLength);
    pszBuffer[nLength] = 0;
    return nLength;
}

int KUiChatPhrase::ExpandNames(char* pszText, int nLength, int nSize, const char* pszOwnName,
                               const char* pszTarget) const
{
    // Two spare bytes are needed, for the tab in front and the closing zero: with nSize 256 a
    // length of 254 is taken, while 255 comes back untouched.
    if (!pszText || nLength < 0 || nLength + 2 > nSize)
        return nLength;
    std::memmove(pszText + 1, pszText, nLength);
    pszText[0] = static_cast<char>(kTab);
    ++nLength;
    pszText[nLength] = 0;
    nLength = ReplaceMarks(pszText, nLength, nSize, 'N', NameBlock(m_uOwnNameColor, pszOwnName));
    return ReplaceMarks(pszText, nLength, nSize, 'n', NameBlock(m_uTargetNameColor, pszTarget));
}

int KUiChatPhrase::ConvertEmotes()
{
    const int nMenu = static_cast<int>(m_Menu.size());
    const int nTotal = nMenu + static_cast<int>(m_Phrases.size());
    // The index is fixed in the alias as text. Phrase entries are numbered after the menu part, so
    // a reload that changes the menu's size shifts them and the aliases must be registered again.
    for (int nIndex = 0; nIndex < nTotal; ++nIndex)
        g_RegisterCommandAlias(Entry(nIndex)->szCommand, "SayEmote", 3,
                               {"GetRecentPlayerName()", "GetCurrentChannelName()", std::to_string(nIndex)});
    return 1;
}

int KUiChatPhrase::SetEmote(const char* pszCommand, const char* pszName, const char* pszText,
                            const char* pszTextOnlyMe, int nIndex)
{
    if (!pszCommand || !pszName || !pszText || !pszTextOnlyMe || !pszCommand[0])
        return -1;
    KUiEmoteEntry* pEntry = nullptr;
    if (nIndex == -1)
    {
        // -1 means look the entry up by its command, exact in case; the first match wins, menu
        // part before phrases.
        for (std::vector<KUiEmoteEntry>* pPart : {&m_Menu, &m_Phrases})
            for (KUiEmoteEntry& entry : *pPart)
                if (!pEntry && std::strcmp(entry.szCommand, pszCommand) == 0)
                    pEntry = &entry;
    }
    else
    {
        pEntry = Entry(nIndex);
    }
    if (!pEntry)
        return -1;
    CopyText(pEntry->szCommand, sizeof pEntry->szCommand, pszCommand);
    pEntry->nNameLen = CopyText(pEntry->szName, sizeof pEntry->szName, pszName);
    pEntry->nTextLen = CopyText(pEntry->szText, sizeof pEntry->szText, pszText);
    pEntry->nTextOnlyMeLen = CopyText(pEntry->szTextOnlyMe, sizeof pEntry->szTextOnlyMe, pszTextOnlyMe);
    return 1;
}

int KUiChatPhrase::SetPhrase(int nNumber, const char* pszText, int nLength)
{
    if (nNumber < 0 || nNumber >= PHRASE_COUNT)
        return 0;
    // Emptying the slot first means that an unusable text clears the old phrase instead of keeping
    // it.
    m_szPhrase[nNumber][0] = 0;
    m_nPhraseLen[nNumber] = 0;
    if (pszText && nLength > 0 && nLength < PHRASE_SIZE)
    {
        std::memcpy(m_szPhrase[nNumber], pszText, nLength);
        m_szPhrase[nNumber][nLength] = 0;
        m_nPhraseLen[nNumber] = nLength;
    }
    return nLength;
}

int KUiChatPhrase::GetPhrase(int nNumber, char* pszBuffer) const
{
    if (nNumber < 0 || nNumber >= PHRASE_COUNT || !pszBuffer)
        return 0;
    // No size is passed, so the buffer must have room for PHRASE_SIZE bytes: up to 63 of text and
    // the zero.
    std::memcpy(pszBuffer, m_szPhrase[nNumber], m_nPhraseLen[nNumber] + 1);
    return m_nPhraseLen[nNumber];
}

int KUiChatPhrase::SavePhrases(KIniFile* pFile, const char* pszSection, int nFirstIndex) const
{
    int nIndex = nFirstIndex;
    if (!pFile || !pszSection)
        return nIndex;
    for (int n = 0; n < PHRASE_COUNT; ++n)
    {
        // Empty phrases are written as well, so a call uses ten keys: starting at 20 it returns
        // 30.
        const std::string line = "SetPhrase(" + std::to_string(n) + ", " + g_ScriptString(m_szPhrase[n]) + ")";
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "%d", nIndex++);
        pFile->WriteString(pszSection, szKey, line.c_str());
    }
    return nIndex;
}

void KUiChatPhrase::ClearPhrases()
{
    for (int n = 0; n < PHRASE_COUNT; ++n)
    {
        // Both are reset because GetPhrase goes by the length and SavePhrases by the string.
        m_szPhrase[n][0] = 0;
        m_nPhraseLen[n] = 0;
    }
}
