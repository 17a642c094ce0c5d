#pragma once

// The UI script host on the shell's fixture: the script functions registered, UI scripts enabled,
// every hook of the windows above the shell recorded, and the system messages caught.
#include <windows.h>

#include <string>
#include <vector>

#include "CoreOperations.h"
#include "KUiChatPhrase.h"
#include "KUiGameSpace.h"
#include "KLuaScript.h"
#include "KUiSystemMessage.h"
#include "RecordingNetHooks.h"
#include "RecordingUiScriptHooks.h"
#include "ShellFixture.h"
#include "UiHotKeys.h"
#include "UiScript.h"
#include "lua.h"

class UiScriptTest : public ShellTest
{
protected:
    void SetUp() override
    {
        ShellTest::SetUp();
        g_InitUiScript();
        g_SetUiScriptEnabled(true);
    }
    void TearDown() override
    {
        g_SetUiScriptEnabled(false);
        g_ClearUiCommands();
        ShellTest::TearDown();
    }
    // One line run past the gates; its result.
    int Run(const std::string& line) { return g_ExecuteUiScriptDirect(line.c_str()); }
    // The command store as "key|name|command" lines.
    static std::vector<std::string> Bindings()
    {
        std::vector<std::string> lines;
        for (int i = 0; i < g_GetCommandCount(); ++i)
        {
            const KUiHotKeyCommand* p = g_GetCommand(i);
            lines.push_back(g_FormatHotKey(p->nKey) + "|" + p->szName + "|" + p->szCommand);
        }
        return lines;
    }
    // A global of the UI's environment as text, "<nil>" for one that is not a text or number.
    static std::string Global(const char* pszName)
    {
        lua_State* L = g_GetUiScript().GetLuaState();
        lua_getglobal(L, pszName);
        const char* pszValue = lua_tostring(L, -1);
        const std::string value = pszValue ? pszValue : "<nil>";
        lua_pop(L, 1);
        return value;
    }
    // The texts of the system messages given so far.
    std::vector<std::string> SystemTexts() const
    {
        std::vector<std::string> texts;
        for (const tq::RecordedCall& call : net.Calls(tq::NetHook::AddSystemMessage))
            texts.push_back(call.As<KUiSystemMessage>().szText);
        return texts;
    }

    tq::RecordingUiScriptHooks hooks;
    tq::RecordingNetHooks      net;
};
