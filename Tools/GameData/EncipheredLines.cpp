// Text files stored enciphered line by line with the engine's one-time pad, such as the chat
// rules: "<name>.enciphered.ini" in the sources is "<name>.ini" in the game folder, every line
// converted like any text and then enciphered on its own, lines ending in CR LF.
#include <string>

#include "EDOneTimePad.h"
#include "GameDataRules.h"
#include "GameText.h"

namespace
{
const char kSuffix[] = ".enciphered.ini";

bool EncipherLines(const SourceFile& source, GameFile& out, std::string& error)
{
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - (sizeof(kSuffix) - 1)) + ".ini";
    std::string text;
    if (!EncodeGameText(source.bytes, text, error))
        return false;
    out.bytes.clear();
    int number = 0;
    for (size_t start = 0; start < text.size();)
    {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        std::string line = text.substr(start, end - start);
        start = end + 1;
        ++number;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // The pad keeps a byte within 32..254 only; a tab or a byte 255 would not come back.
        for (unsigned char c : line)
            if (c < 32 || c == 255)
            {
                error = "line " + std::to_string(number) + ": a byte the pad cannot keep (below 32 or 255)";
                return false;
            }
        EDOneTimePad_Encipher(reinterpret_cast<unsigned char*>(&line[0]), static_cast<int>(line.size()));
        out.bytes += line + "\r\n";
    }
    return true;
}

GameDataRule s_EncipheredLines(kSuffix, "a text enciphered line by line", &EncipherLines);
}
