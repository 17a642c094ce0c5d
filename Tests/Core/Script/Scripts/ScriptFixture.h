#pragma once

// A loose game folder with scripts of the test's own, the client's player standing in the world as
// NPC 5, and the recording callback, link and music player in place. Every record the script
// functions build is kept (and carried out as the player would).
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "Start/CoreGlobals.h"
#include "FakeNetClient.h"
#include "FileNameId.h"
#include "KLuaScript.h"
#include "Npc/KNpc.h"
#include "Player/KPlayer.h"
#include "LooseGameFolder.h"
#include "RecordingClientCallback.h"
#include "RecordingMusic.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptFunctions.h"
#include "Script/ScriptRecords.h"

namespace tq
{
class ScriptWorld : public LooseGameFolder
{
protected:
    static const int kPlayerNpc = 5;
    static constexpr const char* kTestScript = "\\script\\test.lua";

    void SetUp() override;
    void TearDown() override;

    // Writes the scripts under their game paths and loads the whole script folder.
    void LoadScripts(const std::map<std::string, std::string>& scripts);
    // Runs body as the function main(n) of "\script\test.lua" for the player; its result.
    int Run(const std::string& body);
    // A global of a loaded script as text ("nil" when it has none).
    std::string Global(const std::string& path, const char* name);
    static std::uint32_t Id(const std::string& path) { return g_FileName2Id(path.c_str()); }

    // The records the script functions built, in order.
    static std::vector<KScriptActionData>& Actions();
    // The notifications of one id.
    std::vector<RecordedCall> Notes(unsigned id) const { return m_Callback.Notices(id); }
    void Answer(int number, int recordKind, int from);
    // Hands a server message 116 to the player as the dispatcher does, in a buffer that ends where
    // the message ends.
    void Deliver(const std::string& message);

    KPlayer& m_Player = Player[CLIENT_PLAYER_INDEX];
    RecordingClientCallback m_Callback;
    FakeNetClient m_Link;
    RecordingMusic m_Music;
};

// The data of a record as bytes.
std::string DataOf(const KScriptActionData& action);
// A server message 116 around the given fields and data.
std::string ScriptMessage(int call, int type, int count, int textId, int remote, int variant, int param, int param2,
                          const std::string& data);
}
