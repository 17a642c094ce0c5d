#pragma once

// The C functions the world's scripts call: dialogs, message boxes and notices, news, music,
// temporary task values and the number helpers. Every script the script engine loads gets the
// game set (the table's first g_GetScriptFunctionCount entries); the script console's line runs
// with the console set that follows it.
#include "KLuaScript.h"

struct KScriptActionData;

extern const TLua_Funcs g_CoreScriptFunctions[];

int g_GetScriptFunctionCount();
int g_GetConsoleScriptFunctionCount();
// The console set: g_GetConsoleScriptFunctionCount entries from here.
const TLua_Funcs* g_GetConsoleScriptFunctions();

// Where the functions hand the actions they build: the client player's OnScriptAction. A test
// may look at the records on their way.
extern void (*g_pfnScriptAction)(const KScriptActionData* pAction);

// A script's number toward zero, held to the range of an int (NaN is 0).
int g_ScriptNumberToInt(double dValue);

// 1 when the script's global "PlayerIndex" names the client's player, else -1.
int g_GetScriptPlayerIndex(lua_State* L);

enum
{
    MAX_TEMP_TASK = 500,
    SCRIPT_TEXT_LIMIT = 2055,   // a dialog's, box's, news's or music's text
};
