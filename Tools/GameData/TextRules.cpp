// The settings, tables and scripts of the game folder: readable UTF-8 in the repository, the game's
// 8-bit texts in the game folder.
#include "GameDataRules.h"
#include "GameText.h"

namespace
{
bool EncodeText(const SourceFile& source, GameFile& out, std::string& error)
{
    out.gamePath = source.gamePath;
    return EncodeGameText(source.bytes, out.bytes, error);
}

GameDataRule s_Ini(".ini", "an INI file", &EncodeText);
GameDataRule s_Txt(".txt", "a tab-separated table or a text", &EncodeText);
GameDataRule s_Lua(".lua", "a script", &EncodeText);
}
