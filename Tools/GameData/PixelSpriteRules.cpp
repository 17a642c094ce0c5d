// Small sprites of the game folder (icons, emoticons) drawn pixel by pixel as text:
// "<name>.pixels.spr.txt" in the sources is the SPR sprite "<name>.spr". Its lines, "#" starting a
// comment (so "#" is no palette key):
//
//   size 12 12            the sprite's box
//   centre 6 6            its reference point (default 0 0)
//   interval 100          milliseconds per frame (default 1)
//   directions 1          (default 1)
//   colour Y 255 220 0    a palette key and its red, green, blue, with an optional alpha (255)
//   frame 2 1             a frame at this place in the box; its rows of keys follow, "." clear
//
// Every row of a frame is as long as the first; a frame lies inside the box.
#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameDataRules.h"
#include "LittleEndian.h"
#include "PixelSprite.h"

namespace
{
const char kSuffix[] = ".pixels.spr.txt";
// A frame stores each palette index in one byte, so 255 is the last index that fits.
const size_t kMaxColours = 256;

// line is where the "frame" line stands. The rows are checked only after the whole text is read,
// so EncodeFrame needs it to point its errors back into the source.
struct Frame
{
    int x, y, line;
    std::vector<std::string> rows;
};

// A width still at -1 tells Read that no size line came. colours and keys grow together, so each
// index in keys is a place in colours.
struct Sprite
{
    int width = -1, height = -1, centreX = 0, centreY = 0, interval = 1, directions = 1;
    std::vector<uint32_t> colours;              // 0xRRGGBB in palette order
    std::map<char, std::pair<int, int>> keys;   // palette index, alpha
    std::vector<Frame> frames;
};

bool InRange(int value, int low, int high)
{
    return value >= low && value <= high;
}

// One header or colour line; false with the error.
bool ReadSetting(const std::string& word, std::istringstream& in, int number, Sprite& sprite, std::string& error)
{
    if (word == "size" || word == "centre")
    {
        int a = -1, b = -1;
        // A box needs at least one pixel a side, while a centre may be 0; 65535 is the most a
        // 16-bit header field holds.
        if (!(in >> a >> b) || !InRange(a, word == "size" ? 1 : 0, 65535) || !InRange(b, word == "size" ? 1 : 0, 65535))
            return LineFault(error, number, word + " needs two numbers of 16 bits");
        (word == "size" ? sprite.width : sprite.centreX) = a;
        (word == "size" ? sprite.height : sprite.centreY) = b;
        return true;
    }
    if (word == "interval" || word == "directions")
    {
        int value = -1;
        if (!(in >> value) || !InRange(value, 0, 65535))
            return LineFault(error, number, word + " needs a number of 16 bits");
        (word == "interval" ? sprite.interval : sprite.directions) = value;
        return true;
    }
    if (word == "colour")
    {
        std::string key;
        int r = -1, g = -1, b = -1, alpha = 255;
        const bool bRead = static_cast<bool>(in >> key >> r >> g >> b);
        int given = 0;
        if (bRead && in >> given)
            alpha = given;
        // Alpha 0 is refused because EncodeFrame takes it as clear and writes no palette indices
        // for such a run, so the colour would be lost.
        if (!bRead || key.size() != 1 || key == "." || key == "#" || !InRange(r, 0, 255) || !InRange(g, 0, 255) ||
            !InRange(b, 0, 255) || !InRange(alpha, 1, 255))
            return LineFault(error, number,
                        "a colour is one key other than '.' and '#', red, green, blue 0..255 and an alpha 1..255");
        if (sprite.keys.count(key[0]) || sprite.colours.size() == kMaxColours)
            return LineFault(error, number, "a key given twice, or more than 256 colours");
        // The index is the palette's size before the push below, so the order of the two
        // statements matters: the first colour gets 0, the next 1.
        sprite.keys[key[0]] = {static_cast<int>(sprite.colours.size()), alpha};
        sprite.colours.push_back(static_cast<uint32_t>(r << 16 | g << 8 | b));
        return true;
    }
    return LineFault(error, number, "unknown line '" + word + "'");
}

// Settings and colours go to ReadSetting; single words after the first "frame" line become rows of
// the newest frame. Keys are not looked up here, so a colour line may stand below the frames that
// use it.
bool Read(const std::string& text, Sprite& sprite, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#')
            continue;
        std::string more;
        // A second word tells a setting from a row. The line is read again through its own stream,
        // so that in still stands just after the first word for the numbers that follow.
        const bool bOneWord = !(std::istringstream(line) >> more >> more);
        if (!sprite.frames.empty() && bOneWord && word != "frame")
        {
            sprite.frames.back().rows.push_back(word);
            continue;
        }
        if (word == "frame")
        {
            Frame frame = {0, 0, number, {}};
            if (!(in >> frame.x >> frame.y) || frame.x < 0 || frame.y < 0)
                return LineFault(error, number, "a frame needs its place in the box");
            sprite.frames.push_back(frame);
        }
        else if (!ReadSetting(word, in, number, sprite, error))
            return false;
    }
    if (sprite.width < 0 || sprite.frames.empty())
        return LineFault(error, 1, "a sprite needs its size and at least one frame");
    return true;
}

// The frame's runs: (count, alpha) pairs, the palette indices after every run that is not clear;
// runs go on across row ends.
bool EncodeFrame(const Sprite& sprite, const Frame& frame, std::string& out, std::string& error)
{
    // The first row sets the width. Read has refused negative places, which would become huge in
    // the unsigned sums below. In a box 12 wide, a frame at x 2 may be 10 wide but not 11.
    const size_t width = frame.rows.empty() ? 0 : frame.rows[0].size();
    if (width == 0 || frame.x + width > static_cast<size_t>(sprite.width) ||
        frame.y + frame.rows.size() > static_cast<size_t>(sprite.height))
        return LineFault(error, frame.line, "the frame is empty or passes the sprite's box");
    std::vector<std::pair<int, int>> pixels;   // alpha, index
    for (const std::string& row : frame.rows)
    {
        if (row.size() != width)
            return LineFault(error, frame.line, "the frame's rows differ in length");
        for (char key : row)
        {
            const auto found = sprite.keys.find(key);
            if (key != '.' && found == sprite.keys.end())
                return LineFault(error, frame.line, std::string("the key '") + key + "' is no colour");
            // For '.' found may be the map's end, so it is not read there. keys holds index then
            // alpha, pixels alpha then index, hence the swap.
            pixels.push_back(key == '.' ? std::make_pair(0, 0) : std::make_pair(found->second.second, found->second.first));
        }
    }
    tq::PutLe16(out, static_cast<unsigned>(width));
    tq::PutLe16(out, static_cast<unsigned>(frame.rows.size()));
    tq::PutLe16(out, static_cast<unsigned>(frame.x));
    tq::PutLe16(out, static_cast<unsigned>(frame.y));
    // A run is a stretch of equal alpha, not of equal colour, and stops at 255 because its count
    // is one byte. Two clear pixels, then three of alpha 255 with indices 1, 1, 2, become 2 0 3
    // 255 1 1 2; 300 clear pixels become 255 0 45 0.
    for (size_t at = 0; at < pixels.size();)
    {
        size_t end = at;
        while (end < pixels.size() && end - at < 255 && pixels[end].first == pixels[at].first)
            ++end;
        out += static_cast<char>(end - at);
        out += static_cast<char>(pixels[at].first);
        if (pixels[at].first != 0)
            for (size_t n = at; n < end; ++n)
                out += static_cast<char>(pixels[n].second);
        at = end;
    }
    return true;
}

bool MakeSprite(const SourceFile& source, GameFile& out, std::string& error)
{
    // sizeof counts the closing zero, hence the - 1. The path must end in kSuffix:
    // "a.pixels.spr.txt" becomes "a.spr".
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - (sizeof(kSuffix) - 1)) + ".spr";
    return PixelSpriteBytes(source.bytes, out.bytes, error);
}

GameDataRule s_PixelSprite(kSuffix, "a sprite drawn pixel by pixel", &MakeSprite);
}

// Every frame is encoded before the first byte is written, because the table ahead of the frame
// data needs their sizes; a fault in the text therefore leaves bytes as it was. The order is
// header, palette, table, frames.
bool PixelSpriteBytes(const std::string& text, std::string& bytes, std::string& error)
{
    Sprite sprite;
    if (!Read(text, sprite, error))
        return false;
    std::vector<std::string> frames;
    for (const Frame& frame : sprite.frames)
    {
        frames.emplace_back();
        if (!EncodeFrame(sprite, frame, frames.back(), error))
            return false;
    }
    // The length 4 takes in the literal's closing zero, which is part of the mark.
    bytes.assign("SPR", 4);
    for (int value : {sprite.width, sprite.height, sprite.centreX, sprite.centreY, static_cast<int>(frames.size()),
                      static_cast<int>(sprite.colours.size()), sprite.directions, sprite.interval})
        tq::PutLe16(bytes, static_cast<unsigned>(value));
    bytes.append(12, '\0');
    for (uint32_t rgb : sprite.colours)
        for (int shift : {16, 8, 0})
            bytes += static_cast<char>(rgb >> shift & 0xFF);
    // Offsets count from the start of the frame data, not of the file: frames of 50 and 30 bytes
    // get the entries 0, 50 and 50, 30.
    uint32_t offset = 0;
    for (const std::string& frame : frames)
    {
        tq::PutLe32(bytes, offset);
        tq::PutLe32(bytes, static_cast<uint32_t>(frame.size()));
        offset += static_cast<uint32_t>(frame.size());
    }
    for (const std::string& frame : frames)
        bytes += frame;
    return true;
}
