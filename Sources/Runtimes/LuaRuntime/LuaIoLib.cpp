// The io library: files as userdata handles, the current input and output (_INPUT, _OUTPUT), and a few
// system queries. Left out on purpose: running commands (execute, pipes), ending the process (exit),
// removing and renaming files, and the process-wide locale (setlocale): a script must not reach past
// the files it opens itself, nor change the host around it.

#include <windows.h>

#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#include "LuaAuxLib.h"
#include "LuaState.h"
#include "lualib.h"

namespace
{
// Shared by every function of the library as its upvalue.
struct IoControl
{
    int fileTag;     // open files
    int closedTag;   // handles whose file has been closed
};

const char* const CURRENT_INPUT = "_INPUT";
const char* const CURRENT_OUTPUT = "_OUTPUT";

// The upvalue comes after the arguments; taking it off leaves just the arguments.
IoControl* TakeControl(lua_State* L)
{
    IoControl* control = static_cast<IoControl*>(lua_touserdata(L, -1));
    lua_pop(L, 1);
    return control;
}

bool IsStandard(FILE* f)
{
    return f == stdin || f == stdout || f == stderr;
}

// The file of the handle at arg, or null when the value there is no handle.
FILE* HandleAt(lua_State* L, const IoControl* control, int arg)
{
    if (lua_type(L, arg) != LUA_TUSERDATA)
        return nullptr;
    int tag = lua_tag(L, arg);
    if (tag == control->closedTag)
        lua_error(L, "cannot access a closed file");
    return tag == control->fileTag ? static_cast<FILE*>(lua_touserdata(L, arg)) : nullptr;
}

FILE* CheckHandle(lua_State* L, const IoControl* control, int arg)
{
    FILE* f = HandleAt(L, control, arg);
    if (!f)
        Aux_ArgError(L, arg, "file handle expected");
    return f;
}

FILE* CurrentFile(lua_State* L, const IoControl* control, const char* global)
{
    lua_getglobal(L, global);
    FILE* f = HandleAt(L, control, -1);
    lua_pop(L, 1);
    if (!f)
        Aux_Error(L, "global variable `%.10s' is not a valid file handle", global);
    return f;
}

void PushHandle(lua_State* L, const IoControl* control, FILE* f)
{
    lua_pushusertag(L, f, control->fileTag);
}

// 1 for success, or nil and the system's message.
int PushResult(lua_State* L, bool ok)
{
    if (ok)
    {
        lua_pushnumber(L, 1);
        return 1;
    }
    lua_pushnil(L);
    lua_pushstring(L, strerror(errno));
    return 2;
}

// The C library rejects other modes by ending the process, so they are refused first.
bool IsValidMode(const char* mode)
{
    static const char* const s_modes[] = {
        "r", "w", "a", "r+", "w+", "a+", "rb", "wb", "ab", "r+b", "w+b", "a+b", "rb+", "wb+", "ab+",
    };
    for (const char* valid : s_modes)
        if (strcmp(mode, valid) == 0)
            return true;
    return false;
}

// A name starting with '|' would be a command to run; such names and empty ones open nothing.
FILE* OpenNamed(const char* name, const char* mode)
{
    if (*name == 0 || *name == '|')
    {
        errno = EINVAL;
        return nullptr;
    }
    return fopen(name, mode);
}

int CloseFile(lua_State* L, const IoControl* control, int arg)
{
    FILE* f = CheckHandle(L, control, arg);
    if (IsStandard(f))
        return 1;
    bool ok = fclose(f) == 0;
    lua_pushvalue(L, arg);
    lua_settag(L, control->closedTag);
    return ok;
}

// "gc" method of open handles: a file a script forgot is closed with it.
int CollectFile(lua_State* L)
{
    FILE* f = static_cast<FILE*>(lua_touserdata(L, 1));
    if (f && !IsStandard(f))
        fclose(f);
    return 0;
}

int OpenFile(lua_State* L)
{
    IoControl* control = TakeControl(L);
    const char* name = Aux_CheckString(L, 1);
    const char* mode = Aux_CheckString(L, 2);
    Aux_ArgCheck(L, IsValidMode(mode), 2, "invalid mode");
    FILE* f = OpenNamed(name, mode);
    if (!f)
        return PushResult(L, false);
    PushHandle(L, control, f);
    return 1;
}

int CloseFileFunction(lua_State* L)
{
    IoControl* control = TakeControl(L);
    return PushResult(L, CloseFile(L, control, 1));
}

// readfrom/writeto/appendto: a name opens that file as the current one, a handle becomes the current
// one, and nothing closes the current file and brings the standard stream back.
int Redirect(lua_State* L, const IoControl* control, const char* global, FILE* standard, const char* mode)
{
    FILE* f;
    if (lua_isnull(L, 1))
    {
        lua_getglobal(L, global);
        if (HandleAt(L, control, -1))
            CloseFile(L, control, lua_gettop(L));
        f = standard;
    }
    else if (lua_type(L, 1) == LUA_TUSERDATA)
        f = CheckHandle(L, control, 1);
    else
    {
        f = OpenNamed(Aux_CheckString(L, 1), mode);
        if (!f)
            return PushResult(L, false);
    }
    PushHandle(L, control, f);
    lua_pushvalue(L, -1);
    lua_setglobal(L, global);
    return 1;
}

int ReadFrom(lua_State* L)
{
    IoControl* control = TakeControl(L);
    return Redirect(L, control, CURRENT_INPUT, stdin, "r");
}

int WriteTo(lua_State* L)
{
    IoControl* control = TakeControl(L);
    return Redirect(L, control, CURRENT_OUTPUT, stdout, "w");
}

int AppendTo(lua_State* L)
{
    IoControl* control = TakeControl(L);
    Aux_CheckString(L, 1);
    return Redirect(L, control, CURRENT_OUTPUT, stdout, "a");
}

// ---- reading ----

bool ReadLine(lua_State* L, FILE* f)
{
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    int c;
    bool any = false;
    while ((c = getc(f)) != EOF && c != '\n')
    {
        Aux_AddChar(&b, (char)c);
        any = true;
    }
    Aux_PushResult(&b);
    return any || c == '\n';
}

void ReadAll(lua_State* L, FILE* f)
{
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    char chunk[AUX_BUFFERSIZE];
    size_t n;
    while ((n = fread(chunk, 1, sizeof chunk, f)) > 0)
        Aux_AddLString(&b, chunk, n);
    Aux_PushResult(&b);
}

bool IsSpace(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool ReadWord(lua_State* L, FILE* f)
{
    int c;
    while ((c = getc(f)) != EOF && IsSpace(c))
        ;
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    bool any = false;
    for (; c != EOF && !IsSpace(c); c = getc(f))
    {
        Aux_AddChar(&b, (char)c);
        any = true;
    }
    if (c != EOF)
        ungetc(c, f);
    Aux_PushResult(&b);
    return any;
}

bool ReadChars(lua_State* L, FILE* f, double count)
{
    if (count <= 0)
    {
        // Zero characters read only while there are more to come.
        int c = getc(f);
        if (c == EOF)
            return false;
        ungetc(c, f);
        lua_pushstring(L, "");
        return true;
    }
    size_t wanted = count >= (double)LUA_MAXSTRLEN ? (size_t)LUA_MAXSTRLEN : (size_t)count;
    AuxBuffer b;
    Aux_BufferInit(L, &b);
    char chunk[AUX_BUFFERSIZE];
    size_t total = 0;
    while (total < wanted)
    {
        size_t step = wanted - total < sizeof chunk ? wanted - total : sizeof chunk;
        size_t n = fread(chunk, 1, step, f);
        Aux_AddLString(&b, chunk, n);
        total += n;
        if (n < step)
            break;
    }
    Aux_PushResult(&b);
    return total > 0;
}

bool ReadNumber(lua_State* L, FILE* f)
{
    double d;
    if (fscanf(f, "%lf", &d) != 1)
        return false;
    lua_pushnumber(L, d);
    return true;
}

// read([file,] formats...): "*l" a line (the default), "*a" the rest, "*w" a word, "*n" a number, or a
// count of characters. Each read value is a result; the first read that fails gives nil and ends it.
int Read(lua_State* L)
{
    IoControl* control = TakeControl(L);
    int last = lua_gettop(L);
    int first = 1;
    FILE* f = HandleAt(L, control, 1);
    if (f)
        first++;
    else
        f = CurrentFile(L, control, CURRENT_INPUT);
    if (first > last)
    {
        lua_pushstring(L, "*l");
        last = first = lua_gettop(L);
    }
    Aux_CheckStack(L, last - first + 1 + LUA_MINSTACK, "too many arguments");
    int n;
    for (n = first; n <= last; n++)
    {
        bool ok;
        if (lua_type(L, n) == LUA_TNUMBER)
            ok = ReadChars(L, f, lua_tonumber(L, n));
        else
        {
            const char* format = Aux_CheckString(L, n);
            if (format[0] != '*' || (format[1] && format[2]))
                Aux_ArgError(L, n, "invalid format");
            switch (format[1])
            {
            case 'n': ok = ReadNumber(L, f); break;
            case 'l': ok = ReadLine(L, f); break;
            case 'a': ReadAll(L, f); ok = true; break;
            case 'w': ok = ReadWord(L, f); break;
            default: Aux_ArgError(L, n, "invalid format");
            }
        }
        if (!ok)
        {
            if (lua_gettop(L) > last + (n - first))
                lua_pop(L, 1);
            lua_pushnil(L);
            n++;
            break;
        }
    }
    return n - first;
}

// write([file,] values...): strings as they are, numbers as the language prints them.
int Write(lua_State* L)
{
    IoControl* control = TakeControl(L);
    int last = lua_gettop(L);
    int arg = 1;
    FILE* f = HandleAt(L, control, 1);
    if (f)
        arg++;
    else
        f = CurrentFile(L, control, CURRENT_OUTPUT);
    bool ok = true;
    for (; arg <= last; arg++)
    {
        size_t len;
        const char* s = Aux_CheckLString(L, arg, &len);
        ok = fwrite(s, 1, len, f) == len && ok;
    }
    return PushResult(L, ok);
}

int Seek(lua_State* L)
{
    static const char* const s_names[] = { "set", "cur", "end" };
    static const int s_modes[] = { SEEK_SET, SEEK_CUR, SEEK_END };
    IoControl* control = TakeControl(L);
    FILE* f = CheckHandle(L, control, 1);
    const char* whence = Aux_OptString(L, 2, "cur");
    int mode = -1;
    for (int i = 0; i < 3; i++)
        if (strcmp(whence, s_names[i]) == 0)
            mode = s_modes[i];
    Aux_ArgCheck(L, mode >= 0, 2, "invalid mode");
    long long offset = Aux_ToLongLong(Aux_OptNumber(L, 3, 0));
    if (_fseeki64(f, offset, mode) != 0)
        return PushResult(L, false);
    lua_pushnumber(L, (double)_ftelli64(f));
    return 1;
}

int Flush(lua_State* L)
{
    IoControl* control = TakeControl(L);
    FILE* f = lua_isnull(L, 1) ? CurrentFile(L, control, CURRENT_OUTPUT) : CheckHandle(L, control, 1);
    return PushResult(L, fflush(f) == 0);
}

// ---- the system ----

// A new empty file in the temporary folder, so that the name is the script's alone.
int TmpName(lua_State* L)
{
    TakeControl(L);
    char folder[MAX_PATH];
    char name[MAX_PATH];
    DWORD len = GetTempPathA(MAX_PATH, folder);
    if (len == 0 || len >= MAX_PATH || GetTempFileNameA(folder, "lua", 0, name) == 0)
        lua_error(L, "unable to generate a unique filename");
    lua_pushstring(L, name);
    return 1;
}

int GetEnv(lua_State* L)
{
    TakeControl(L);
    lua_pushstring(L, getenv(Aux_CheckString(L, 1)));
    return 1;
}

int Clock(lua_State* L)
{
    TakeControl(L);
    lua_pushnumber(L, (double)clock() / CLOCKS_PER_SEC);
    return 1;
}

// The C library ends the process on a conversion it does not know, so the format is checked first.
bool IsValidDateFormat(const char* format)
{
    static const char s_conversions[] = "aAbBcdHIjmMpSUwWxXyYzZ%";
    for (const char* p = format; *p; p++)
    {
        if (*p != '%')
            continue;
        p++;
        if (*p == '#')
            p++;
        if (*p == 0 || !strchr(s_conversions, *p))
            return false;
    }
    return true;
}

int Date(lua_State* L)
{
    TakeControl(L);
    const char* format = Aux_OptString(L, 1, "%c");
    if (!IsValidDateFormat(format))
        lua_error(L, "invalid `date' format");
    time_t now = time(nullptr);
    struct tm* local = localtime(&now);
    char text[512];
    if (!local || (strftime(text, sizeof text, format, local) == 0 && *format))
        lua_error(L, "invalid `date' format");
    lua_pushstring(L, *format ? text : "");
    return 1;
}

const LuaLibFunction s_functions[] = {
    { "openfile", &OpenFile },
    { "closefile", &CloseFileFunction },
    { "readfrom", &ReadFrom },
    { "writeto", &WriteTo },
    { "appendto", &AppendTo },
    { "read", &Read },
    { "write", &Write },
    { "seek", &Seek },
    { "flush", &Flush },
    { "tmpname", &TmpName },
    { "getenv", &GetEnv },
    { "clock", &Clock },
    { "date", &Date },
};

void SetStandardHandle(lua_State* L, const IoControl* control, const char* name, FILE* f)
{
    PushHandle(L, control, f);
    lua_setglobal(L, name);
}
}

LUA_API void lua_iolibopen(lua_State* L)
{
    IoControl* control = static_cast<IoControl*>(lua_newuserdata(L, sizeof(IoControl)));
    if (!control)
        return;
    control->fileTag = lua_newtag(L);
    control->closedTag = lua_newtag(L);
    lua_pushcfunction(L, &CollectFile);
    lua_settagmethod(L, control->fileTag, "gc");
    Aux_Register(L, s_functions, sizeof s_functions / sizeof s_functions[0], 1);
    SetStandardHandle(L, control, CURRENT_INPUT, stdin);
    SetStandardHandle(L, control, CURRENT_OUTPUT, stdout);
    SetStandardHandle(L, control, "_STDIN", stdin);
    SetStandardHandle(L, control, "_STDOUT", stdout);
    SetStandardHandle(L, control, "_STDERR", stderr);
}
