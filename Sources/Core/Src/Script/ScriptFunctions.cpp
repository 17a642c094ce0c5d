/*
 * Implements the functions that Lua scripts call and the table that registers them. Those that
 * show something fill a KScriptActionData record and pass it to g_pfnScriptAction; dialogs and
 * boxes also leave their answer function names and script id in the player, for the answer that
 * comes later. Others keep temporary task values, take numbers apart, run another file or look up
 * items. Arguments are read through Number and Text, and each function returns how many values it
 * pushed for Lua. The console's functions are the tail of the same table.
 */
#include "ScriptFunctions.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "Diagnostics.h"
#include "FilePath.h"
#include "GameTime.h"
#include "Item/KItem.h"
#include "Item/KItemList.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "ScriptRecords.h"
#include "StringValues.h"

namespace
{
void PlayerScriptAction(const KScriptActionData* pAction)
{
    Player[CLIENT_PLAYER_INDEX].OnScriptAction(pAction);
}
}

// The dialogs, boxes, news and music built here leave through this pointer, so replacing it
// redirects them all at once.
void (*g_pfnScriptAction)(const KScriptActionData* pAction) = PlayerScriptAction;

// Clamps to the int range, since casting a double outside it is undefined in C++: 3e9 gives
// INT_MAX and -3e9 gives INT_MIN.
int g_ScriptNumberToInt(double dValue)
{
    // Written as a negation so that NaN, for which the comparison is false, enters too and is told
    // apart by being unequal to itself. The bound lies one below INT_MIN because the cast drops
    // the fraction: -2147483648.5 still becomes INT_MIN.
    if (!(dValue > INT_MIN - 1.0))
        return dValue != dValue ? 0 : INT_MIN;
    if (!(dValue < INT_MAX + 1.0))
        return INT_MAX;
    return static_cast<int>(dValue);
}

namespace
{
// Say takes no more answers than this, whatever count the script passes.
const int kMaxAnswers = 20;
// Covers the answer's text and its function name together, as the cut comes before the split at
// the slash.
const size_t kAnswerTextLimit = 99;
const size_t kFunctionNameLimit = 31;
const size_t kLinkLimit = SCRIPT_ACTION_LINK_SIZE - 1;
const int kMaxCount = 255;   // the record's count byte

// The temporary task values: 0 at start, kept for the life of the process.
int s_TaskTemp[MAX_TEMP_TASK];

// Arguments by position, as the functions read them: a missing or wrong argument is 0 or "".
bool Given(lua_State* L, int i)
{
    return i >= 1 && i <= lua_gettop(L);
}

bool IsNumber(lua_State* L, int i)
{
    return Given(L, i) && lua_type(L, i) == LUA_TNUMBER;
}

bool IsText(lua_State* L, int i)
{
    return Given(L, i) && lua_type(L, i) == LUA_TSTRING;
}

// A text that reads as a number counts as well: "12" gives 12. IsNumber is stricter and looks at
// the argument's actual type.
int Number(lua_State* L, int i)
{
    return Given(L, i) && lua_isnumber(L, i) ? g_ScriptNumberToInt(lua_tonumber(L, i)) : 0;
}

// Read from a copy: lua_tostring turns a number argument itself into a text.
std::string Text(lua_State* L, int i)
{
    if (!Given(L, i))
        return std::string();
    lua_pushvalue(L, i);
    const char* text = lua_tostring(L, -1);
    // Copied before the pop, since Lua may collect the text once it is off the stack. Taking the
    // length along keeps zero bytes inside the text.
    std::string copy = text ? std::string(text, lua_strlen(L, -1)) : std::string();
    lua_pop(L, 1);
    return copy;
}

std::string Cut(const std::string& text, size_t limit)
{
    return text.size() > limit ? text.substr(0, limit) : text;
}

// Writes at most size - 1 characters and the terminating zero, so out must hold size bytes and
// size must be at least 1.
void CopyName(char* out, size_t size, const std::string& text)
{
    std::string cut = Cut(text, size - 1);
    memcpy(out, cut.c_str(), cut.size() + 1);
}

KPlayer& ScriptPlayer()
{
    return Player[CLIENT_PLAYER_INDEX];
}

// The script id of the npc the player's m_nIndex points to, or 0 when that index is outside
// 1..MAX_NPC - 1. Dialogs and boxes store it next to their answer functions.
std::uint32_t CurrentScriptId()
{
    const int nNpc = ScriptPlayer().m_nIndex;
    return nNpc > 0 && nNpc < MAX_NPC ? Npc[nNpc].m_dwScriptId : 0;
}

// A record that shows something, answered by local scripts.
void StartAction(KScriptActionData& action, int nType)
{
    // Clears only the head of the record. The data and its length come from SetData, so a record
    // needs both calls before it is sent.
    memset(&action, 0, SCRIPT_ACTION_HEAD_SIZE);
    action.btCall = SCRIPT_ACTION_SHOW;
    action.btType = static_cast<std::uint8_t>(nType);
}

// Stores the length beside the text because ids, values and times put zero bytes into the data; a
// reader that stopped at the first zero would lose the rest.
void SetData(KScriptActionData& action, const std::string& data)
{
    size_t length = std::min(data.size(), static_cast<size_t>(SCRIPT_ACTION_DATA_SIZE - 1));
    memcpy(action.szData, data.data(), length);
    action.szData[length] = 0;
    action.nDataLength = static_cast<int>(length);
}

// The four bytes as they lie in memory, low byte first on Windows: 258 gives 2, 1, 0, 0.
std::string IdBytes(int nId)
{
    std::string bytes(4, '\0');
    memcpy(&bytes[0], &nId, 4);
    return bytes;
}

// The texts of a box from argument first on, at most count of them: ids in decimal, or texts
// while their lengths stay within the limit; each followed by "|".
int AppendBoxTexts(lua_State* L, int first, int count, bool bIds, std::string& data)
{
    // With 5 arguments and first = 3 there are 3 texts to read. A count of zero or less leaves
    // nothing wanted, and the result is 0.
    const int given = lua_gettop(L) - first + 1;
    const int wanted = std::min(std::min(count, given), kMaxCount);
    size_t total = 0;
    int taken = 0;
    for (; taken < wanted; ++taken)
    {
        std::string text = bIds ? std::to_string(Number(L, first + taken)) : Text(L, first + taken);
        // The text that would pass the limit is left out whole, and those after it are not tried.
        // The bars are not part of the total.
        if (total + text.size() > SCRIPT_TEXT_LIMIT)
            break;
        total += text.size();
        data += text;
        data += '|';
    }
    // May be less than the count asked for; callers put this number into the record so that it
    // matches the data.
    return taken;
}

// Without a function no answer is expected, so the count becomes 0. Otherwise the name goes into
// answer slot 0, which Say uses too, so a box replaces the first answer of an earlier dialog. The
// script id has a field separate from the dialog's.
void SetBoxCallback(const std::string& function, int nAnswerCount)
{
    KPlayer& player = ScriptPlayer();
    if (function.empty())
        player.m_nAnswerCount = 0;
    else
    {
        player.m_nAnswerCount = nAnswerCount;
        CopyName(player.m_szAnswerFunc[0], KPlayer::ANSWER_NAME_SIZE, function);
    }
    player.m_dwBoxScriptId = CurrentScriptId();
}

// Talk, NotiInfo and Talk2: count, function, texts from the count's argument on.
void ShowBox(lua_State* L, int countArg, int nType)
{
    // The function's name sits between the count and the texts: Talk has them at 1, 2 and 3, Talk2
    // and NotiInfo at 2, 3 and 4.
    const int first = countArg + 2;
    if (!IsNumber(L, countArg) || !(IsNumber(L, first) || IsText(L, first)))
        return;
    // The first text decides for all. If it is a number, the later ones are read as ids too, and a
    // text among them that is no number becomes 0.
    const bool bIds = IsNumber(L, first);
    std::string data;
    const int taken = AppendBoxTexts(L, first, Number(L, countArg), bIds, data);
    const std::string function = Text(L, countArg + 1);
    KScriptActionData action;
    StartAction(action, nType);
    action.btCount = static_cast<std::uint8_t>(taken);
    action.btTextId = bIds ? 1 : 0;
    action.nParam = function.empty() ? 0 : 1;
    SetData(action, data);
    // Set before the record goes out, so that a handler that answers at once already finds the
    // callback.
    SetBoxCallback(function, 1);
    g_pfnScriptAction(&action);
}

// Takes a text or text id, the answer count, the answers as one table or as separate arguments,
// and an optional number after them. A first argument with "LINK:" in it puts the link and a
// number in front, which moves all the others by two places.
int LuaSay(lua_State* L)
{
    const int n = lua_gettop(L);
    if (g_GetScriptPlayerIndex(L) < 0 || n < 1)
        return 0;
    KScriptActionData action;
    StartAction(action, SCRIPT_ACTION_DIALOG);
    int off = 0;
    const std::string first = Text(L, 1);
    // The mark may stand anywhere in the text; the link is what follows its five characters, and
    // what comes before it is dropped.
    const size_t link = first.find("LINK:");
    if (n >= 3 && link != std::string::npos)
    {
        off = 2;
        CopyName(action.szLink, SCRIPT_ACTION_LINK_SIZE, Cut(first.substr(link + 5), kLinkLimit));
        action.nParam2 = Number(L, 2);
    }
    // Only a real number counts here; a numeric text such as "2" gives no answers.
    const int count = IsNumber(L, off + 2) ? Number(L, off + 2) : 0;
    std::string head;
    std::string answers;
    bool bId = false;
    // An id travels as four raw bytes in front of the answers; a text becomes the first piece of
    // the list that the answers are added to.
    if (IsNumber(L, off + 1))
    {
        bId = true;
        head = IdBytes(Number(L, off + 1));
    }
    else if (IsText(L, off + 1))
        answers = Text(L, off + 1);
    else
        return 0;

    const int answerArg = off + 3;
    const bool bTable = Given(L, answerArg) && lua_type(L, answerArg) == LUA_TTABLE;
    // An unusable first answer ends the call before the player's answers are touched, but only
    // when answers are asked for; a missing one just leaves the list empty.
    if (Given(L, answerArg) && !bTable && !IsText(L, answerArg) && !IsNumber(L, answerArg) && count > 0)
        return 0;
    KPlayer& player = ScriptPlayer();
    const int limit = std::min(count, kMaxAnswers);
    int k = 0;
    for (; k < limit; ++k)
    {
        std::string answer;
        if (bTable)
        {
            // Lua tables count from 1 while k counts from 0. The raw get replaces the key on the
            // stack with the value, which the pop below removes.
            lua_pushnumber(L, k + 1);
            lua_rawget(L, answerArg);
            // Read before the pop, because the test that ends the loop comes after it; the stack
            // is then level on both ways out. Text takes only positive positions, hence lua_gettop
            // and not -1.
            const int type = lua_type(L, -1);
            if (type == LUA_TSTRING || type == LUA_TNUMBER)
                answer = Text(L, lua_gettop(L));
            lua_pop(L, 1);
            if (type != LUA_TSTRING && type != LUA_TNUMBER)
                break;
        }
        else
        {
            const int at = answerArg + k;
            if (!IsText(L, at) && !IsNumber(L, at))
                break;
            answer = Text(L, at);
        }
        // Cut before the slash is looked for, so a slash beyond the limit is not seen. An answer
        // without a slash ends the list, and k then stays below the count asked for.
        answer = Cut(answer, kAnswerTextLimit);
        const size_t slash = answer.find('/');
        if (slash == std::string::npos)
            break;
        // Say("Hi", 2, "Yes/f", "No/g") stores the names "f" and "g" and builds the data
        // "Hi|Yes|No".
        CopyName(player.m_szAnswerFunc[k], KPlayer::ANSWER_NAME_SIZE, answer.substr(slash + 1));
        answers += '|';
        answers += answer.substr(0, slash);
    }
    // With separate answers this is the argument right after the last one taken: 5 for two answers
    // and no link. If the loop stopped early, it is the argument that stopped it.
    const int extraArg = bTable ? off + 4 : off + 3 + k;
    action.btCount = static_cast<std::uint8_t>(k);
    action.btTextId = bId ? 1 : 0;
    // 0 without a link, 2 with one.
    action.nVariant = off;
    action.nParam = Given(L, extraArg) ? Number(L, extraArg) : -1;
    // Only the text part is cut; the four id bytes do not count towards the limit.
    SetData(action, head + Cut(answers, SCRIPT_TEXT_LIMIT));
    // Slots from k on may still hold names of an earlier dialog; this count tells which ones
    // belong to the present one.
    player.m_nAnswerCount = k;
    player.m_dwDialogScriptId = CurrentScriptId();
    g_pfnScriptAction(&action);
    return 0;
}

int LuaTalk(lua_State* L)
{
    if (g_GetScriptPlayerIndex(L) >= 0 && lua_gettop(L) >= 3)
        ShowBox(L, 1, SCRIPT_ACTION_MESSAGE_BOX);
    return 0;
}

// Argument 1 must be 1 for anything to show, so the count, function and texts sit one place later
// than in Talk. Talk2 works the same way.
int LuaNotiInfo(lua_State* L)
{
    if (lua_gettop(L) >= 4 && Number(L, 1) == 1)
        ShowBox(L, 2, SCRIPT_ACTION_NOTICE);
    return 0;
}

int LuaTalk2(lua_State* L)
{
    if (lua_gettop(L) >= 4 && Number(L, 1) == 1)
        ShowBox(L, 2, SCRIPT_ACTION_MESSAGE_BOX);
    return 0;
}

// Here the function comes first, then three texts at 2 to 4 and an optional number at 5, which is
// sent as -1 when missing. The number of texts is fixed, so there is no count argument.
int LuaSel(lua_State* L)
{
    const int n = lua_gettop(L);
    if (g_GetScriptPlayerIndex(L) < 0 || n < 4 || !(IsNumber(L, 2) || IsText(L, 2)))
        return 0;
    const bool bIds = IsNumber(L, 2);
    std::string data;
    const int taken = AppendBoxTexts(L, 2, 3, bIds, data);
    const std::string function = Text(L, 1);
    KScriptActionData action;
    StartAction(action, SCRIPT_ACTION_MESSAGE_BOX);
    action.btCount = static_cast<std::uint8_t>(taken);
    action.btTextId = bIds ? 1 : 0;
    action.nVariant = 1;
    action.nParam = function.empty() ? 0 : 1;
    action.nParam2 = n >= 5 ? Number(L, 5) : -1;
    SetData(action, data);
    // Two answers share the one function name, which goes into slot 0.
    SetBoxCallback(function, 2);
    // The box's second button answers 1: its name must not be one left by an earlier dialog.
    if (!function.empty())
        ScriptPlayer().m_szAnswerFunc[1][0] = 0;
    g_pfnScriptAction(&action);
    return 0;
}

// News kinds: 0 shown a number of times, 1 for a duration, 2 until a time.
void ShowNews(lua_State* L, int nType, int nKind, const std::string& tail)
{
    if (g_GetScriptPlayerIndex(L) < 0)
        return;
    KScriptActionData action;
    StartAction(action, nType);
    action.btCount = static_cast<std::uint8_t>(nKind);
    // The tail follows the id or text without a separator: four value bytes for kinds 0 and 1, the
    // whole time for kind 2. The text is cut before the tail is added, so that shortening it does
    // not cost the tail.
    if (IsNumber(L, 1))
    {
        action.btTextId = 1;
        SetData(action, IdBytes(Number(L, 1)) + tail);
    }
    else
        SetData(action, Cut(Text(L, 1), SCRIPT_TEXT_LIMIT) + tail);
    g_pfnScriptAction(&action);
}

void ShowCountNews(lua_State* L, int nType, int nKind, int nValue)
{
    ShowNews(L, nType, nKind, IdBytes(nValue));
}

// Arguments 2..6 are a local time: year, month, day, hour and minute; the news carries it in UTC.
void ShowTimeNews(lua_State* L, int nType)
{
    // Zeroed first, because scripts give no seconds or milliseconds and these must not hold stray
    // values.
    SYSTEMTIME local = {};
    local.wYear = static_cast<WORD>(Number(L, 2));
    local.wMonth = static_cast<WORD>(Number(L, 3));
    local.wDay = static_cast<WORD>(Number(L, 4));
    local.wHour = static_cast<WORD>(Number(L, 5));
    local.wMinute = static_cast<WORD>(Number(L, 6));
    SYSTEMTIME utc = local;
    // A time that is no date is handed on as it was given; the front end judges it.
    if (!TzSpecificLocalTimeToSystemTime(nullptr, &local, &utc))
        utc = local;
    // Goes out as the raw structure, eight 16-bit fields or 16 bytes.
    ShowNews(L, nType, 2, std::string(reinterpret_cast<const char*>(&utc), sizeof(utc)));
}

// A missing value is 1, but a given one is passed on as it is, 0 and negative numbers included.
int NewsValue(lua_State* L)
{
    return lua_gettop(L) >= 2 ? Number(L, 2) : 1;
}

// Stricter than NewsValue: the argument must be a real number, and 0 or -5 becomes 1.
int CountNewsValue(lua_State* L)
{
    return IsNumber(L, 2) ? std::max(Number(L, 2), 1) : 1;
}

// The news functions: type, kind, the arguments they need and, for kinds 0 and 1, the value.
template <int Type, int Kind, int MinArguments, int (*Value)(lua_State*)>
int LuaCountNews(lua_State* L)
{
    // The least argument count differs by instance: AddCountNews needs text and value, while
    // AddNews, AddNews2 and AddCountNews2 make do with the text and a default value.
    if (lua_gettop(L) >= MinArguments)
        ShowCountNews(L, Type, Kind, Value(L));
    return 0;
}

template <int Type>
int LuaTimeNews(lua_State* L)
{
    if (lua_gettop(L) >= 6)
        ShowTimeNews(L, Type);
    return 0;
}

// Each name is one instance of a template, with type and kind fixed at compile time, so the table
// can hold it as a plain function pointer.
constexpr lua_CFunction LuaAddNews = LuaCountNews<SCRIPT_ACTION_NEWS, 0, 1, NewsValue>;
constexpr lua_CFunction LuaAddNews2 = LuaCountNews<SCRIPT_ACTION_NEWS_TIMED, 0, 1, NewsValue>;
constexpr lua_CFunction LuaAddCountNews = LuaCountNews<SCRIPT_ACTION_NEWS, 1, 2, CountNewsValue>;
constexpr lua_CFunction LuaAddCountNews2 = LuaCountNews<SCRIPT_ACTION_NEWS_TIMED, 1, 1, CountNewsValue>;
constexpr lua_CFunction LuaAddTimeNews = LuaTimeNews<SCRIPT_ACTION_NEWS>;
constexpr lua_CFunction LuaAddTimeNews2 = LuaTimeNews<SCRIPT_ACTION_NEWS_TIMED>;

int LuaPlayMusic(lua_State* L)
{
    if (lua_gettop(L) < 1 || g_GetScriptPlayerIndex(L) < 0)
        return 0;
    KScriptActionData action;
    StartAction(action, SCRIPT_ACTION_MUSIC);
    action.btCount = 1;
    SetData(action, Cut(Text(L, 1), SCRIPT_TEXT_LIMIT));
    g_pfnScriptAction(&action);
    return 0;
}

// Keeps names such as PlaySound callable. A script that calls an unregistered name stops with a
// Lua error; here it simply goes on and gets no value.
int LuaNoEffect(lua_State*)
{
    return 0;
}

// A path from "\" or "/" is the game root's; any other is the current folder's.
int LuaInclude(lua_State* L)
{
    if (lua_gettop(L) < 1 || !IsText(L, 1))
        return 0;
    std::string path = Text(L, 1);
    std::string folder;
    if (!path.empty() && (path[0] == '\\' || path[0] == '/'))
    {
        char szRoot[MAX_PATH];
        g_GetRootPath(szRoot);
        folder = szRoot;
        // The separator goes because one is put between folder and path below.
        path.erase(0, 1);
    }
    else
    {
        char szHere[MAX_PATH + 1];
        DWORD length = GetCurrentDirectoryA(sizeof(szHere), szHere);
        // The call gives 0 on failure and the size it needs when the buffer is too small; in both
        // cases szHere holds no usable path.
        if (length == 0 || length >= sizeof(szHere))
            return 0;
        folder.assign(szHere, length);
    }
    // A drive's root such as "C:\" already ends in a separator, which would be doubled by the
    // join.
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/'))
        folder.pop_back();
    // Lowers the script's part of the path only; the folder keeps its case.
    for (char& c : path)
        if (c >= 'A' && c <= 'Z')
            c += 'a' - 'A';
    // The file runs in the same state, so the globals it defines stay for the script. Values it
    // returns are dropped by setting the stack back to this height.
    const int top = lua_gettop(L);
    lua_dofile(L, (folder + "\\" + path).c_str());
    lua_settop(L, top);
    return 0;
}

// The index is the last argument and earlier ones are ignored, so GetTaskTemp(5) and
// GetTaskTemp2(1, 5) read the same entry. An index out of range gives nil, and no argument means
// index 0.
int LuaGetTaskTemp(lua_State* L)
{
    const int n = lua_gettop(L);
    const int index = n > 0 ? Number(L, n) : 0;
    if (index >= 0 && index < MAX_TEMP_TASK)
        lua_pushnumber(L, s_TaskTemp[index]);
    else
        lua_pushnil(L);
    return 1;
}

int LuaSetTaskTemp(lua_State* L)
{
    const int n = lua_gettop(L);
    if (n < 1)
        return 0;
    // The value is last and the index just before it; a single argument is the value for index 0.
    const int index = n >= 2 ? Number(L, n - 1) : 0;
    // The value passes through its text form: 7.9 is stored as 7, and a text that does not begin
    // with a number as 0.
    if (index >= 0 && index < MAX_TEMP_TASK)
        s_TaskTemp[index] = atoi(Text(L, n).c_str());
    return 0;
}

int LuaMessage(lua_State* L)
{
    // Handed over as an argument, so that a percent sign in the script's text is not read as a
    // format.
    g_DebugLog("%s", Text(L, 1).c_str());
    return 0;
}

// Bits and bytes of signed 32-bit values; bit 1 and byte 1 are the lowest.
int LuaGetBit(lua_State* L)
{
    const std::uint32_t value = static_cast<std::uint32_t>(Number(L, 1));
    const int bit = Number(L, 2);
    // 5 is binary 101, so bit 3 is (5 >> 2) & 1 = 1. The range is tested first because shifting by
    // a negative amount or by 32 or more is undefined.
    lua_pushnumber(L, bit >= 1 && bit <= 31 ? (value >> (bit - 1)) & 1 : 0);
    return 1;
}

int LuaSetBit(lua_State* L)
{
    std::uint32_t value = static_cast<std::uint32_t>(Number(L, 1));
    const int bit = Number(L, 2);
    // Only turns a bit on, never off; with a bit number out of range the value comes back
    // unchanged.
    if (bit >= 1 && bit <= 32)
        value |= 1u << (bit - 1);
    // Back to signed, so that setting bit 32 of 0 gives -2147483648.
    lua_pushnumber(L, static_cast<std::int32_t>(value));
    return 1;
}

int LuaGetByte(lua_State* L)
{
    const std::int32_t value = Number(L, 1);
    const int byte = Number(L, 2);
    int result = 0;
    // 258 is 0x0102, so byte 1 is 2 and byte 2 is 1. For -1, byte 4 is -1 while bytes 1 to 3 are
    // 255. Other byte numbers give 0.
    if (byte == 4)
        result = value >> 24;   // arithmetic: the top byte keeps the sign
    else if (byte >= 1 && byte <= 3)
        result = (static_cast<std::uint32_t>(value) >> (8 * (byte - 1))) & 0xFF;
    lua_pushnumber(L, result);
    return 1;
}

int LuaSetByte(lua_State* L)
{
    std::uint32_t value = static_cast<std::uint32_t>(Number(L, 1));
    const int byte = Number(L, 2);
    if (byte >= 1 && byte <= 4)
    {
        const int shift = 8 * (byte - 1);
        // Clears the eight bits, then puts in the low byte of argument 3: SetByte(0, 2, 5) is 5 <<
        // 8 = 1280, and a third argument of 256 puts in 0.
        value = (value & ~(0xFFu << shift)) | ((static_cast<std::uint32_t>(Number(L, 3)) & 0xFF) << shift);
    }
    lua_pushnumber(L, static_cast<std::int32_t>(value));
    return 1;
}

int LuaGetCurServerSec(lua_State* L)
{
    lua_pushnumber(L, ZNT_GetCurSec());
    return 1;
}

int LuaGetNumber(lua_State* L)
{
    lua_pushnumber(L, lua_gettop(L) >= 3 ? ZNT_StringGetValue(Number(L, 1), Number(L, 2), Number(L, 3)) : 0);
    return 1;
}

int LuaSetNumber(lua_State* L)
{
    lua_pushnumber(L, lua_gettop(L) >= 4
                          ? ZNT_StringSetValue(Number(L, 1), Number(L, 2), Number(L, 3), Number(L, 4))
                          : 0);
    return 1;
}

// 1234567 is "1.234.567"; a count of digits divisible by three starts with a space.
int LuaNumberString(lua_State* L)
{
    if (lua_gettop(L) < 1)
    {
        lua_pushstring(L, "N/A");
        return 1;
    }
    const int value = Number(L, 1);
    const std::string digits = std::to_string(value);
    // Covers negative numbers as well, which therefore get no dots: -1234567 stays as it is.
    if (value < 1000)
    {
        lua_pushstring(L, digits.c_str());
        return 1;
    }
    std::string text = digits.size() % 3 == 0 ? " " : "";
    for (size_t i = 0; i < digits.size(); ++i)
    {
        // A dot goes in where the digits still to come are a multiple of three: for 1234567 at i =
        // 1 with six left and at i = 4 with three.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            text += '.';
        text += digits[i];
    }
    lua_pushstring(L, text.c_str());
    return 1;
}

// ---- The items: queries of the item table by index, searches of the player's item list ----

// The item of argument 1: null for an index outside 1..1499 (an index above is one below 1).
const KItem* ArgumentItem(lua_State* L)
{
    const int nIdx = Number(L, 1);
    return nIdx >= 1 && nIdx < MAX_ITEM ? &Item[nIdx] : nullptr;
}

// Pushes in list order and returns the count, so callers can hand the result straight back to Lua.
int PushNumbers(lua_State* L, std::initializer_list<double> values)
{
    for (double value : values)
        lua_pushnumber(L, value);
    return static_cast<int>(values.size());
}

// A value of an item: no result without an argument or for an index below 1.
template <int KItem::*pValue>
int LuaItemValue(lua_State* L)
{
    // The member pointer picks the field at compile time; one body serves GetParamItem,
    // GetFortuneItem and GetMantleItem.
    const KItem* pItem = lua_gettop(L) >= 1 ? ArgumentItem(L) : nullptr;
    return pItem ? PushNumbers(L, {static_cast<double>(pItem->*pValue)}) : 0;
}

int LuaGetNameItem(lua_State* L)
{
    const KItem* pItem = ArgumentItem(L);
    lua_pushstring(L, pItem ? pItem->m_szName : "");
    return 1;
}

// The lock flag, then the seconds the lock still lasts, or its end when that has passed.
int LuaGetLockItem(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const KItem* pItem = ArgumentItem(L);
    if (!pItem)
        return PushNumbers(L, {0, 0});
    const std::uint32_t uEnd = static_cast<std::uint32_t>(pItem->m_nUnlockTime);
    const std::uint32_t uNow = static_cast<std::uint32_t>(ZNT_GetCurSec());
    // A lock ending at 1000 shows 60 at second 940, and 1000 itself from second 1000 on. The
    // unsigned comparison keeps a difference from being taken when it would wrap below zero.
    const std::uint32_t uShown = uEnd > uNow ? uEnd - uNow : uEnd;
    return PushNumbers(L, {static_cast<double>(pItem->m_sLockState), static_cast<double>(uShown)});
}

// 1 for an index below 1: such an item counts as locked, and as stacking.
int LuaGetIsLockItem(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const KItem* pItem = ArgumentItem(L);
    return PushNumbers(L, {!pItem || pItem->m_sLockState != 0 ? 1.0 : 0.0});
}

int LuaGetCanStackItem(lua_State* L)
{
    if (lua_gettop(L) < 1)
        return 0;
    const KItem* pItem = ArgumentItem(L);
    return PushNumbers(L, {!pItem || pItem->m_nMaxStack > 1 ? 1.0 : 0.0});
}

int LuaGetItemRandomSeed(lua_State* L)
{
    const KItem* pItem = g_GetScriptPlayerIndex(L) > 0 ? ArgumentItem(L) : nullptr;
    // Goes through unsigned, so a stored seed of -1 reaches the script as 4294967295.
    return PushNumbers(L, {pItem ? static_cast<double>(static_cast<std::uint32_t>(pItem->m_nRandomSeed)) : 0.0});
}

KItemList& ScriptItems()
{
    return ScriptPlayer().m_ItemList;
}

// FindItem's two forms from argument first on, n arguments counted from there: the place and cell
// of an item index, or the first item of a genre and detail type (with level and series when
// given) with its index.
int FindItemFrom(lua_State* L, int first, int n)
{
    if (n < 1)
        return PushNumbers(L, {0, 0, 0, 0});
    KItemList& items = ScriptItems();
    if (n == 1)
    {
        // Entry 0 means not found. This form then returns no value at all, while the search by
        // type below returns four zeros.
        const int nEntry = items.FindSame(Number(L, first));
        if (!nEntry)
            return 0;
        const PlayerItem& entry = items.m_aEntries[nEntry];
        return PushNumbers(L, {static_cast<double>(entry.nPlace), static_cast<double>(entry.nX),
                               static_cast<double>(entry.nY)});
    }
    // -1 stands for a level or series that the script did not give.
    const int nLevel = n >= 3 ? Number(L, first + 2) : -1;
    const int nSeries = n >= 4 ? Number(L, first + 3) : -1;
    const int nEntry = items.FindItem(0, Number(L, first), Number(L, first + 1), nLevel, nSeries);
    if (!nEntry)
        return PushNumbers(L, {0, 0, 0, 0});
    const PlayerItem& entry = items.m_aEntries[nEntry];
    return PushNumbers(L, {static_cast<double>(entry.nIdx), static_cast<double>(entry.nPlace),
                           static_cast<double>(entry.nX), static_cast<double>(entry.nY)});
}

int LuaFindItem(lua_State* L)
{
    if (g_GetScriptPlayerIndex(L) < 0)
        return PushNumbers(L, {0, 0, 0, 0});
    return FindItemFrom(L, 1, lua_gettop(L));
}

int LuaFindItem2(lua_State* L)
{
    if (Number(L, 1) != 1 || g_GetScriptPlayerIndex(L) < 0)
        return PushNumbers(L, {0, 0, 0, 0});
    // Argument 1 was the switch, so the search starts at argument 2 with one argument fewer.
    return FindItemFrom(L, 2, lua_gettop(L) - 1);
}

// The ten values of an item: genre, detail, particular, level, series, generation value, stack
// count, nature, parameter, gold or platina number; the defaults for an index below 1.
int PushItemValues(lua_State* L, int nIdx)
{
    // These defaults keep the number and order of the values below, so a script can unpack ten
    // results in either case.
    if (nIdx < 1 || nIdx >= MAX_ITEM)
        return PushNumbers(L, {-1, -1, -1, -1, 5, 0, 0, -1, -1, -1});
    const KItem& item = Item[nIdx];
    // Joins two 16-bit halves, the first one low: 2 and 1 give 65538.
    const std::uint32_t uLuck = item.m_wLuck[0] | static_cast<std::uint32_t>(item.m_wLuck[1]) << 16;
    // The order is what scripts unpack by position. The stack count reads as 1 for an item whose
    // largest stack is below 2, whatever its count field holds.
    return PushNumbers(L, {static_cast<double>(item.m_nGenre), static_cast<double>(item.m_nDetailType),
                           static_cast<double>(item.m_nParticularType), static_cast<double>(item.m_nLevel),
                           static_cast<double>(item.m_nSeries), static_cast<double>(static_cast<std::int32_t>(uLuck)),
                           static_cast<double>(item.m_nMaxStack < 2 ? 1 : item.m_nStackCount),
                           static_cast<double>(item.m_nNature), static_cast<double>(item.m_nParam),
                           static_cast<double>(item.m_nGoldRow)});
}

// By index (ten values), or by equipment slot or room cell (the index and the ten values).
int LuaFindItemEx(lua_State* L)
{
    if (g_GetScriptPlayerIndex(L) < 0)
        return PushNumbers(L, {0});
    const int n = lua_gettop(L);
    if (n <= 1)
        return PushItemValues(L, Number(L, 1));
    KItemList& items = ScriptItems();
    // Two arguments go to PositionToIndex; with three or more the first is a place, turned into a
    // room, and the next two are the cell.
    const int nIdx = n == 2 ? items.PositionToIndex(Number(L, 1), Number(L, 2))
                            : items.m_aRooms[g_ItemPlaceToRoom(Number(L, 1))].FindItem(Number(L, 2), Number(L, 3));
    lua_pushnumber(L, nIdx);
    // Eleven values in all, the index pushed first. If nothing was found and the index is 0, the
    // ten defaults follow it.
    return 1 + PushItemValues(L, nIdx);
}
}

// The game set, then the console set.
const TLua_Funcs g_CoreScriptFunctions[] = {
    {"Include", LuaInclude},
    {"Say", LuaSay},
    {"NotiInfo", LuaNotiInfo},
    {"Talk", LuaTalk},
    {"Talk2", LuaTalk2},
    {"Sel", LuaSel},
    {"GetTaskTemp", LuaGetTaskTemp},
    {"GetTaskTemp2", LuaGetTaskTemp},
    {"GetTaskTempS", LuaGetTaskTemp},
    {"SetTaskTemp", LuaSetTaskTemp},
    {"SetTaskTemp2", LuaSetTaskTemp},
    {"Message", LuaMessage},
    {"GetBit", LuaGetBit},
    {"GetByte", LuaGetByte},
    {"SetBit", LuaSetBit},
    {"SetByte", LuaSetByte},
    {"AddNews", LuaAddNews},
    {"AddNews2", LuaAddNews2},
    {"AddTimeNews", LuaAddTimeNews},
    {"AddTimeNews2", LuaAddTimeNews2},
    {"AddCountNews", LuaAddCountNews},
    {"AddCountNews2", LuaAddCountNews2},
    {"AddLocalNews", LuaAddNews},
    {"AddLocalTimeNews", LuaAddTimeNews},
    {"AddLocalCountNews", LuaNoEffect},
    {"PlaySound", LuaNoEffect},
    {"PlaySprMovie", LuaNoEffect},
    {"GetCurServerSec", LuaGetCurServerSec},
    {"SetNumber", LuaSetNumber},
    {"GetNumber", LuaGetNumber},
    {"NumberString", LuaNumberString},
    {"GetNameItem", LuaGetNameItem},
    {"GetParamItem", LuaItemValue<&KItem::m_nParam>},
    {"GetFortuneItem", LuaItemValue<&KItem::m_nFortune>},
    {"GetLockItem", LuaGetLockItem},
    {"GetIsLockItem", LuaGetIsLockItem},
    {"GetCanStackItem", LuaGetCanStackItem},
    {"GetMantleItem", LuaItemValue<&KItem::m_nMantle>},
    {"FindItem", LuaFindItem},
    {"FindItem2", LuaFindItem2},
    {"FindItemEx", LuaFindItemEx},
    {"GetItemRandomSeed", LuaGetItemRandomSeed},
    {"PlayMusic", LuaPlayMusic},
    {"FadeInMusic", LuaNoEffect},
    {"FadeOutMusic", LuaNoEffect},
    // The console set: the same functions as the local news above, under the console's names.
    {"AddLocalNews", LuaAddNews},
    {"AddLoaclTimeNews", LuaAddTimeNews},
    {"AddLocalCountNews", LuaNoEffect},
};

namespace
{
const int kTableSize = static_cast<int>(sizeof(g_CoreScriptFunctions) / sizeof(g_CoreScriptFunctions[0]));
// Must match the number of entries after the console mark at the table's end. The game count and
// the start of the console set are worked out from it, so a console function added there needs
// this number raised.
const int kConsoleCount = 3;
}

int g_GetScriptFunctionCount()
{
    return kTableSize - kConsoleCount;
}

int g_GetConsoleScriptFunctionCount()
{
    return kConsoleCount;
}

const TLua_Funcs* g_GetConsoleScriptFunctions()
{
    return g_CoreScriptFunctions + g_GetScriptFunctionCount();
}

// Gives 1 when the script's global PlayerIndex equals 1 and the player's m_nIndex is a valid npc
// index, else -1; callers refuse on a negative result.
int g_GetScriptPlayerIndex(lua_State* L)
{
    lua_getglobal(L, "PlayerIndex");
    const bool bOne = lua_type(L, -1) != LUA_TNIL && lua_isnumber(L, -1) && lua_tonumber(L, -1) == 1;
    // Popped at once because callers such as LuaFindItem count their arguments after this call,
    // and a value left behind would be counted as one.
    lua_pop(L, 1);
    const int nNpc = Player[CLIENT_PLAYER_INDEX].m_nIndex;
    return bOne && nNpc >= 0 && nNpc < MAX_NPC ? 1 : -1;
}
