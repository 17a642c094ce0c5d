// The game's fonts from one readable line each: "<name>.asf.txt" holding "Size=<pixels>" becomes
// the ASF font "<name>.asf" of the built-in alphabet in a box of that size (Tools/Common/AsfFont.h).
#include <cstdlib>
#include <sstream>

#include "AsfFont.h"
#include "GameDataRules.h"

namespace
{
const int kLeastSize = 8;
const int kMostSize = 64;

bool MakeAsfFont(const SourceFile& source, GameFile& out, std::string& error)
{
    int size = 0;
    std::istringstream lines(source.bytes);
    for (std::string line; std::getline(lines, line);)
    {
        if (line.compare(0, 5, "Size=") == 0)
            size = std::atoi(line.c_str() + 5);
    }
    if (size < kLeastSize || size > kMostSize)
        return (error = "a font needs a line Size=<pixels> of 8 to 64"), false;
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - std::string(".txt").size());
    out.bytes = asf::MakeFont(size);
    return true;
}

GameDataRule s_Font(".asf.txt", "a font of the built-in alphabet", &MakeAsfFont);
}
