/*
 * Builds the small world the script tests run in: one player with an NPC slot, and recorders in
 * place of the interface, the network link and the music. SetUp swaps the global pointers and
 * hooks the script action callback, and TearDown undoes this in turn. Scripts enter as files that
 * the engine loads, server messages as bytes built by ScriptMessage and passed on by Deliver.
 * Results are read from Lua globals, from the kept actions or from the recorders.
 */
#include "ScriptFixture.h"

#include <cstring>

#include "FencedBuffer.h"
#include "MessageBuilder.h"

namespace tq
{
namespace
{
// Kept outside the fixture because g_pfnScriptAction is a plain function pointer and cannot carry
// an object along. SetUp empties the list, so actions of an earlier test do not show.
std::vector<KScriptActionData> s_Actions;
void (*s_pfnSavedAction)(const KScriptActionData*) = nullptr;

void KeepAndCarryOut(const KScriptActionData* pAction)
{
    // The action is copied before it is carried out, so the list keeps what the script sent even
    // if the player's handling leads to further actions.
    s_Actions.push_back(*pAction);
    Player[CLIENT_PLAYER_INDEX].OnScriptAction(pAction);
}

// Used before and after a test, since Player is global: a stored answer name or script id left
// behind could be run by the next test's answers.
void ClearPlayer(KPlayer& player)
{
    player.m_nIndex = 0;
    player.SetPlayerIndex(0);
    player.m_dwID = 0;
    player.m_nDialogNpc = 0;
    player.m_szSpeakerName[0] = 0;
    memset(player.m_szAnswerFunc, 0, sizeof(player.m_szAnswerFunc));
    player.m_nAnswerCount = 0;
    player.m_dwDialogScriptId = 0;
    player.m_dwBoxScriptId = 0;
}
}

void ScriptWorld::SetUp()
{
    LooseGameFolder::SetUp();
    s_Actions.clear();
    // The old handler has to be saved before the next line replaces it, or TearDown would have
    // nothing to restore.
    s_pfnSavedAction = g_pfnScriptAction;
    g_pfnScriptAction = KeepAndCarryOut;
    g_pClientCallback = &m_Callback;
    g_pNetClient = &m_Link;
    g_pMusic = &m_Music;
    ClearPlayer(m_Player);
    m_Player.SetPlayerIndex(CLIENT_PLAYER_INDEX);
    m_Player.m_dwID = 0x12345678;
    m_Player.m_nIndex = kPlayerNpc;
    Npc[kPlayerNpc].Reset();
    Npc[kPlayerNpc].m_nIndex = kPlayerNpc;
    Npc[kPlayerNpc].m_nKind = kind_player;
}

void ScriptWorld::TearDown()
{
    Npc[kPlayerNpc].Reset();
    ClearPlayer(m_Player);
    g_pMusic = nullptr;
    g_pNetClient = nullptr;
    g_pClientCallback = nullptr;
    g_pfnScriptAction = s_pfnSavedAction;
    // The next test starts from an empty script folder.
    g_IniScriptEngine();
    LooseGameFolder::TearDown();
}

void ScriptWorld::LoadScripts(const std::map<std::string, std::string>& scripts)
{
    for (const auto& script : scripts)
        WriteGameFile(script.first, script.second);
    g_IniScriptEngine();
}

// The body becomes main of a test script, with n set to 0. Writing and reloading the same path
// lets a test call this repeatedly with new text. The result is 1 if main ran.
int ScriptWorld::Run(const std::string& body)
{
    WriteGameFile(kTestScript, "function main(n)\n" + body + "\nend\n");
    g_ReloadScript(kTestScript, 0);
    return m_Player.ExecuteScriptById("test", Id(kTestScript), "main", 0);
}

std::string ScriptWorld::Global(const std::string& path, const char* name)
{
    KLuaScript* script = g_GetScript(Id(path));
    if (!script)
        return "<no script>";
    lua_State* L = script->GetLuaState();
    lua_getglobal(L, name);
    const char* text = lua_isnil(L, -1) ? "nil" : lua_tostring(L, -1);
    // The text belongs to Lua and may be freed once the value is popped, so it is copied first.
    // Numbers come back as text, for example 7 as "7"; a table or function gives "<not a text>".
    std::string value = text ? text : "<not a text>";
    lua_pop(L, 1);
    return value;
}

std::vector<KScriptActionData>& ScriptWorld::Actions()
{
    return s_Actions;
}

void ScriptWorld::Answer(int number, int recordKind, int from)
{
    KPlayerSelectAnswer answer = {0, number, recordKind};
    m_Player.SelectFromUI(&answer, from);
}

std::string DataOf(const KScriptActionData& action)
{
    // The length field decides where the data ends, so zero bytes inside it are kept. A negative
    // length must not get here, as the cast would make it huge.
    return std::string(action.szData, static_cast<size_t>(action.nDataLength));
}

// The data length is always taken from data itself. A test that needs a wrong one has to change
// the finished bytes, as the length tests do at byte 20.
std::string ScriptMessage(int call, int type, int count, int textId, int remote, int variant, int param, int param2,
                          const std::string& data)
{
    return MessageBuilder::Variable(SCRIPT_ACTION_PROTOCOL)
        .U8(call)
        .U8(type)
        .U8(count)
        .U8(textId)
        .U8(remote)
        .I32(variant)
        .I32(param)
        .I32(param2)
        .I32(static_cast<std::int32_t>(data.size()))
        .Zeros(SCRIPT_ACTION_LINK_SIZE)
        .Raw(data)
        .Bytes();
}

void ScriptWorld::Deliver(const std::string& message)
{
    // The copy is exactly as long as the message and lasts for this one call, so nothing may hold
    // on to the pointer afterwards.
    FencedBuffer buffer(message.size());
    memcpy(buffer.Data(), message.data(), message.size());
    m_Player.OnServerScriptAction(reinterpret_cast<const KScriptActionData*>(buffer.Data()));
}
}
