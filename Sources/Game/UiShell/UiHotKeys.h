#pragma once

// The user interface's key bindings and slash commands, all of them UI script lines: the command
// store (named commands, each optionally bound to a key or mouse code with modifiers), the command
// aliases typed as "/name words", the key names with which bindings are written and read, and the
// shortcut lines saved with the user's settings. Main thread only.
#include <string>
#include <vector>

class KIniFile;

// Key code: the modifier bits 0x10000 Shift, 0x20000 Ctrl, 0x40000 Alt, 0x80000 Ext over a virtual
// key or a mouse code (256 left, 257 right, 258 middle double click); 0 no binding.
struct KUiHotKeyCommand
{
    int  nKey;
    char szName[32];
    char szCommand[128];
};

// The key code of a text such as "Ctrl + A" (names without regard to case, '+' between them);
// 0 when it cannot be read, names a key twice, or names modifiers only.
int         g_ParseHotKey(const char* pszText);
// The display text of a code ("Shift + Ctrl + F1"); empty when the code has no name.
std::string g_FormatHotKey(int nKey);
// The same in a buffer kept here, valid until the next call.
const char* g_GetHotKeyName(int nKey);

// Index of the first record whose non-empty name (or command) equals the text without regard to
// case; -1 for none.
int  g_FindCommandByName(const char* pszName);
int  g_FindCommandByScript(const char* pszCommand);
// The record's key code; 0 outside the store.
int  g_GetCommandKey(int nIndex);
int  g_GetCommandCount();
const KUiHotKeyCommand* g_GetCommand(int nIndex);
// The records after it move down; the new count (the old one for an index outside the store).
int  g_RemoveCommandAt(int nIndex);
// The script functions' rules: a key has one command; an unreadable key falls back to the name.
void g_AddCommand(const char* pszKey, const char* pszName, const char* pszCommand);
void g_RemoveCommand(const char* pszKey, const char* pszName);

// A key press no window took (modifier bits 1 Shift, 2 Ctrl, 4 Alt, 8 Ext): the bound command run
// through the UI script gates; the script result, 0 when nothing ran.
int  g_RunHotKey(int nKey, int nModifiers);
// A mouse binding at a point; a binding started while another runs returns 0 at once.
int  g_RunMouseHotKey(int nKey, int nModifiers, int x, int y);

// The alias's function, its declared argument count and its defaults (inserted unquoted). 0 for an
// empty alias or function name, else 1. A count that is not negative trims or fills the defaults.
int  g_RegisterCommandAlias(const char* pszAlias, const char* pszFunction, int nCount,
                            const std::vector<std::string>& defaults);
// The call a slash line makes, into the buffer; its length, 0 when it does not fit into nCapacity
// bytes (without the terminating zero) or the text has no words.
int  g_BuildAliasCall(const char* pszText, char* pszOut, int nCapacity);
// A chat line after its slash: a command of that name, else the alias call; the script result.
int  g_RunCommandAlias(const char* pszText);
// Whether the word names a registered alias or command, so that a chat line "/word ..." runs it.
bool g_IsCommandAlias(const char* pszWord);
// A chat line typed by the player: "?..." runs the rest as a UI script line (the environment has no
// file or process functions), "/word ..." the rest as an alias when the word names a registered one;
// the script result. 0 for any other line, which goes on as chat.
int  g_RunChatCommand(const char* pszLine);

// Empties the commands, the aliases and the ten custom chat phrases; 1.
int  g_ClearUiCommands();
int  g_ResetUiCommands();
// A shortcut set of the options window: everything emptied, then the file run.
int  g_LoadUiCommandScript(const char* pszFile);

// The section "ScriptAuto" of the user's settings: "Version" and one script line per key "0", "1",
// ... Loading replaces the bindings only when the version is current and the UI script gates are
// open (1 then); saving returns the number of lines written. Every text is written as a script
// string literal, so that a line reads back as written whatever it holds.
int  g_LoadShortcutSettings(KIniFile* pFile);
int  g_SaveShortcutSettings(KIniFile* pFile);
// A script line formatted into a buffer of 1024 bytes: its length, or -1 when it was cut to 1023
// characters. A text that goes between quotes must be made a script string literal first
// (g_ScriptString), so that the line runs as written.
int  g_FormatScriptLine(char* pszBuffer, const char* pszFormat, ...);
// The version of \Ui\Setting.ini [ShortcutSet]; 1 when that file cannot be loaded.
int  g_GetShortcutVersion();

// The alias table as saved lines would give it back, for the options window and tests: alias,
// function, count and defaults, in alias order.
struct KUiAliasView
{
    std::string              alias;
    std::string              function;
    int                      nCount;
    std::vector<std::string> defaults;
};
std::vector<KUiAliasView> g_GetCommandAliases();
