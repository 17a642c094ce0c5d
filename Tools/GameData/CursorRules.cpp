// Mouse cursors and icons of the game folder, drawn as text: "<name>.cur.txt" in the sources is the
// two-colour 32 x 32 cursor file "<name>.cur", "<name>.ico.txt" the icon file "<name>.ico" (its
// hot spot line, if any, is of no use). Their lines, "# " starting a comment:
//
//   hotspot 3 1     the point of the cursor (default 0 0)
//   ##..            rows of the picture from the top, at most 32 of at most 32 pixels: "#" black,
//   #o#.            "o" white, "." clear; what the rows leave out is clear
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "CursorBytes.h"
#include "GameDataRules.h"

namespace
{
const char kSuffix[] = ".cur.txt";
const char kIconSuffix[] = ".ico.txt";
const int kSide = tq::CURSOR_SIDE;
const int kRowBytes = kSide / 8;

// The colour mask (1 white) and the clear mask (1 clear) of the rows, top row first.
bool ReadPicture(const std::string& text, int& hotX, int& hotY, std::vector<uint8_t>& colour, std::vector<uint8_t>& clear,
                 std::string& error)
{
    colour.assign(kSide * kRowBytes, 0);
    clear.assign(kSide * kRowBytes, 0xFF);
    std::istringstream lines(text);
    std::string line;
    int row = 0;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string word;
        if (!(in >> word))
            continue;
        std::string more;
        if (word[0] == '#' && std::istringstream(line) >> more >> more)
            continue;
        if (word == "hotspot")
        {
            if (!(in >> hotX >> hotY) || hotX < 0 || hotX >= kSide || hotY < 0 || hotY >= kSide)
                return LineFault(error, number, "the hot spot lies in the 32 x 32 picture");
            continue;
        }
        if (word.find_first_not_of("#o.") != std::string::npos || word.size() > static_cast<size_t>(kSide) ||
            row == kSide)
            return LineFault(error, number, "a row is at most 32 of '#', 'o' and '.', and there are at most 32 rows");
        for (size_t x = 0; x < word.size(); ++x)
        {
            const uint8_t bit = static_cast<uint8_t>(0x80 >> (x % 8));
            const size_t at = row * kRowBytes + x / 8;
            if (word[x] != '.')
                clear[at] &= static_cast<uint8_t>(~bit);
            if (word[x] == 'o')
                colour[at] |= bit;
        }
        ++row;
    }
    return true;
}

bool MakeCursor(const SourceFile& source, GameFile& out, std::string& error)
{
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - (sizeof(kSuffix) - 1)) + ".cur";
    int hotX = 0, hotY = 0;
    std::vector<uint8_t> colour, clear;
    if (!ReadPicture(source.bytes, hotX, hotY, colour, clear, error))
        return false;
    out.bytes = tq::CursorBytes(hotX, hotY, colour.data(), clear.data());
    return true;
}

bool MakeIcon(const SourceFile& source, GameFile& out, std::string& error)
{
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - (sizeof(kIconSuffix) - 1)) + ".ico";
    int hotX = 0, hotY = 0;
    std::vector<uint8_t> colour, clear;
    if (!ReadPicture(source.bytes, hotX, hotY, colour, clear, error))
        return false;
    out.bytes = tq::IconBytes(colour.data(), clear.data());
    return true;
}

GameDataRule s_Cursor(kSuffix, "a mouse cursor drawn as text", &MakeCursor);
GameDataRule s_Icon(kIconSuffix, "an icon drawn as text", &MakeIcon);
}
