// Sprites of the game folder, drawn from a readable description and encoded with the engine's own
// frame encoder: "<name>.spr.txt" in the sources is the SPR file "<name>.spr".
//
//   # the man's body, variant 0
//   size 48 80             the sprite's box
//   centre 24 76           its reference point: the figure's feet
//   directions 8           1, 2, 4, 8, 16, 32 or 64
//   frames 2               frames a direction
//   interval 3             the header's interval
//   colour 1 6a4a2a        palette index 1..255 and its RGB; index 0 is transparent
//   ellipse 1 12 20 36 74  a filled ellipse of a colour in the box left, top, right, bottom
//   rect 2 16 4 32 22      a filled rectangle, right and bottom exclusive
//   mark 3 24 40 10 3      a dot of radius 3 on a circle of radius 10 round (24, 40) that turns
//                          with the direction, so every direction looks its own
//   bob 2                  each later frame of a direction is lifted by this many pixels
//   text 2 3 12 80 20 Chơi tiếp   a line of the game's own font (the generated ASF font of that
//                          size, 12 to 16) in colour 2 with a border of colour 3, centred on
//                          (80, 20): the words of a button or a title, to the end of the line
//   include ../man/body0.spr.txt   the lines of another description first (later colours win)
//   scale 2                everything drawn at twice the size: the replacement of twice the
//                          resolution that spr-resolution.ini names for the Direct3D renderer,
//                          each frame exactly twice the box of the same frame at scale 1
//
// Shapes may not cover the box's top-left pixel: the encoder takes its colour as transparent.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "AsfFont.h"
#include "GameDataRules.h"
#include "KBitmap.h"
#include "KBmp2Spr.h"
#include "Palette.h"
#include "SprFormat.h"
#include "Tcvn3.h"

namespace
{
const char kSuffix[] = ".spr.txt";
const int kMaxSide = 1024;
const int kMaxIncludes = 4;
// The sizes of the fonts the game folder holds (font.pak).
const int kLeastFontSize = 12, kMostFontSize = 16;

struct Shape
{
    std::string kind;   // "ellipse", "rect", "mark" or "text"
    int values[5];
    std::string text;   // TCVN3
};

struct SpriteSource
{
    int width = 0, height = 0, centreX = 0, centreY = 0;
    int directions = 1, frames = 1, interval = 1, bob = 0, scale = 1;
    std::map<int, unsigned> colours;
    std::vector<Shape> shapes;
};

bool ReadText(const std::string& path, std::string& text)
{
    std::ifstream in(path, std::ios::binary);
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return in.is_open() && !in.bad();
}

bool Parse(const std::string& text, const std::string& path, int depth, SpriteSource& sprite, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        line = line.substr(0, line.find('#'));
        std::istringstream words(line);
        std::string key;
        if (!(words >> key))
            continue;
        const std::string where = path + " line " + std::to_string(number) + ": ";
        if (key == "include")
        {
            std::string name, included;
            words >> name;
            const std::string other = path.substr(0, path.find_last_of('/') + 1) + name;
            if (depth >= kMaxIncludes || !ReadText(other, included))
                return error = where + "cannot include " + name, false;
            if (!Parse(included, other, depth + 1, sprite, error))
                return false;
            continue;
        }
        if (key == "colour")
        {
            int index = 0;
            std::string rgb;
            words >> index >> rgb;
            if (!words || index < 1 || index >= SPR_MAX_COLORS || rgb.size() != 6)
                return error = where + "a colour is an index 1..255 and six hexadecimal digits", false;
            sprite.colours[index] = static_cast<unsigned>(std::stoul(rgb, nullptr, 16));
            continue;
        }
        const std::map<std::string, int> counts = {{"size", 2},   {"centre", 2}, {"directions", 1}, {"frames", 1},
                                                   {"interval", 1}, {"bob", 1},  {"ellipse", 5},    {"rect", 5},
                                                   {"mark", 5},     {"scale", 1},    {"text", 5}};
        auto found = counts.find(key);
        if (found == counts.end())
            return error = where + "unknown word \"" + key + "\"", false;
        int values[5] = {};
        for (int i = 0; i < found->second; ++i)
            words >> values[i];
        if (!words)
            return error = where + key + " takes " + std::to_string(found->second) + " numbers", false;
        if (key == "size")
            sprite.width = values[0], sprite.height = values[1];
        else if (key == "centre")
            sprite.centreX = values[0], sprite.centreY = values[1];
        else if (key == "directions")
            sprite.directions = values[0];
        else if (key == "frames")
            sprite.frames = values[0];
        else if (key == "interval")
            sprite.interval = values[0];
        else if (key == "bob")
            sprite.bob = values[0];
        else if (key == "scale")
            sprite.scale = values[0];
        else if (key == "text")
        {
            Shape shape = {key, {values[0], values[1], values[2], values[3], values[4]}, ""};
            std::string letters;
            std::getline(words >> std::ws, letters);
            size_t badAt = 0;
            if (letters.empty() ||
                !tcvn3::FromUtf8(letters.substr(0, letters.find_last_not_of(" \t\r") + 1), shape.text, badAt))
                return error = where + "a text is a line of letters that TCVN3 has", false;
            if (values[2] < kLeastFontSize || values[2] > kMostFontSize)
                return error = where + "a text's font size is " + std::to_string(kLeastFontSize) + " to " +
                               std::to_string(kMostFontSize),
                       false;
            sprite.shapes.push_back(shape);
        }
        else
            sprite.shapes.push_back({key, {values[0], values[1], values[2], values[3], values[4]}, ""});
    }
    return true;
}

bool Check(const SpriteSource& sprite, std::string& error)
{
    if (sprite.width < 1 || sprite.width > kMaxSide || sprite.height < 1 || sprite.height > kMaxSide)
        return error = "the size is 1 to " + std::to_string(kMaxSide) + " a side", false;
    if (sprite.directions < 1 || sprite.directions > 64 || 64 % sprite.directions != 0)
        return error = "the directions divide 64", false;
    if (sprite.frames < 1 || sprite.directions * sprite.frames > SPR_MAX_FRAMES)
        return error = "1 or more frames a direction, at most " + std::to_string(SPR_MAX_FRAMES) + " in all", false;
    if (sprite.interval < 0 || sprite.interval > 0xFFFF)
        return error = "the interval is 0..65535", false;
    if (sprite.scale != 1 && sprite.scale != 2)
        return error = "the scale is 1 or 2", false;
    for (const Shape& shape : sprite.shapes)
        for (int colour : {shape.values[0], shape.kind == "text" ? shape.values[1] : shape.values[0]})
            if (!sprite.colours.count(colour))
                return error = "a shape uses colour " + std::to_string(colour) + ", which no line gives", false;
    return true;
}

// A text as the game's font draws it, at a scale: each byte's glyph of the size's alphabet, half
// the size apart, the border rings first and the bodies over them, so that no letter's ring covers
// its neighbour.
void PaintText(const Shape& shape, int lift, int scale, KBitmap& bitmap)
{
    static std::map<int, asf::Font> fonts;
    const int size = shape.values[2] * scale;
    if (!fonts.count(size))
        fonts[size] = asf::Alphabet(size);
    const asf::Font& font = fonts[size];
    const int advance = size / 2;
    const int left = shape.values[3] * scale - static_cast<int>(shape.text.size()) * advance / 2;
    const int top = shape.values[4] * scale - font.height / 2 - lift;
    for (bool body : {false, true})
        for (size_t i = 0; i < shape.text.size(); ++i)
        {
            const std::vector<std::uint8_t>& glyph = font.glyphs[static_cast<unsigned char>(shape.text[i])];
            for (int y = 0; y < font.height && !glyph.empty(); ++y)
                for (int x = 0; x < font.width; ++x)
                {
                    const int level = glyph[static_cast<size_t>(y) * font.width + x];
                    const int px = left + static_cast<int>(i) * advance + x, py = top + y;
                    if (level && (level == asf::kBody) == body && px >= 0 && py >= 0 && px < bitmap.GetWidth() &&
                        py < bitmap.GetHeight())
                        bitmap.PutPixel(px, py, static_cast<unsigned char>(body ? shape.values[0] : shape.values[1]));
                }
        }
}

// One frame at a scale: the shapes, lifted by the bob, the mark turned to the direction.
void Paint(const SpriteSource& sprite, int direction, int frame, int scale, KBitmap& bitmap)
{
    bitmap.Clear(0);
    const int lift = sprite.bob * frame * scale;
    auto put = [&bitmap](int x, int y, int colour) {
        if (x >= 0 && y >= 0 && x < bitmap.GetWidth() && y < bitmap.GetHeight())
            bitmap.PutPixel(x, y, static_cast<unsigned char>(colour));
    };
    for (const Shape& s : sprite.shapes)
    {
        if (s.kind == "text")
        {
            PaintText(s, lift, scale, bitmap);
            continue;
        }
        int v[5] = {s.values[0]};
        for (int i = 1; i < 5; ++i)
            v[i] = s.values[i] * scale;
        if (s.kind == "rect")
        {
            for (int y = v[2]; y < v[4]; ++y)
                for (int x = v[1]; x < v[3]; ++x)
                    put(x, y - lift, v[0]);
            continue;
        }
        double cx, cy, rx, ry;
        if (s.kind == "ellipse")
        {
            cx = (v[1] + v[3] - 1) / 2.0, cy = (v[2] + v[4] - 1) / 2.0;
            rx = (v[3] - v[1]) / 2.0, ry = (v[4] - v[2]) / 2.0;
        }
        else
        {
            // Direction 0 faces down the screen, a quarter turn later left; the ground is halved.
            const double angle = 2 * M_PI * direction / sprite.directions;
            cx = v[1] - v[3] * std::sin(angle), cy = v[2] + v[3] * std::cos(angle) / 2;
            rx = ry = v[4];
        }
        for (int y = static_cast<int>(cy - ry); y <= static_cast<int>(cy + ry) + 1; ++y)
            for (int x = static_cast<int>(cx - rx); x <= static_cast<int>(cx + rx) + 1; ++x)
            {
                const double dx = (x - cx) / rx, dy = (y - cy) / ry;
                if (rx > 0 && ry > 0 && dx * dx + dy * dy <= 1.0)
                    put(x, y - lift, v[0]);
            }
    }
}

// One frame record of the bitmap: cropped to its shapes, or of the given box.
bool Encode(KBitmap& bitmap, const RECT* box, std::string& record, std::string& error)
{
    if (bitmap.GetPixel(0, 0) != 0)
        return error = "a shape covers the top-left pixel, which keys the transparent colour", false;
    KBmp2Spr encoder;
    if (!encoder.Convert(&bitmap, 1))
        return error = "the engine's encoder refused a frame", false;
    if (!box)
    {
        record.assign(static_cast<const char*>(encoder.GetSprite()), encoder.GetLength());
        return true;
    }
    // A run takes at most three bytes a pixel.
    std::vector<unsigned char> out(8 + 3 * static_cast<size_t>(box->right - box->left) * (box->bottom - box->top));
    record.assign(reinterpret_cast<const char*>(out.data()), encoder.ConvertRect(*box, out.data()));
    return true;
}

void Put(std::string& bytes, const void* data, size_t size)
{
    bytes.append(static_cast<const char*>(data), size);
}

bool MakeSprite(const SourceFile& source, GameFile& out, std::string& error)
{
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - (sizeof(kSuffix) - 1)) + ".spr";
    SpriteSource sprite;
    std::string path = source.sourcePath;
    for (char& c : path)
        if (c == '\\')
            c = '/';
    if (!Parse(source.bytes, path, 0, sprite, error) || !Check(sprite, error))
        return false;
    const int colours = sprite.colours.empty() ? 1 : sprite.colours.rbegin()->first + 1;

    const int scale = sprite.scale;
    KBitmap bitmap, scaled;
    if (!bitmap.Init(sprite.width, sprite.height, colours) ||
        !scaled.Init(scale * sprite.width, scale * sprite.height, colours))
        return error = "no memory for a frame", false;
    std::vector<std::string> records;
    for (int d = 0; d < sprite.directions; ++d)
        for (int f = 0; f < sprite.frames; ++f)
        {
            Paint(sprite, d, f, 1, bitmap);
            std::string record;
            if (!Encode(bitmap, nullptr, record, error))
                return false;
            if (scale > 1)
            {
                // The frame's box at scale 1, scaled, so that the renderer can put the frames over
                // each other; what the finer drawing puts outside it is cut.
                const unsigned char* head = reinterpret_cast<const unsigned char*>(record.data());
                const int x = head[4] | head[5] << 8, y = head[6] | head[7] << 8;
                const int w = head[0] | head[1] << 8, h = head[2] | head[3] << 8;
                const RECT box = {scale * x, scale * y, scale * (x + w), scale * (y + h)};
                Paint(sprite, d, f, scale, scaled);
                if (!Encode(scaled, &box, record, error))
                    return false;
            }
            records.push_back(record);
        }

    SPRHEAD head = {};
    memcpy(head.Comment, SPR_MAGIC, sizeof(SPR_MAGIC));
    head.Width = static_cast<uint16_t>(scale * sprite.width);
    head.Height = static_cast<uint16_t>(scale * sprite.height);
    head.CenterX = static_cast<uint16_t>(scale * sprite.centreX);
    head.CenterY = static_cast<uint16_t>(scale * sprite.centreY);
    head.Frames = static_cast<uint16_t>(records.size());
    head.Colors = static_cast<uint16_t>(colours);
    head.Directions = static_cast<uint16_t>(sprite.directions);
    head.Interval = static_cast<uint16_t>(sprite.interval);
    out.bytes.clear();
    Put(out.bytes, &head, sizeof(head));
    for (int i = 0; i < colours; ++i)
    {
        const unsigned rgb = sprite.colours.count(i) ? sprite.colours[i] : 0;
        const KPAL24 entry = {static_cast<unsigned char>(rgb >> 16), static_cast<unsigned char>(rgb >> 8),
                              static_cast<unsigned char>(rgb)};
        Put(out.bytes, &entry, sizeof(entry));
    }
    uint32_t offset = 0;
    for (const std::string& record : records)
    {
        const SPROFFS entry = {offset, static_cast<uint32_t>(record.size())};
        Put(out.bytes, &entry, sizeof(entry));
        offset += entry.Length;
    }
    for (const std::string& record : records)
        out.bytes += record;
    if (!g_SprCheckFile(out.bytes.data(), static_cast<unsigned long>(out.bytes.size())))
        return error = "the sprite breaks the SPR format", false;
    return true;
}

GameDataRule s_Sprite(kSuffix, "an SPR sprite from its description", &MakeSprite);
}
