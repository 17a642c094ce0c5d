#pragma once

// The world's Lua scripts: every script file under the game's "\script" folder, each in a state of
// its own with the world's script functions registered, found by the file-name id of its path
// (lower case, from the game root: "\script\npc\guide.lua").
#include <cstdint>

class KLuaScript;

enum
{
    MAX_SCRIPT_SLOTS = 100,
    MAX_SCRIPT_NAME = 100,
};

// Forgets every script and loads the folder again from slot 0 (start-up and the console's
// reload-all).
void g_IniScriptEngine();
void g_ReloadAllScript();
// Loads one script again; its old index entry goes first.
void g_ReloadScript(const char* pszPath, int bVerbose);
// The loaded script of that id, or null.
KLuaScript* g_GetScript(std::uint32_t dwScriptId);
// 1 when the file loaded into its old slot (found by name) or a new one.
int g_LoadScript(const char* pszPath);
// Slots used so far.
int g_GetScriptCount();
