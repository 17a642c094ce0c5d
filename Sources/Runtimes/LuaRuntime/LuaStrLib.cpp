// The string library: lengths, pieces, case, characters, repetition, formatting, and the pattern
// functions strfind and gsub. Positions count from 1; negative ones count back from the end.

#include <stdio.h>
#include <string.h>

#include "LuaAuxLib.h"
#include "LuaPattern.h"
#include "LuaState.h"
#include "lualib.h"

namespace
{
long RelativePosition(double pos, size_t len)
{
    // Held to a range where the arithmetic below cannot overflow, still past either end.
    double limit = (double)len + 2;
    if (pos > limit)
        pos = limit;
    if (pos < -limit)
        pos = -limit;
    long p = (long)pos;
    return p >= 0 ? p : (long)len + p + 1;
}

int StrLen(lua_State* L)
{
    size_t len;
    Aux_CheckLString(L, 1, &len);
    lua_pushnumber(L, (double)len);
    return 1;
}

int StrSub(lua_State* L)
{
    size_t len;
    const char* s = Aux_CheckLString(L, 1, &len);
    long start = RelativePosition(Aux_CheckNumber(L, 2), len);
    long end = RelativePosition(Aux_OptNumber(L, 3, -1), len);
    if (start < 1)
        start = 1;
    if (end > (long)len)
        end = (long)len;
    if (start <= end)
        lua_pushlstring(L, s + start - 1, (size_t)(end - start + 1));
    else
        lua_pushlstring(L, "", 0);
    return 1;
}

// Case changes touch only the ASCII letters: the game's texts use the upper half for their own letters.
template <int From, int To> int ChangeCase(lua_State* L)
{
    size_t len;
    const char* s = Aux_CheckLString(L, 1, &len);
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    for (size_t i = 0; i < len; i++)
    {
        char c = s[i];
        Aux_AddChar(&b, c >= From && c < From + 26 ? (char)(c - From + To) : c);
    }
    Aux_PushResult(&b);
    return 1;
}

int StrByte(lua_State* L)
{
    size_t len;
    const char* s = Aux_CheckLString(L, 1, &len);
    long pos = RelativePosition(Aux_OptNumber(L, 2, 1), len);
    Aux_ArgCheck(L, pos > 0 && (size_t)pos <= len, 2, "out of range");
    lua_pushnumber(L, (unsigned char)s[pos - 1]);
    return 1;
}

int StrChar(lua_State* L)
{
    int n = lua_gettop(L);
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    for (int i = 1; i <= n; i++)
    {
        int c = Aux_CheckInt(L, i);
        Aux_ArgCheck(L, c >= 0 && c <= 255, i, "invalid value");
        Aux_AddChar(&b, (char)c);
    }
    Aux_PushResult(&b);
    return 1;
}

int StrRep(lua_State* L)
{
    size_t len;
    const char* s = Aux_CheckLString(L, 1, &len);
    int n = Aux_CheckInt(L, 2);
    if (len == 0 || n <= 0)
    {
        lua_pushlstring(L, "", 0);
        return 1;
    }
    if ((size_t)n > LUA_MAXSTRLEN / len)
        lua_error(L, "string too long");
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    for (int i = 0; i < n; i++)
        Aux_AddLString(&b, s, len);
    Aux_PushResult(&b);
    return 1;
}

// ---- format ----

const char* const FORMAT_FLAGS = "-+ #0";
enum { FORMAT_MAXITEM = 512, FORMAT_DIRECTIVE = 24 };

void AddQuoted(lua_State* L, AuxBuffer* b, int arg)
{
    size_t len;
    const char* s = Aux_CheckLString(L, arg, &len);
    Aux_AddChar(b, '"');
    for (size_t i = 0; i < len; i++)
    {
        switch (s[i])
        {
        case '"':
        case '\\':
        case '\n':
            Aux_AddChar(b, '\\');
            Aux_AddChar(b, s[i]);
            break;
        case '\0':
            Aux_AddLString(b, "\\000", 4);
            break;
        default:
            Aux_AddChar(b, s[i]);
        }
    }
    Aux_AddChar(b, '"');
}

// Copies a conversion "%[flags][width][.precision]" into directive (with its `%'); returns its letter's place.
const char* ScanDirective(lua_State* L, const char* p, char* directive)
{
    const char* start = p;
    while (*p && strchr(FORMAT_FLAGS, *p))
        p++;
    if (p - start > 5)
        lua_error(L, "invalid format (repeated flags)");
    for (int i = 0; i < 2 && *p >= '0' && *p <= '9'; i++)
        p++;
    if (*p == '.')
    {
        p++;
        for (int i = 0; i < 2 && *p >= '0' && *p <= '9'; i++)
            p++;
    }
    if (*p >= '0' && *p <= '9')
        lua_error(L, "invalid format (width or precision too long)");
    directive[0] = '%';
    memcpy(directive + 1, start, (size_t)(p - start));
    directive[p - start + 1] = 0;
    return p;
}

// Puts the length modifier before the conversion letter, as in "%5" + "ll" + "d".
void FinishDirective(char* directive, const char* modifier, char conversion)
{
    size_t len = strlen(directive);
    size_t modLen = strlen(modifier);
    memcpy(directive + len, modifier, modLen);
    directive[len + modLen] = conversion;
    directive[len + modLen + 1] = 0;
}

// Adds argument arg converted by the directive (without its letter) and the conversion letter.
void AddFormatted(lua_State* L, AuxBuffer* b, char* directive, char conversion, int arg)
{
    char item[FORMAT_MAXITEM];
    int itemLen;
    switch (conversion)
    {
    case 'c':
        FinishDirective(directive, "", 'c');
        itemLen = snprintf(item, sizeof item, directive, (int)(unsigned char)Aux_CheckInt(L, arg));
        break;
    case 'd':
    case 'i':
        FinishDirective(directive, "ll", conversion);
        itemLen = snprintf(item, sizeof item, directive, Aux_ToLongLong(Aux_CheckNumber(L, arg)));
        break;
    case 'o':
    case 'u':
    case 'x':
    case 'X':
        FinishDirective(directive, "ll", conversion);
        itemLen = snprintf(item, sizeof item, directive, (unsigned long long)Aux_ToLongLong(Aux_CheckNumber(L, arg)));
        break;
    case 'e':
    case 'E':
    case 'f':
    case 'g':
    case 'G':
        FinishDirective(directive, "", conversion);
        itemLen = snprintf(item, sizeof item, directive, Aux_CheckNumber(L, arg));
        break;
    case 'q':
        AddQuoted(L, b, arg);
        return;
    case 's':
    {
        size_t len;
        const char* s = Aux_CheckLString(L, arg, &len);
        // A long string without a precision goes in whole; the item buffer could not hold it.
        if (!strchr(directive, '.') && len >= 100)
        {
            lua_pushvalue(L, arg);
            Aux_AddValue(b);
            return;
        }
        FinishDirective(directive, "", 's');
        itemLen = snprintf(item, sizeof item, directive, s);
        break;
    }
    default:
        Aux_Error(L, "invalid option `%%%c' in `format'", conversion ? conversion : '?');
    }
    // The length comes from the formatter: "%c" of 0 is a byte too.
    if (itemLen < 0)
        itemLen = 0;
    Aux_AddLString(b, item, itemLen < (int)sizeof item ? (size_t)itemLen : sizeof item - 1);
}

int Format(lua_State* L)
{
    int arg = 1;
    size_t formatLen;
    const char* p = Aux_CheckLString(L, arg, &formatLen);
    const char* end = p + formatLen;
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    while (p < end)
    {
        if (*p != '%')
        {
            Aux_AddChar(&b, *p++);
            continue;
        }
        if (*++p == '%')
        {
            Aux_AddChar(&b, *p++);
            continue;
        }
        // "%n$" takes argument n instead of the next one.
        if (*p >= '1' && *p <= '9' && p[1] == '$')
        {
            arg = *p - '0';
            p += 2;
        }
        arg++;
        char directive[FORMAT_DIRECTIVE];
        p = ScanDirective(L, p, directive);
        char conversion = *p++;
        AddFormatted(L, &b, directive, conversion, arg);
    }
    Aux_PushResult(&b);
    return 1;
}

// ---- patterns ----

const char* const PATTERN_SPECIALS = "^$*+?.([%-";

bool HasSpecials(const char* p, size_t len)
{
    for (size_t i = 0; i < len; i++)
        if (strchr(PATTERN_SPECIALS, p[i]) && p[i])
            return true;
    return false;
}

const char* FindPlain(const char* s, size_t len, const char* p, size_t patLen)
{
    if (patLen == 0)
        return s;
    if (patLen > len)
        return nullptr;
    const char* last = s + (len - patLen);
    for (const char* q = s; q <= last; q++)
    {
        q = static_cast<const char*>(memchr(q, *p, (size_t)(last - q) + 1));
        if (!q)
            return nullptr;
        if (memcmp(q + 1, p + 1, patLen - 1) == 0)
            return q;
    }
    return nullptr;
}

// strfind(s, pattern [, init [, plain]]): start and end of the first match at or after init, and the
// captures; nil when there is none. A plain search (or a pattern without specials) matches bytes.
int StrFind(lua_State* L)
{
    size_t len;
    size_t patLen;
    const char* s = Aux_CheckLString(L, 1, &len);
    const char* p = Aux_CheckLString(L, 2, &patLen);
    long init = RelativePosition(Aux_OptNumber(L, 3, 1), len) - 1;
    Aux_ArgCheck(L, init >= 0 && (size_t)init <= len, 3, "out of range");
    if (lua_gettop(L) > 3 || !HasSpecials(p, patLen))
    {
        const char* found = FindPlain(s + init, len - (size_t)init, p, patLen);
        if (!found)
        {
            lua_pushnil(L);
            return 1;
        }
        lua_pushnumber(L, (double)(found - s + 1));
        lua_pushnumber(L, (double)(found - s + patLen));
        return 2;
    }
    PatternState ms;
    bool anchor = patLen > 0 && *p == '^';
    if (anchor)
    {
        p++;
        patLen--;
    }
    Pattern_Init(&ms, L, s, len, p, patLen);
    const char* start = s + init;
    do
    {
        const char* e = Pattern_Match(&ms, start, p);
        if (e)
        {
            lua_pushnumber(L, (double)(start - s + 1));
            lua_pushnumber(L, (double)(e - s));
            return Pattern_PushCaptures(&ms, nullptr, nullptr) + 2;
        }
    } while (start++ < ms.srcEnd && !anchor);
    lua_pushnil(L);
    return 1;
}

// The replacement of one match: the text with %1..%9 (and %0, the whole match), a table indexed by the
// first capture, or a function called with the captures.
void AddReplacement(PatternState* ms, AuxBuffer* b, const char* s, const char* e)
{
    lua_State* L = ms->L;
    int type = lua_type(L, 3);
    if (type == LUA_TSTRING || type == LUA_TNUMBER)
    {
        size_t len;
        const char* news = lua_tostring(L, 3);
        len = lua_strlen(L, 3);
        for (size_t i = 0; i < len; i++)
        {
            if (news[i] != '%')
            {
                Aux_AddChar(b, news[i]);
                continue;
            }
            i++;
            if (i == len || news[i] < '0' || news[i] > '9')
            {
                if (i < len)
                    Aux_AddChar(b, news[i]);
                continue;
            }
            int index = news[i] - '0';
            // %1 is the whole match too when the pattern has no captures.
            if (index == 0 || (index == 1 && ms->level == 0))
                lua_pushlstring(L, s, (size_t)(e - s));
            else
                Pattern_PushCapture(ms, index - 1, s, e);
            Aux_AddValue(b);
        }
        return;
    }
    if (type == LUA_TTABLE)
    {
        // A key that is not in the table leaves the match as it was.
        Pattern_PushCapture(ms, 0, s, e);
        lua_gettable(L, 3);
        if (!lua_isstring(L, -1))
        {
            lua_pop(L, 1);
            lua_pushlstring(L, s, (size_t)(e - s));
        }
        Aux_AddValue(b);
        return;
    }
    // A function result that is not a string or number replaces the match with nothing.
    lua_pushvalue(L, 3);
    int n = Pattern_PushCaptures(ms, s, e);
    lua_rawcall(L, n, 1);
    if (lua_isstring(L, -1))
        Aux_AddValue(b);
    else
        lua_pop(L, 1);
}

// gsub(s, pattern, replacement [, max]): the text with the first max matches replaced, and the count.
int GSub(lua_State* L)
{
    size_t len;
    size_t patLen;
    const char* src = Aux_CheckLString(L, 1, &len);
    const char* p = Aux_CheckLString(L, 2, &patLen);
    int type = lua_type(L, 3);
    Aux_ArgCheck(L, type == LUA_TNUMBER || type == LUA_TSTRING || type == LUA_TTABLE || type == LUA_TFUNCTION, 3,
                 "string, table or function expected");
    int maxCount = Aux_OptInt(L, 4, len < 0x7FFFFFFE ? (int)len + 1 : 0x7FFFFFFF);
    lua_settop(L, 3);
    bool anchor = patLen > 0 && *p == '^';
    if (anchor)
    {
        p++;
        patLen--;
    }
    PatternState ms;
    Pattern_Init(&ms, L, src, len, p, patLen);
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    int count = 0;
    while (count < maxCount)
    {
        const char* e = Pattern_Match(&ms, src, p);
        if (e)
        {
            count++;
            AddReplacement(&ms, &b, src, e);
        }
        if (e && e > src)
            src = e;
        else if (src < ms.srcEnd)
            Aux_AddChar(&b, *src++);
        else
            break;
        if (anchor)
            break;
    }
    Aux_AddLString(&b, src, (size_t)(ms.srcEnd - src));
    Aux_PushResult(&b);
    lua_pushnumber(L, count);
    return 2;
}

const LuaLibFunction s_functions[] = {
    { "strlen", &StrLen },
    { "strsub", &StrSub },
    { "strlower", &ChangeCase<'A', 'a'> },
    { "strupper", &ChangeCase<'a', 'A'> },
    { "strchar", &StrChar },
    { "strrep", &StrRep },
    { "strbyte", &StrByte },
    { "format", &Format },
    { "strfind", &StrFind },
    { "gsub", &GSub },
};
}

LUA_API void lua_strlibopen(lua_State* L)
{
    Aux_Register(L, s_functions, sizeof s_functions / sizeof s_functions[0], 0);
}
