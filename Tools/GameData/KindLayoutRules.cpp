// Windows that load one layout for each kind the server names (the crafting window's
// "UiCrafting-%d.ini"): one readable source "<name>.kinds.ini" becomes "<name>-1.ini" to
// "<name>-N.ini". Its first line "; kinds N" gives N; every "{kind}" in the rest is the kind's number.
#include <string>

#include "GameDataRules.h"
#include "GameText.h"

namespace
{
const char kSuffix[] = ".kinds.ini";
const char kCountLine[] = "; kinds ";
const int kMostKinds = 99;

bool MakeKindLayouts(const SourceFile& source, std::vector<GameFile>& out, std::string& error)
{
    const std::string& text = source.bytes;
    const size_t nLineEnd = text.find('\n');
    if (text.compare(0, sizeof kCountLine - 1, kCountLine) != 0 || nLineEnd == std::string::npos)
        return LineFault(error, 1, "wants \"; kinds N\"");
    const std::string count = text.substr(sizeof kCountLine - 1, nLineEnd - (sizeof kCountLine - 1));
    int nKinds = 0;
    for (char c : count)
    {
        if (c == '\r')
            break;
        if (c < '0' || c > '9' || nKinds > kMostKinds)
            return LineFault(error, 1, "the count of kinds is not a number from 1 to 99");
        nKinds = nKinds * 10 + (c - '0');
    }
    if (nKinds < 1 || nKinds > kMostKinds)
        return LineFault(error, 1, "the count of kinds is not a number from 1 to 99");
    const std::string stem = source.gamePath.substr(0, source.gamePath.size() - (sizeof kSuffix - 1));
    for (int nKind = 1; nKind <= nKinds; ++nKind)
    {
        std::string layout = text;
        const std::string number = std::to_string(nKind);
        for (size_t at = layout.find("{kind}"); at != std::string::npos; at = layout.find("{kind}", at + number.size()))
            layout.replace(at, 6, number);
        GameFile file;
        file.gamePath = stem + "-" + number + ".ini";
        if (!EncodeGameText(layout, file.bytes, error))
            return false;
        out.push_back(file);
    }
    return true;
}

GameDataRule s_KindLayouts(kSuffix, "one layout for each kind a window is opened with", &MakeKindLayouts);
}
