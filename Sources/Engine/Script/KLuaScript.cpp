/*
 * Runs Lua scripts in a state that each KLuaScript owns. Load reads a file, compiles it and runs
 * its top-level code at once; CallFunction then calls functions by name, with a letter string
 * describing the arguments, and GetValuesFromStack reads results from the top of the stack.
 * Results stay on the stack until the caller cuts it back, which SafeCallBegin and SafeCallEnd are
 * for. Running code needs both an open state and m_bRunning, a flag that Stop and Resume switch
 * without touching the state.
 */
#include "KLuaScript.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "Diagnostics.h"
#include "KMemClass.h"
#include "KPakFile.h"
#include "lualib.h"

namespace
{
const int kDefaultStackSize = 100;
// Stands for "no table" in CreateTable and ModifyTable; real stack indices start at 1.
const unsigned long kNoTable = 0xFFFFFFFF;

// Error lines go to the runtime's error output; the debug log gets them too, for whoever listens.
void SendErrorLine(const char* format, ...)
{
    char text[256];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    lua_outerrmsg(text);
    // The finished text goes in as an argument, so a percent sign in it is not taken for a format.
    g_DebugLog("%s", text);
}

// The messages of a file load go to standard output, and to the debug log as well.
void PrintLoadMessage(const char* format, ...)
{
    char text[512];
    va_list args;
    va_start(args, format);
    vsnprintf(text, sizeof(text), format, args);
    va_end(args);
    fputs(text, stdout);
    fflush(stdout);
    g_DebugLog("%s", text);
}

// Toward zero, held to the range of an int.
int TruncateToInt(double number)
{
    // Written as a negated test so that NaN, for which every ordering comparison is false, also
    // lands here and becomes 0. A value of -2147483648.5 passes and truncates to INT_MIN.
    if (!(number > INT_MIN - 1.0))
        return number != number ? 0 : INT_MIN;
    if (!(number < INT_MAX + 1.0))
        return INT_MAX;
    return static_cast<int>(number);
}

// Reads the whole named file into buffer with a zero byte after it; 0 after printing why not.
int ReadScriptFile(const char* fileName, KMemClass& buffer, unsigned long& size)
{
    KPakFile file;
    if (!file.Open(fileName))
    {
        PrintLoadMessage("Can't open script file: %s \n", fileName);
        return 0;
    }
    size = file.Size();
    // The limit keeps size + 4 from wrapping round to a tiny allocation.
    unsigned char* text = size <= ULONG_MAX - 4 ? static_cast<unsigned char*>(buffer.Alloc(size + 4)) : nullptr;
    if (!text)
    {
        PrintLoadMessage("Can't alloc script size: %s[%lu] \n", fileName, size);
        return 0;
    }
    if (file.Read(text, size) != size)
    {
        PrintLoadMessage("Can't read script file: %s \n", fileName);
        return 0;
    }
    text[size] = 0;
    file.Close();
    return 1;
}
}

KLuaScript::KLuaScript()
{
    OpenState(kDefaultStackSize);
}

KLuaScript::KLuaScript(int stackSize)
{
    OpenState(stackSize);
}

// On failure the object stays usable but has no state, and Init may try again. The script name is
// cleared first because ScriptError prints it.
void KLuaScript::OpenState(int stackSize)
{
    m_bRunning = 0;
    m_szScriptName[0] = 0;
    m_UserTag = 0;
    m_LuaState = lua_open(stackSize);
    if (!m_LuaState)
    {
        ScriptError(1);
        return;
    }
    m_bRunning = 1;
    // This tag marks the pointers that CallFunction pushes for the letter 'p'.
    m_UserTag = lua_newtag(m_LuaState);
}

KLuaScript::~KLuaScript()
{
    Exit();
}

// Keeps the state the constructor opened, or opens a new one after Exit or a failed start. The
// standard libraries are added here, not in the constructor.
int KLuaScript::Init()
{
    if (!m_LuaState)
    {
        m_LuaState = lua_open(0);
        if (!m_LuaState)
        {
            ScriptError(1);
            m_bRunning = 0;
            return 0;
        }
        m_bRunning = 1;
        m_szScriptName[0] = 0;
        m_UserTag = lua_newtag(m_LuaState);
    }
    RegisterStandardFunctions();
    return 1;
}

void KLuaScript::Exit()
{
    if (m_LuaState)
        lua_close(m_LuaState);
    // Cleared so that the destructor, which calls Exit again, does not close the state twice.
    m_LuaState = nullptr;
    m_bRunning = 0;
}

int KLuaScript::Load(const char* fileName)
{
    // Gives the messages below a string to print when the name is null.
    if (!fileName)
        fileName = "";
    KMemClass buffer;
    unsigned long size = 0;
    if (!ReadScriptFile(fileName, buffer, size))
        return 0;
    try
    {
        if (!LoadBuffer(static_cast<const unsigned char*>(buffer.GetMemPtr()), size))
        {
            ScriptError(3);
            PrintLoadMessage("Can't load buffer script file: %s \n", fileName);
            return 0;
        }
        // Runs what LoadBuffer has just compiled, so the order is fixed. On a stopped script the
        // file compiles, but this step fails and Load returns 0.
        if (!ExecuteCode())
        {
            PrintLoadMessage("Can't execute code: %s\n", fileName);
            return 0;
        }
    }
    catch (...)
    {
        PrintLoadMessage("Load script [%s] loi khong xac dinh\n", fileName);
        return 0;
    }
    return 1;
}

int KLuaScript::Compile(const char*)
{
    return 1;
}

int KLuaScript::Execute()
{
    if (m_bRunning && m_LuaState)
        return CallFunction("main", 0, "");
    return 0;
}

// Each format letter consumes one argument of its type, except 'N', which pushes nil without one.
// Returns 1 when the call succeeded, with resultCount results left on the stack.
int KLuaScript::CallFunction(const char* name, int resultCount, const char* format, ...)
{
    if (!name)
        return 0;
    if (!m_bRunning || !m_LuaState)
    {
        SendErrorLine("KLuaScript::LUA_SCRIPT_STATES_IS_NULL\n");
        ScriptError(20);
        return 0;
    }
    // The arguments are counted on the stack itself: a push the runtime refused (a full stack)
    // then shortens the call instead of shifting it onto values below the function.
    int base = lua_gettop(m_LuaState);
    // A missing global is pushed as nil and still raises the top by one; the check below catches a
    // push that did not happen.
    lua_getglobal(m_LuaState, name);
    if (lua_gettop(m_LuaState) != base + 1)
        return 0;
    va_list args;
    va_start(args, format);
    for (const char* letter = format ? format : ""; *letter; ++letter)
    {
        switch (*letter)
        {
        case 'd': lua_pushnumber(m_LuaState, static_cast<double>(va_arg(args, int))); break;
        case 'n': lua_pushnumber(m_LuaState, va_arg(args, double)); break;
        case 's': lua_pushstring(m_LuaState, va_arg(args, const char*)); break;
        case 'f': lua_pushcclosure(m_LuaState, va_arg(args, lua_CFunction), 0); break;
        case 'p': lua_pushusertag(m_LuaState, va_arg(args, void*), m_UserTag); break;
        // Copies the value at a stack index. A negative index counts from the current top, so it
        // also counts the function and the arguments already pushed.
        case 'v': lua_pushvalue(m_LuaState, va_arg(args, int)); break;
        case 'N': lua_pushnil(m_LuaState); break;
        default: break;
        }
    }
    va_end(args);
    // With base 3 the function sits at 4 and two arguments end at 6, so 6 - 3 - 1 = 2 arguments
    // are passed.
    return lua_call(m_LuaState, lua_gettop(m_LuaState) - base - 1, resultCount) == 0;
}

int KLuaScript::RegisterFunction(const char* name, void* function)
{
    if (!m_LuaState)
        return 0;
    // The pointer is cast unchecked, so it must really be a lua_CFunction.
    lua_pushcclosure(m_LuaState, reinterpret_cast<lua_CFunction>(function), 0);
    lua_setglobal(m_LuaState, name);
    return 1;
}

void KLuaScript::SetScriptName(const char* name)
{
    // Longer names are cut: the name only labels error lines.
    snprintf(m_szScriptName, sizeof(m_szScriptName), "%s", name ? name : "");
}

int KLuaScript::LoadBuffer(const unsigned char* buffer, unsigned long length)
{
    if (m_LuaState &&
        lua_compilebuffer(m_LuaState, reinterpret_cast<const char*>(buffer), length, nullptr) == 0)
        return 1;
    ScriptError(3);
    return 0;
}

int KLuaScript::ExecuteCode()
{
    // Error 4 without a detail means the code was never started; with detail 1, below, it started
    // and failed.
    if (!m_bRunning || !m_LuaState)
    {
        ScriptError(4);
        PrintLoadMessage("KLuaScript::ExecuteCode LUA_SCRIPT_EXECUTE_ERROR");
        return 0;
    }
    if (lua_execute(m_LuaState) != 0)
    {
        SendErrorLine("[KLuaScript::ExecuteCode state]\n");
        ScriptError(4, 1);
        return 0;
    }
    return 1;
}

int KLuaScript::RegisterFunctions(const TLua_Funcs* table, int count)
{
    if (!m_LuaState || count <= 0 || !table)
        return 0;
    for (int i = 0; i < count; ++i)
        RegisterFunction(table[i].name, reinterpret_cast<void*>(table[i].func));
    return 1;
}

void KLuaScript::RegisterStandardFunctions()
{
    if (!m_LuaState)
        return;
    lua_baselibopen(m_LuaState);
    lua_iolibopen(m_LuaState);
    lua_strlibopen(m_LuaState);
    lua_mathlibopen(m_LuaState);
}

// Reads one value per letter without popping. The last letter matches the top of the stack, and
// fewer values than letters gives 0.
int KLuaScript::GetValuesFromStack(const char* format, ...)
{
    if (!m_LuaState || !format)
        return 0;
    int top = lua_gettop(m_LuaState);
    int letters = static_cast<int>(strlen(format));
    if (top == 0 || letters == 0 || top < letters)
        return 0;
    // With five values and the format "dns", reading starts at 5 - 3 + 1 = 3 and ends at 5.
    int index = top - letters + 1;
    auto readNumber = [&](double& number) {
        // Lua also accepts a string that converts to a number here.
        if (!lua_isnumber(m_LuaState, index))
        {
            ScriptError(10);
            return 0;
        }
        number = lua_tonumber(m_LuaState, index);
        return 1;
    };
    va_list args;
    va_start(args, format);
    int result = 1;
    // Stops at the first value that does not fit; outputs filled before it keep their new values.
    for (const char* letter = format; *letter && result; ++letter, ++index)
    {
        switch (*letter)
        {
        case 'd':
        {
            int* value = va_arg(args, int*);
            double number = 0;
            result = value && readNumber(number);
            if (result)
                *value = TruncateToInt(number);
            break;
        }
        case 'n':
        {
            double* value = va_arg(args, double*);
            result = value && readNumber(*value);
            break;
        }
        case 's':
        {
            const char** value = va_arg(args, const char**);
            result = value != nullptr;
            if (result && !lua_isstring(m_LuaState, index))
            {
                ScriptError(11);
                result = 0;
            }
            if (result)
            {
                // The text belongs to the Lua state, so the caller must copy it before the value
                // leaves the stack.
                const char* text = lua_tostring(m_LuaState, index);
                *value = text ? text : "";
            }
            break;
        }
        // An unknown letter skips its stack value and takes no pointer from the arguments.
        default:
            break;
        }
    }
    va_end(args);
    return result;
}

// Returns the new table's absolute index, which stays right while more values are pushed above it.
// The usual order is CreateTable, SetTableMember for the fields, then SetGlobalName.
unsigned long KLuaScript::CreateTable()
{
    if (!m_LuaState)
        return kNoTable;
    int top = lua_gettop(m_LuaState);
    lua_newtable(m_LuaState);
    return lua_gettop(m_LuaState) == top + 1 ? static_cast<unsigned long>(top + 1) : kNoTable;
}

unsigned long KLuaScript::ModifyTable(const char* name)
{
    if (!m_LuaState || !name || !name[0])
        return kNoTable;
    int top = lua_gettop(m_LuaState);
    // Pushes whatever the global holds, nil included, so an index coming back does not prove that
    // it is a table.
    lua_getglobal(m_LuaState, name);
    return lua_gettop(m_LuaState) == top + 1 ? static_cast<unsigned long>(top + 1) : kNoTable;
}

// The overloads differ in the key, a number or a name, and in the value type; each returns 0
// without a state.
int KLuaScript::SetTableMember(int tableIndex, int key, int value)
{
    return m_LuaState ? Lua_SetTable_IntFromId(m_LuaState, tableIndex, key, value) : 0;
}

int KLuaScript::SetTableMember(int tableIndex, int key, double value)
{
    return m_LuaState ? Lua_SetTable_DoubleFromId(m_LuaState, tableIndex, key, value) : 0;
}

int KLuaScript::SetTableMember(int tableIndex, int key, lua_CFunction value)
{
    return m_LuaState ? Lua_SetTable_CFunFromId(m_LuaState, tableIndex, key, value) : 0;
}

int KLuaScript::SetTableMember(int tableIndex, int key, const char* value)
{
    return m_LuaState ? Lua_SetTable_StringFromId(m_LuaState, tableIndex, key, value) : 0;
}

int KLuaScript::SetTableMember(int tableIndex, const char* key, int value)
{
    return m_LuaState ? Lua_SetTable_IntFromName(m_LuaState, tableIndex, key, value) : 0;
}

int KLuaScript::SetTableMember(int tableIndex, const char* key, double value)
{
    return m_LuaState ? Lua_SetTable_DoubleFromName(m_LuaState, tableIndex, key, value) : 0;
}

int KLuaScript::SetTableMember(int tableIndex, const char* key, lua_CFunction value)
{
    return m_LuaState ? Lua_SetTable_CFunFromName(m_LuaState, tableIndex, key, value) : 0;
}

int KLuaScript::SetTableMember(int tableIndex, const char* key, const char* value)
{
    return m_LuaState ? Lua_SetTable_StringFromName(m_LuaState, tableIndex, key, value) : 0;
}

void KLuaScript::SetGlobalName(const char* name)
{
    // Lua pops the top value into the global, so the table to be named must be on top.
    if (m_LuaState && name)
        lua_setglobal(m_LuaState, name);
}

// Notes the stack height, so that SafeCallEnd can drop everything pushed since, such as results.
// Without a state savedTop is not written, and SafeCallEnd does nothing.
void KLuaScript::SafeCallBegin(int* savedTop)
{
    if (m_LuaState)
        lua_gettopindex(m_LuaState, savedTop);
}

void KLuaScript::SafeCallEnd(int savedTop)
{
    if (m_LuaState)
        lua_settop(m_LuaState, savedTop);
}

int KLuaScript::Activate()
{
    // The result of main is dropped: Activate returns 1 even when the script is stopped or fails.
    Execute();
    return 1;
}

// Blocks later calls and keeps the state with its globals; code already running is not
// interrupted.
int KLuaScript::Stop()
{
    if (!m_bRunning)
        return 1;
    if (!m_LuaState)
        return 0;
    m_bRunning = 0;
    return 1;
}

int KLuaScript::Resume()
{
    // Returns 0 for a script that is already running, as well as for one without a state.
    if (m_bRunning || !m_LuaState)
        return 0;
    m_bRunning = 1;
    return 1;
}

void KLuaScript::ScriptError(int code)
{
    SendErrorLine("ScriptError(1) %d. (%s) \n", code, m_szScriptName);
}

void KLuaScript::ScriptError(int code, int detail)
{
    SendErrorLine("ScriptError(2) %d:[%d] (%s) \n", code, detail, m_szScriptName);
}
