/*
 * Keeps the player's key bindings, command names and function aliases, and turns key presses and
 * chat lines into UI script calls. Key text is parsed into one integer, the key code in the low 16
 * bits and the modifiers above, and that integer is what bindings are compared by. Commands live
 * in Store and aliases in Aliases, both shared by the functions here. Saving writes this state as
 * numbered script lines; loading clears it and runs those lines again. The uiscript functions at
 * the end are the script's way into the same store.
 */
#include "UiHotKeys.h"

#include <cctype>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>

#include "BlackList.h"
#include "KIniFile.h"
#include "KLuaScript.h"
#include "KUiChatPhrase.h"
#include "KUiSession.h"
#include "UiLayout.h"
#include "UiScript.h"
#include "UiScriptFunctions.h"
#include "UiScriptHooks.h"
#include "KWndWindow.h"

namespace
{
// Key codes run from 0 to 271; a code of 272 or more has no name and cannot be formatted.
const int kKeyNameCount = 272;
const int kKeyMask = 0xFFFF;
// The modifiers are single bits from 16 upwards, clear of the key code: Ctrl with A (65, 0x41) is
// 0x20041.
const int kModifierShift = 0x10000;
const int kModifierCtrl = 0x20000;
const int kModifierAlt = 0x40000;
const int kModifierExt = 0x80000;
const int kNameSize = 32;
const int kCommandSize = 128;
const int kCallBuffer = 1024;
// Smaller than kCallBuffer, so a call of full length still leaves room for the terminator that
// g_RunCommandAlias adds.
const int kCallCapacity = 511;
const char kSection[] = "ScriptAuto";
// Script source for an empty string argument, quotes included, since alias defaults are pasted
// into a call as source.
const char kEmptyLiteral[] = "\"\"";

// Visible: what isgraph holds for, and every byte from 0x80 up (the letters of TCVN3 and GBK).
bool IsVisible(unsigned char c)
{
    return c >= 0x80 || std::isgraph(c);
}

// Returns -1, 0 or 1; when one text begins with the other, the shorter comes first. The casts are
// needed because tolower is undefined for negative values, which bytes from 0x80 up may have as
// plain char.
int CompareNoCase(const std::string& a, const std::string& b)
{
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
    {
        const int ca = std::tolower(static_cast<unsigned char>(a[i]));
        const int cb = std::tolower(static_cast<unsigned char>(b[i]));
        if (ca != cb)
            return ca < cb ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : a.size() < b.size() ? -1 : 1;
}

// Shorter names first, names of one length without regard to case.
struct NameOrder
{
    // The maps treat two names as one when neither sorts before the other, so "ctrl" finds "Ctrl",
    // and "Up" sorts before "Alt" because it is shorter.
    bool operator()(const std::string& a, const std::string& b) const
    {
        if (a.size() != b.size())
            return a.size() < b.size();
        return CompareNoCase(a, b) < 0;
    }
};

// Builds the table on the first call and returns the same one afterwards. Codes without a name
// stay null, so callers must test an entry before using it.
const char* const* DisplayNames()
{
    static const char* s_Names[kKeyNameCount] = {};
    static bool s_bBuilt = false;
    if (s_bBuilt)
        return s_Names;
    s_bBuilt = true;
    const struct
    {
        int         nKey;
        const char* pszName;
    } kFixed[] = {
        {1, "LButton"},    {2, "RButton"},     {3, "Cancel"},      {4, "MButton"},     {8, "BackSpace"},
        {9, "Tab"},        {12, "Clear"},      {13, "Enter"},      {19, "Pause"},      {20, "CapLock"},
        {27, "ESC"},       {28, "Convert"},    {29, "NonConvert"}, {30, "Accept"},     {31, "ModeChange"},
        {32, "Space"},     {33, "PageUp"},     {34, "PageDown"},   {35, "End"},        {36, "Home"},
        {37, "Left"},      {38, "Up"},         {39, "Right"},      {40, "Down"},       {41, "Select"},
        {42, "Print"},     {43, "Execute"},    {44, "PrintScreen"}, {45, "Insert"},    {46, "Delete"},
        {47, "Help"},      {91, "Windows"},    {93, "Menu"},       {106, "Num*"},      {107, "Num+"},
        {108, "Separator"}, {109, "Num-"},     {110, "Num."},      {111, "Num/"},      {144, "NumLock"},
        {145, "ScrollLock"}, {186, ";"},       {187, "="},         {188, ","},         {189, "-"},
        {190, "."},        {191, "/"},         {192, "`"},         {219, "["},         {220, "\\"},
        {221, "]"},        {222, "'"},         {256, "LDButton"},  {257, "RDButton"},  {258, "MDButton"},
    };
    for (const auto& entry : kFixed)
        s_Names[entry.nKey] = entry.pszName;
    static char s_Generated[80][6];   // 10 digits, 26 letters, 10 number-pad keys, 24 function keys
    int nNext = 0;
    // The table keeps pointers into s_Generated, which is why that array is static. The four loops
    // below use 70 of its 80 rows, and the longest name, such as "Num9", fits in 6 bytes.
    auto generate = [&](int nKey, const char* pszFormat, int nValue) {
        std::snprintf(s_Generated[nNext], sizeof s_Generated[nNext], pszFormat, nValue);
        s_Names[nKey] = s_Generated[nNext++];
    };
    for (int n = 0; n <= 9; ++n)
        generate(48 + n, "%d", n);
    for (int n = 0; n < 26; ++n)
        generate(65 + n, "%c", 'A' + n);
    for (int n = 0; n <= 9; ++n)
        generate(96 + n, "Num%d", n);
    // Counting starts at 1, so F1 lands on code 112 and F24 on 135.
    for (int n = 1; n <= 24; ++n)
        generate(111 + n, "F%d", n);
    return s_Names;
}

// Indexed by bit number minus 16, so the order must match the kModifier constants.
const char* const kModifierNames[4] = {"Shift", "Ctrl", "Alt", "Ext"};

// nMask holds the bits that must still be free when the name is read, and nValue the bits it sets.
// A key's mask is the whole low half, so a second key is refused; a modifier's mask is its own
// bit, so only its repetition is.
struct ParseName
{
    int nMask;
    int nValue;
};

// Collects the names accepted in key text: modifiers, then display names, then further spellings.
// emplace keeps the entry that is already there, so earlier groups win over later ones.
const std::map<std::string, ParseName, NameOrder>& ParseNames()
{
    static std::map<std::string, ParseName, NameOrder> s_Names;
    if (!s_Names.empty())
        return s_Names;
    const struct
    {
        const char* pszName;
        int         nBit;
    } kModifiers[] = {{"Shift", kModifierShift}, {"Control", kModifierCtrl}, {"Ctrl", kModifierCtrl},
                      {"Alt", kModifierAlt},     {"Menu", kModifierAlt},     {"Ext", kModifierExt}};
    for (const auto& modifier : kModifiers)
        s_Names.emplace(modifier.pszName, ParseName{modifier.nBit, modifier.nBit});
    const char* const* pDisplay = DisplayNames();
    // "Menu" already stands for Alt here. Leaving out both names means that key text cannot yield
    // codes 91 and 93, although DisplayNames has names for them.
    for (int nKey = 0; nKey < kKeyNameCount; ++nKey)
        if (pDisplay[nKey] && std::strcmp(pDisplay[nKey], "Windows") != 0 && std::strcmp(pDisplay[nKey], "Menu") != 0)
            s_Names.emplace(pDisplay[nKey], ParseName{kKeyMask, nKey});
    const struct
    {
        const char* pszName;
        int         nKey;
    } kMore[] = {{"Return", 13},   {"Escape", 27},   {"Prior", 33},    {"Next", 34},         {"SnapShot", 44},
                 {"Break", 19},    {"BACK", 8},      {"INS", 45},      {"DEL", 46},          {"ScrlLock", 145},
                 {"NumAdd", 107},  {"NumSub", 109},  {"NumMul", 106},  {"NumDiv", 111},      {"NumDecimal", 110}};
    for (const auto& more : kMore)
        s_Names.emplace(more.pszName, ParseName{kKeyMask, more.nKey});
    return s_Names;
}

std::string Trim(const std::string& text)
{
    size_t nBegin = 0, nEnd = text.size();
    while (nBegin < nEnd && !IsVisible(static_cast<unsigned char>(text[nBegin])))
        ++nBegin;
    while (nEnd > nBegin && !IsVisible(static_cast<unsigned char>(text[nEnd - 1])))
        --nEnd;
    return text.substr(nBegin, nEnd - nBegin);
}

// A '+' separates two names when the next visible character after it is neither '+' nor the end.
std::vector<std::string> SplitKeyText(const std::string& text)
{
    // In "Ctrl + Num+" the first plus is followed by N and splits; the last has nothing after it
    // and stays in the name. In "Num+ + A" only the second plus splits. The pieces keep their
    // blanks, which g_ParseHotKey trims.
    std::vector<std::string> names;
    size_t nStart = 0;
    for (size_t i = 0; i < text.size(); ++i)
    {
        if (text[i] != '+')
            continue;
        size_t j = i + 1;
        while (j < text.size() && !IsVisible(static_cast<unsigned char>(text[j])))
            ++j;
        if (j < text.size() && text[j] != '+')
        {
            names.push_back(text.substr(nStart, i - nStart));
            nStart = i + 1;
        }
    }
    names.push_back(text.substr(nStart));
    return names;
}

// What an alias word expands to: the function to call, how many arguments to fill up to, and the
// fill values. defaults is indexed by argument position and holds script source, not plain text.
struct Alias
{
    std::string              function;
    int                      nCount;
    std::vector<std::string> defaults;
};

// The list is built on first use. Indexes and pointers into it hold only until a command is added
// or removed.
std::vector<KUiHotKeyCommand>& Store()
{
    static std::vector<KUiHotKeyCommand> s_Store;
    return s_Store;
}

std::map<std::string, Alias, NameOrder>& Aliases()
{
    static std::map<std::string, Alias, NameOrder> s_Aliases;
    return s_Aliases;
}

// Cuts the text to nSize - 1 characters and turns null into an empty string.
void CopyCut(char* pszOut, int nSize, const char* pszText)
{
    std::snprintf(pszOut, nSize, "%s", pszText ? pszText : "");
}

// Key 0 would match a command that has only a name, so callers rule out 0 first.
int FindByKey(int nKey)
{
    const std::vector<KUiHotKeyCommand>& store = Store();
    for (size_t i = 0; i < store.size(); ++i)
        if (store[i].nKey == nKey)
            return static_cast<int>(i);
    return -1;
}

// Empty fields are skipped, because a command bound by key may have no name and must not answer to
// an empty one. The first match in store order wins.
int FindNonEmpty(const char* pszText, bool bCommand)
{
    if (!pszText)
        return -1;
    const std::vector<KUiHotKeyCommand>& store = Store();
    for (size_t i = 0; i < store.size(); ++i)
    {
        const char* pszField = bCommand ? store[i].szCommand : store[i].szName;
        if (pszField[0] && CompareNoCase(pszField, pszText) == 0)
            return static_cast<int>(i);
    }
    return -1;
}

// Nothing runs while UI scripts are off, while the session status is not 0, or for an empty
// command; the result is then 0.
int RunGated(const char* pszCommand)
{
    if (!g_IsUiScriptEnabled() || g_UiSession.GetStatus() != 0 || !pszCommand || !pszCommand[0])
        return 0;
    return g_ExecuteUiScriptDirect(pszCommand);
}

// A value of any length: the buffer grows until the whole value fits.
bool ReadLine(KIniFile* pFile, const char* pszKey, std::string& line)
{
    std::vector<char> buffer(1024);
    for (;;)
    {
        if (!pFile->GetString(kSection, pszKey, "", buffer.data(), static_cast<int>(buffer.size())))
            return false;
        // A value that fills the buffer may have been cut, so it is read again at twice the size:
        // 1023 characters in 1024 bytes lead to a second read with 2048.
        if (std::strlen(buffer.data()) + 1 < buffer.size())
            break;
        buffer.resize(buffer.size() * 2);
    }
    line = buffer.data();
    return !line.empty();
}

// Writes lines under the keys "0", "1", "2" and so on. The numbers must run without a gap, since
// loading stops at the first key that is missing or empty.
class LineWriter
{
public:
    explicit LineWriter(KIniFile* pFile) : m_pFile(pFile) {}
    void Write(const std::string& line)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "%d", m_nIndex++);
        m_pFile->WriteString(kSection, szKey, line.c_str());
    }
    // A reference, so that savers which write their own lines can take over the count and hand it
    // back.
    int& Index() { return m_nIndex; }

private:
    KIniFile* m_pFile;
    int       m_nIndex = 0;
};

std::string Number(int n)
{
    return std::to_string(n);
}

// Writes the chat window's state as script calls; without a chat window it adds no lines.
void WriteChatPadLines(LineWriter& writer)
{
    KWndWindow* pPad = g_UiScriptHooks.pfnGetChatPad ? g_UiScriptHooks.pfnGetChatPad() : nullptr;
    if (!pPad)
        return;
    int x = 0, y = 0, w = 0, h = 0;
    pPad->GetPosition(&x, &y);
    pPad->GetSize(&w, &h);
    // The saved position and size, where those hooks exist, may replace the live values before the
    // rectangle is clamped and written.
    if (g_UiScriptHooks.pfnGetSavedPosition)
        g_UiScriptHooks.pfnGetSavedPosition(&x, &y);
    if (g_UiScriptHooks.pfnGetSavedSize)
        g_UiScriptHooks.pfnGetSavedSize(&w, &h);
    g_ClampChatPadRect(&x, &y, &w, &h);
    const std::string room = g_ScriptString("chatroom");
    writer.Write("SizeWindow(" + room + ", " + Number(w) + ", " + Number(h) + ")");
    writer.Write("MoveWindow(" + room + ", " + Number(x) + ", " + Number(y) + ")");
    writer.Write("ShowWindow(" + room + ", " + Number(pPad->IsVisible() ? 1 : 0) + ")");
    writer.Write("SetChatFontSize(" + Number(g_UiScriptHooks.pfnGetFontSize ? g_UiScriptHooks.pfnGetFontSize() : 12) + ")");
    auto colour = [](unsigned uColor) { return g_ScriptString(g_ColorToString(uColor)); };
    if (g_UiScriptHooks.pfnGetChannelKindColor)
    {
        unsigned uColor = 0, uBorder = 0;
        // The kinds are asked for in turn until the hook returns null, so their number is not
        // fixed here.
        for (int nKind = 0;; ++nKind)
        {
            const char* pszKind = g_UiScriptHooks.pfnGetChannelKindColor(nKind, &uColor, &uBorder);
            if (!pszKind)
                break;
            writer.Write("SetChannelTextColor(" + g_ScriptString(pszKind) + ", " + colour(uColor) + ", " +
                         colour(uBorder) + ")");
        }
    }
    if (g_UiScriptHooks.pfnGetPlayerTextColor)
    {
        const char* const kSetters[3] = {"SetMeTextColor(", "SetFriendTextColor(", "SetStrangerTextColor("};
        for (int nWho = 0; nWho < 3; ++nWho)
        {
            unsigned uColor = 0, uBorder = 0;
            g_UiScriptHooks.pfnGetPlayerTextColor(nWho, &uColor, &uBorder);
            writer.Write(kSetters[nWho] + colour(uColor) + ", " + colour(uBorder) + ")");
        }
    }
}
}

// Combines the names into one code, or returns 0 when a part is empty, unknown or repeated, or
// when no key is named. "Ctrl + A" gives 0x20000 | 0x41 = 0x20041; "Ctrl + Control" fails because
// the bit is taken, and "Ctrl" alone because the low half stays 0.
int g_ParseHotKey(const char* pszText)
{
    if (!pszText || !pszText[0])
        return 0;
    const auto& names = ParseNames();
    int nBits = 0;
    for (const std::string& raw : SplitKeyText(pszText))
    {
        const std::string name = Trim(raw);
        if (name.empty())
            return 0;
        auto it = names.find(name);
        if (it == names.end() || (it->second.nMask & nBits))
            return 0;
        nBits |= it->second.nValue;
    }
    return (nBits & kKeyMask) ? nBits : 0;
}

// The reverse of g_ParseHotKey: 0x20041 gives "Ctrl + A". Modifiers come out in the order Shift,
// Ctrl, Alt, Ext, whatever order was typed. A code with an unnamed key or a bit above 19 gives an
// empty text.
std::string g_FormatHotKey(int nKey)
{
    const unsigned uKey = static_cast<unsigned>(nKey);
    const unsigned uPart = uKey & kKeyMask;
    const char* const* pDisplay = DisplayNames();
    if ((uKey >> 24) || uPart >= static_cast<unsigned>(kKeyNameCount) || !pDisplay[uPart])
        return std::string();
    std::string text;
    for (int nBit = 16; nBit < 24; ++nBit)
    {
        if (!(uKey & (1u << nBit)))
            continue;
        if (nBit >= 20)
            return std::string();
        text += kModifierNames[nBit - 16];
        text += " + ";
    }
    return text + pDisplay[uPart];
}

// Never null, but the text lives in one static string and holds only until the next call.
const char* g_GetHotKeyName(int nKey)
{
    static std::string s_Name;
    s_Name = g_FormatHotKey(nKey);
    return s_Name.c_str();
}

int g_FindCommandByName(const char* pszName)
{
    return FindNonEmpty(pszName, false);
}

int g_FindCommandByScript(const char* pszCommand)
{
    return FindNonEmpty(pszCommand, true);
}

// Takes the -1 of a failed search and answers 0, which g_FormatHotKey turns into an empty name, so
// the lookups can be chained without checks.
int g_GetCommandKey(int nIndex)
{
    const KUiHotKeyCommand* pCommand = g_GetCommand(nIndex);
    return pCommand ? pCommand->nKey : 0;
}

int g_GetCommandCount()
{
    return static_cast<int>(Store().size());
}

const KUiHotKeyCommand* g_GetCommand(int nIndex)
{
    if (nIndex < 0 || nIndex >= g_GetCommandCount())
        return nullptr;
    return &Store()[nIndex];
}

// An index out of range removes nothing, so a search result of -1 can be passed straight in.
// Returns the number of commands left; those behind the removed one move down by one.
int g_RemoveCommandAt(int nIndex)
{
    std::vector<KUiHotKeyCommand>& store = Store();
    if (nIndex >= 0 && nIndex < static_cast<int>(store.size()))
        store.erase(store.begin() + nIndex);
    return static_cast<int>(store.size());
}

// Adds a command or replaces one as a whole. A valid key decides which record is replaced, and a
// record of the same name under another key stays. Key text that does not parse counts as no key;
// the name then decides, and without a name nothing is stored.
void g_AddCommand(const char* pszKey, const char* pszName, const char* pszCommand)
{
    KUiHotKeyCommand record = {};
    record.nKey = g_ParseHotKey(pszKey);
    CopyCut(record.szName, kNameSize, pszName);
    CopyCut(record.szCommand, kCommandSize, pszCommand);
    int nFound;
    if (record.nKey)
        nFound = FindByKey(record.nKey);
    else if (!record.szName[0])
        return;
    else
        nFound = g_FindCommandByName(record.szName);
    if (nFound >= 0)
        Store()[nFound] = record;
    else
        Store().push_back(record);
}

// Removes by key if the key text parses, otherwise by name. With neither, the whole command list
// is emptied, while the aliases stay.
void g_RemoveCommand(const char* pszKey, const char* pszName)
{
    const int nKey = g_ParseHotKey(pszKey);
    if (nKey)
    {
        g_RemoveCommandAt(FindByKey(nKey));
        return;
    }
    if (pszName && pszName[0])
    {
        // Stored names were cut to 31 characters, so the name is cut the same way or a longer one
        // would not match.
        char szName[kNameSize];
        CopyCut(szName, kNameSize, pszName);
        g_RemoveCommandAt(g_FindCommandByName(szName));
        return;
    }
    Store().clear();
}

int g_RunHotKey(int nKey, int nModifiers)
{
    // Must build the same layout as g_ParseHotKey: modifiers 2 with key 65 gives 0x20041, the code
    // of "Ctrl + A".
    const int nCode = (nModifiers << 16) | (nKey & kKeyMask);
    if (!nCode)
        return 0;
    const KUiHotKeyCommand* pCommand = g_GetCommand(FindByKey(nCode));
    return pCommand ? RunGated(pCommand->szCommand) : 0;
}

int g_RunMouseHotKey(int nKey, int nModifiers, int x, int y)
{
    // The context is one shared record, so a mouse hot key raised while another is running is
    // refused instead of overwriting its position.
    if (g_MouseHotKeyContext.bRunning)
        return 0;
    g_MouseHotKeyContext.x = x;
    g_MouseHotKeyContext.y = y;
    g_MouseHotKeyContext.bRunning = true;
    const int nResult = g_RunHotKey(nKey, nModifiers);
    g_MouseHotKeyContext.bRunning = false;
    return nResult;
}

int g_RegisterCommandAlias(const char* pszAlias, const char* pszFunction, int nCount,
                           const std::vector<std::string>& defaults)
{
    if (!pszAlias || !pszAlias[0] || !pszFunction || !pszFunction[0])
        return 0;
    Alias alias{pszFunction, nCount, defaults};
    // Brings the defaults to exactly nCount entries: a count of 3 with one default adds two empty
    // literals, and surplus ones are dropped. A negative count leaves the list as given.
    if (nCount >= 0)
        alias.defaults.resize(static_cast<size_t>(nCount), kEmptyLiteral);
    // Replaces an alias whose name differs only in case.
    Aliases()[pszAlias] = alias;
    return 1;
}

// Turns typed words into a function call and returns its length, or 0 when there are no words or
// the call does not fit; pszOut is then untouched. If "go" stands for Go with count 2 and defaults
// 1 and 2, "go x" becomes Go ( with x as a string literal, then 2 from the second default, and the
// closing bracket. The output has no terminator.
int g_BuildAliasCall(const char* pszText, char* pszOut, int nCapacity)
{
    std::vector<std::string> words;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText ? pszText : ""); *p;)
    {
        if (!IsVisible(*p))
        {
            ++p;
            continue;
        }
        const unsigned char* pStart = p;
        while (*p && IsVisible(*p))
            ++p;
        words.emplace_back(reinterpret_cast<const char*>(pStart), p - pStart);
    }
    if (words.empty() || !pszOut || nCapacity <= 0)
        return 0;
    // A first word that is no alias is used as the function name itself.
    auto it = Aliases().find(words[0]);
    const Alias* pAlias = it == Aliases().end() ? nullptr : &it->second;
    std::string call;
    auto add = [&](const std::string& piece) {
        // A call of exactly nCapacity characters is accepted, so the caller needs one more byte if
        // it wants to terminate it.
        if (call.size() + piece.size() > static_cast<size_t>(nCapacity))
            return false;
        call += piece;
        return true;
    };
    if (!add(pAlias ? pAlias->function : words[0]) || !add(" ( "))
        return 0;
    // A word is a script string literal whatever it holds, so that a typed word or a name put into
    // the chat line stays one argument.
    for (size_t i = 1; i < words.size(); ++i)
        if ((i > 1 && !add(", ")) || !add(g_ScriptString(words[i].c_str())))
            return 0;
    const size_t nGiven = words.size() - 1;
    if (pAlias && pAlias->nCount > 0)
        for (size_t n = nGiven; n < static_cast<size_t>(pAlias->nCount) && n < pAlias->defaults.size(); ++n)
            if (((n > 0) && !add(", ")) || !add(pAlias->defaults[n]))
                return 0;
    if (!add(" ) "))
        return 0;
    std::memcpy(pszOut, call.c_str(), call.size());
    return static_cast<int>(call.size());
}

int g_RunCommandAlias(const char* pszText)
{
    if (!pszText || !pszText[0])
        return 0;
    // A stored command is matched against the whole text and comes before the aliases; if its
    // script is empty, nothing runs.
    const KUiHotKeyCommand* pCommand = g_GetCommand(g_FindCommandByName(pszText));
    if (pCommand)
        return pCommand->szCommand[0] ? g_ExecuteUiScript(pCommand->szCommand) : 0;
    char szCall[kCallBuffer];
    const int nLength = g_BuildAliasCall(pszText, szCall, kCallCapacity);
    // A failed build returns 0, which makes this an empty string that RunGated refuses.
    szCall[nLength] = 0;
    return RunGated(szCall);
}

// True for a command name or an alias, both compared without regard to case.
bool g_IsCommandAlias(const char* pszWord)
{
    if (!pszWord || !pszWord[0])
        return false;
    return g_GetCommand(g_FindCommandByName(pszWord)) != nullptr || Aliases().count(pszWord) != 0;
}

int g_RunChatCommand(const char* pszLine)
{
    if (!pszLine)
        return 0;
    if (pszLine[0] == '?')
        return g_ExecuteUiScript(pszLine + 1);
    if (pszLine[0] != '/')
        return 0;
    // "/name text" to a player is chat: only a registered word is a command.
    char szWord[kCallBuffer] = {};
    // Reads at most 511 characters of the first word. The buffer is zeroed, so a lone slash leaves
    // an empty word, which is no command.
    std::sscanf(pszLine + 1, "%511s", szWord);
    return g_IsCommandAlias(szWord) ? g_RunCommandAlias(pszLine + 1) : 0;
}

// Empties commands, aliases and chat phrases together, because one saved script restores the three
// of them.
int g_ClearUiCommands()
{
    Store().clear();
    Store().shrink_to_fit();
    Aliases().clear();
    g_UiChatPhrase.ClearPhrases();
    return 1;
}

int g_ResetUiCommands()
{
    return g_ClearUiCommands();
}

int g_LoadUiCommandScript(const char* pszFile)
{
    // The old bindings are cleared before the file is read, so they are gone even if loading
    // fails.
    g_ClearUiCommands();
    return g_GetUiScript().Load(pszFile);
}

// The size is not passed in, so pszBuffer must hold at least 1024 bytes. Returns the length, or -1
// for null arguments, a format error or a text that was cut; a cut text stays in the buffer,
// terminated.
int g_FormatScriptLine(char* pszBuffer, const char* pszFormat, ...)
{
    const int kLineBuffer = 1024;
    if (!pszBuffer || !pszFormat)
        return -1;
    va_list args;
    va_start(args, pszFormat);
    const int nLength = std::vsnprintf(pszBuffer, kLineBuffer, pszFormat, args);
    va_end(args);
    if (nLength < 0)
    {
        pszBuffer[0] = 0;
        return -1;
    }
    return nLength < kLineBuffer ? nLength : -1;
}

// Without a settings file the version is 1, while a file that lacks the entry gives 0. The file is
// closed again on the path that opened it.
int g_GetShortcutVersion()
{
    KIniFile* pSettings = g_UiSession.GetSettingFile();
    if (!pSettings)
        return 1;
    int nVersion = 0;
    pSettings->GetInteger("ShortcutSet", "Version", 0, &nVersion);
    g_UiSession.CloseSettingFile();
    return nVersion;
}

int g_LoadShortcutSettings(KIniFile* pFile)
{
    if (!pFile)
        return 0;
    int nVersion = 0;
    pFile->GetInteger(kSection, "Version", 0, &nVersion);
    // Bindings saved under an older version than the current one are not loaded; an equal or newer
    // version is accepted.
    if (nVersion < g_GetShortcutVersion())
        return 0;
    // The saved lines run through the gates of every other UI line; while they are shut the
    // bindings stay as they are.
    if (!g_IsUiScriptEnabled() || g_UiSession.GetStatus() != 0)
        return 0;
    // Clearing comes after the checks above, so a refused load keeps the present bindings.
    g_ClearUiCommands();
    std::string line;
    for (int n = 0;; ++n)
    {
        char szKey[16];
        std::snprintf(szKey, sizeof szKey, "%d", n);
        if (!ReadLine(pFile, szKey, line))
            break;
        g_ExecuteUiScript(line.c_str());
    }
    return 1;
}

// Writes the version, then commands, aliases, phrases, chat window and black list under one
// running line number, and returns the next free number. The lines are replayed in this order on
// loading.
int g_SaveShortcutSettings(KIniFile* pFile)
{
    if (!pFile)
        return 0;
    pFile->WriteInteger(kSection, "Version", g_GetShortcutVersion());
    LineWriter writer(pFile);
    for (const KUiHotKeyCommand& command : Store())
        writer.Write("AddCommand(" + g_ScriptString(g_FormatHotKey(command.nKey).c_str()) + ", " +
                     g_ScriptString(command.szName) + ", " + g_ScriptString(command.szCommand) + ")");
    for (const auto& entry : Aliases())
    {
        std::string line = "RegisterFunctionAlias(" + g_ScriptString(entry.first.c_str()) + ", " +
                           g_ScriptString(entry.second.function.c_str()) + ", " + Number(entry.second.nCount);
        // The empty literal is written as an empty string, which RegisterFunctionAlias below turns
        // back into the literal. Other defaults are quoted as text, so their source survives the
        // round trip.
        for (const std::string& value : entry.second.defaults)
            line += ", " + g_ScriptString(value == kEmptyLiteral ? "" : value.c_str());
        writer.Write(line + ")");
    }
    writer.Index() = g_UiChatPhrase.SavePhrases(pFile, kSection, writer.Index());
    WriteChatPadLines(writer);
    writer.Index() = g_SaveBlackList(pFile, kSection, writer.Index());
    return writer.Index();
}

// Returns copies, so the result stays valid when aliases change later.
std::vector<KUiAliasView> g_GetCommandAliases()
{
    std::vector<KUiAliasView> view;
    for (const auto& entry : Aliases())
        view.push_back({entry.first, entry.second.function, entry.second.nCount, entry.second.defaults});
    return view;
}

namespace uiscript
{
// A call with any other number of arguments than three is ignored. The 0 returned tells Lua that
// there are no results.
int AddCommand(lua_State* L)
{
    if (Count(L) == 3)
        g_AddCommand(Text(L, 1), Text(L, 2), Text(L, 3));
    return 0;
}

int RemoveCommand(lua_State* L)
{
    if (Count(L) == 2)
        g_RemoveCommand(Text(L, 1), Text(L, 2));
    return 0;
}

// Takes alias, function, count and then the defaults from the fourth argument on. Without a count
// it is 0, and no arguments are filled in. With count 2 and the single default 1, the stored
// defaults are 1 and the empty literal.
int RegisterFunctionAlias(lua_State* L)
{
    const int nArgs = Count(L);
    if (nArgs < 2)
        return 0;
    std::vector<std::string> defaults;
    for (int n = 4; n <= nArgs; ++n)
    {
        const char* pszValue = Text(L, n);
        defaults.push_back(pszValue[0] ? pszValue : kEmptyLiteral);
    }
    g_RegisterCommandAlias(Text(L, 1), Text(L, 2), nArgs >= 3 ? Int(L, 3) : 0, defaults);
    return 0;
}
}
