#include "UiScript.h"

#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "KLuaScript.h"
#include "KPakFile.h"
#include "KUiGameSpace.h"
#include "KUiSession.h"
#include "UiHotKeys.h"
#include "UiScriptFunctions.h"
#include "UiShell.h"
#include "WndManager.h"
#include "lualib.h"

KUiMouseHotKeyContext g_MouseHotKeyContext = {};
bool g_bShowValueText[UVT_COUNT] = {true, true, true, true};
bool g_bUiDirect3D = false;

namespace
{
const char kStartScript[] = "\\Ui\\legendsetting.lua";

// While one of the interface's own files runs, it may run other files of the interface and texts of
// its own; a line from the chat input, a key, an add-in or the saved settings may not.
int s_nOwnFiles = 0;

struct KOwnFileRun
{
    KOwnFileRun() { ++s_nOwnFiles; }
    ~KOwnFileRun() { --s_nOwnFiles; }
};

// A file of the interface: below "\Ui", with no way up out of it and no drive.
bool IsInterfaceFile(const char* pszPath)
{
    std::string path = pszPath;
    for (char& c : path)
        if (c == '/')
            c = '\\';
    return _strnicmp(path.c_str(), "\\Ui\\", 4) == 0 && path.find("..") == std::string::npos &&
           path.find(':') == std::string::npos;
}

// The results of a chunk, a mark that it ran when it gave none, or nil when it did not run.
int ChunkResults(lua_State* L, int nStatus, int nTop)
{
    if (nStatus != 0)
    {
        lua_pushnil(L);
        return 1;
    }
    if (lua_gettop(L) > nTop)
        return lua_gettop(L) - nTop;
    lua_pushuserdata(L, nullptr);
    return 1;
}

int RunOwnChunk(lua_State* L, const char* pText, size_t uLength, const char* pszName)
{
    const int nTop = lua_gettop(L);
    KOwnFileRun run;
    return ChunkResults(L, lua_dobuffer(L, pText, uLength, pszName), nTop);
}

// dofile(path): a file of the interface, read like the start script, while such a file runs.
int DoInterfaceFile(lua_State* L)
{
    const char* pszPath = lua_tostring(L, 1);
    KPakFile file;
    if (!s_nOwnFiles || !pszPath || !IsInterfaceFile(pszPath) || !file.Open(pszPath))
        return ChunkResults(L, LUA_ERRFILE, lua_gettop(L));
    std::vector<char> text(file.Size());
    if (file.Read(text.data(), static_cast<unsigned long>(text.size())) != text.size())
        return ChunkResults(L, LUA_ERRFILE, lua_gettop(L));
    const std::string name = pszPath;
    return RunOwnChunk(L, text.data(), text.size(), name.c_str());
}

// dostring(text [, name]) while a file of the interface runs.
int DoInterfaceString(lua_State* L)
{
    const char* pszText = lua_tostring(L, 1);
    if (!s_nOwnFiles || !pszText)
        return ChunkResults(L, LUA_ERRRUN, lua_gettop(L));
    const std::string text(pszText, lua_strlen(L, 1));
    const char* pszName = lua_tostring(L, 2);
    const std::string name = pszName ? pszName : text;
    return RunOwnChunk(L, text.data(), text.size(), name.c_str());
}

// The UI's environment opens no io library, and its dofile and dostring serve only the interface's
// own files: nothing a UI line runs may read or write other files, read the environment, start
// anything or run a text that came in from outside.
class KUiLuaScript : public KLuaScript
{
public:
    int Init() override
    {
        if (!m_LuaState)
            return 0;
        lua_baselibopen(m_LuaState);
        lua_strlibopen(m_LuaState);
        lua_mathlibopen(m_LuaState);
        lua_register(m_LuaState, "dofile", &DoInterfaceFile);
        lua_register(m_LuaState, "dostring", &DoInterfaceString);
        return 1;
    }
    int Load(const char* pszFile) override
    {
        KOwnFileRun run;
        return KLuaScript::Load(pszFile);
    }
};

#define TQ_UI_SCRIPT_ENTRY(name) {#name, &uiscript::name},
const TLua_Funcs kFunctions[] = {TQ_UI_SCRIPT_FUNCTIONS(TQ_UI_SCRIPT_ENTRY)};
#undef TQ_UI_SCRIPT_ENTRY
static_assert(sizeof kFunctions / sizeof kFunctions[0] == 80, "the UI script functions");

bool s_bEnabled = false;
int  s_nAddinDepth = 0;

int RunLine(const char* pszLine)
{
    KLuaScript& script = g_GetUiScript();
    if (!script.LoadBuffer(reinterpret_cast<const unsigned char*>(pszLine), std::strlen(pszLine)))
        return 0;
    return script.ExecuteCode();
}

bool GatesOpen()
{
    return s_bEnabled && g_UiSession.GetStatus() == 0;
}

int RunAddinLine(const char* pszLine)
{
    return g_ExecuteAddinUiScript(pszLine);
}

int RunHotKey(int nKey, int nModifiers)
{
    return g_RunHotKey(nKey, nModifiers);
}

int RunMouseHotKey(int nButton, int nModifiers, int x, int y)
{
    return g_RunMouseHotKey(nButton, nModifiers, x, y);
}
}

KLuaScript& g_GetUiScript()
{
    static KUiLuaScript s_Script;
    return s_Script;
}

int g_InitUiScript()
{
    KLuaScript& script = g_GetUiScript();
    if (!script.Init())
        return 0;
    if (!script.RegisterFunctions(kFunctions, static_cast<int>(sizeof kFunctions / sizeof kFunctions[0])))
        return 0;
    g_pfnExecuteUiScript = &RunAddinLine;
    g_pfnRunHotKey = &RunHotKey;
    g_pfnRunMouseHotKey = &RunMouseHotKey;
    g_ClearUiCommands();
    return script.Load(kStartScript);
}

int g_ExecuteUiScript(const char* pszLine)
{
    if (!GatesOpen())
        return 0;
    return g_ExecuteUiScriptDirect(pszLine);
}

int g_ExecuteUiScriptDirect(const char* pszLine)
{
    if (!pszLine || !pszLine[0])
        return 0;
    return RunLine(pszLine);
}

int g_ExecuteAddinUiScript(const char* pszLine)
{
    ++s_nAddinDepth;
    const int nResult = g_ExecuteUiScript(pszLine);
    --s_nAddinDepth;
    return nResult;
}

bool g_IsRunningAddinScript()
{
    return s_nAddinDepth > 0;
}

void g_SetUiScriptEnabled(bool bEnabled)
{
    s_bEnabled = bEnabled;
}

bool g_IsUiScriptEnabled()
{
    return s_bEnabled;
}

void g_ClampChatPadRect(int* px, int* py, int* pw, int* ph)
{
    int sw = 0, sh = 0;
    g_GetScreenSize(&sw, &sh);
    if (sw < 1 || sh < 1)
        return;
    const int nMinWidth = sw < 360 ? sw : 360;
    const int nMinHeight = sh < 100 ? sh : 100;
    if (*pw < nMinWidth)
        *pw = nMinWidth;
    else if (*pw >= sw)
        *pw = sw;
    if (*ph < nMinHeight)
        *ph = nMinHeight;
    else if (*ph >= sh)
        *ph = sh;
    *px = uiscript::Clamp(*px, 0, sw - *pw);
    *py = uiscript::Clamp(*py, 0, sh - *ph);
}

namespace uiscript
{
const char* Text(lua_State* L, int nIndex)
{
    const char* pszText = lua_tostring(L, nIndex);
    return pszText ? pszText : "";
}

int Int(lua_State* L, int nIndex)
{
    const double dValue = lua_tonumber(L, nIndex);
    if (!(dValue > INT_MIN - 1.0))
        return dValue != dValue ? 0 : INT_MIN;
    if (!(dValue < INT_MAX + 1.0))
        return INT_MAX;
    return static_cast<int>(dValue);
}

int Count(lua_State* L)
{
    return lua_gettop(L);
}

int Clamp(int nValue, int nLow, int nHigh)
{
    return nValue < nLow ? nLow : nValue > nHigh ? nHigh : nValue;
}
}
