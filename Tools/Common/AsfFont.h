#pragma once

// ASF bitmap fonts made on the build machine from a small built-in alphabet: printable ASCII
// and the Vietnamese letters of TCVN3, each a 5-pixel-wide letter with its marks, drawn in the
// body level with a one-pixel border ring around it. The game-data generator writes the game's
// fonts with it and the tests make their font files with it.
//
//   std::string file = asf::MakeFont(12);          // a 12 x 13 glyph box, TCVN3 codes
//   asf::Font font = asf::Alphabet(12);             // or its glyphs as level maps, then
//   std::string same = asf::Write(font);            // the file's bytes
#include <cstdint>
#include <string>
#include <vector>

#include "Tcvn3Text.h"

namespace asf
{
const int kBody = 7;                 // a run's level: 0 transparent, 1..6 border, 7 body
const int kBorder = 3;
const int kLetterWidth = 5;
const int kLetterRows = 11;          // marks above (rows 0..3), letters (2..8), descenders (9, 10)

// A font as level maps: glyphs[code] is width x height levels, rows from the top, or empty for
// a code without a glyph.
struct Font
{
    int width = 0;
    int height = 0;
    std::vector<std::vector<std::uint8_t>> glyphs = std::vector<std::vector<std::uint8_t>>(256);
};

// A letter: its first row in the letter grid, then its rows ('#' drawn) separated by spaces.
struct Letter
{
    char code;
    int row;
    const char* rows;
};

inline constexpr Letter kLetters[] = {
    {'!', 2, "..#.. ..#.. ..#.. ..#.. ..#.. ..... ..#.."},
    {'"', 2, ".#.#. .#.#. .#.#."},
    {'#', 2, ".#.#. .#.#. ##### .#.#. ##### .#.#. .#.#."},
    {'$', 2, "..#.. .#### #.#.. .###. ..#.# ####. ..#.."},
    {'%', 2, "##... ##..# ...#. ..#.. .#... #..## ...##"},
    {'&', 2, ".##.. #..#. #.#.. .#... #.#.# #..#. .##.#"},
    {'\'', 2, "..#.. ..#.. .#..."},
    {'(', 2, "...#. ..#.. .#... .#... .#... ..#.. ...#."},
    {')', 2, ".#... ..#.. ...#. ...#. ...#. ..#.. .#..."},
    {'*', 3, "..#.. #.#.# .###. #.#.# ..#.."},
    {'+', 3, "..#.. ..#.. ##### ..#.. ..#.."},
    {',', 7, ".##.. ..#.. .#..."},
    {'-', 5, "#####"},
    {'.', 7, ".##.. .##.."},
    {'/', 2, "....# ....# ...#. ..#.. .#... #.... #...."},
    {'0', 2, ".###. #...# #..## #.#.# ##..# #...# .###."},
    {'1', 2, "..#.. .##.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'2', 2, ".###. #...# ....# ...#. ..#.. .#... #####"},
    {'3', 2, "##### ...#. ..#.. ...#. ....# #...# .###."},
    {'4', 2, "...#. ..##. .#.#. #..#. ##### ...#. ...#."},
    {'5', 2, "##### #.... ####. ....# ....# #...# .###."},
    {'6', 2, "..##. .#... #.... ####. #...# #...# .###."},
    {'7', 2, "##### ....# ...#. ..#.. .#... .#... .#..."},
    {'8', 2, ".###. #...# #...# .###. #...# #...# .###."},
    {'9', 2, ".###. #...# #...# .#### ....# ...#. .##.."},
    {':', 3, ".##.. .##.. ..... ..... .##.. .##.."},
    {';', 3, ".##.. .##.. ..... ..... .##.. ..#.. .#..."},
    {'<', 2, "...#. ..#.. .#... #.... .#... ..#.. ...#."},
    {'=', 4, "##### ..... #####"},
    {'>', 2, ".#... ..#.. ...#. ....# ...#. ..#.. .#..."},
    {'?', 2, ".###. #...# ....# ...#. ..#.. ..... ..#.."},
    {'@', 2, ".###. #...# ....# .##.# #.#.# #.#.# .###."},
    {'A', 2, ".###. #...# #...# ##### #...# #...# #...#"},
    {'B', 2, "####. #...# #...# ####. #...# #...# ####."},
    {'C', 2, ".###. #...# #.... #.... #.... #...# .###."},
    {'D', 2, "####. #...# #...# #...# #...# #...# ####."},
    {'E', 2, "##### #.... #.... ####. #.... #.... #####"},
    {'F', 2, "##### #.... #.... ####. #.... #.... #...."},
    {'G', 2, ".###. #...# #.... #.### #...# #...# .####"},
    {'H', 2, "#...# #...# #...# ##### #...# #...# #...#"},
    {'I', 2, ".###. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'J', 2, "..### ...#. ...#. ...#. ...#. #..#. .##.."},
    {'K', 2, "#...# #..#. #.#.. ##... #.#.. #..#. #...#"},
    {'L', 2, "#.... #.... #.... #.... #.... #.... #####"},
    {'M', 2, "#...# ##.## #.#.# #.#.# #...# #...# #...#"},
    {'N', 2, "#...# #...# ##..# #.#.# #..## #...# #...#"},
    {'O', 2, ".###. #...# #...# #...# #...# #...# .###."},
    {'P', 2, "####. #...# #...# ####. #.... #.... #...."},
    {'Q', 2, ".###. #...# #...# #...# #.#.# #..#. .##.#"},
    {'R', 2, "####. #...# #...# ####. #.#.. #..#. #...#"},
    {'S', 2, ".###. #...# #.... .###. ....# #...# .###."},
    {'T', 2, "##### ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'U', 2, "#...# #...# #...# #...# #...# #...# .###."},
    {'V', 2, "#...# #...# #...# #...# #...# .#.#. ..#.."},
    {'W', 2, "#...# #...# #...# #.#.# #.#.# #.#.# .#.#."},
    {'X', 2, "#...# #...# .#.#. ..#.. .#.#. #...# #...#"},
    {'Y', 2, "#...# #...# .#.#. ..#.. ..#.. ..#.. ..#.."},
    {'Z', 2, "##### ....# ...#. ..#.. .#... #.... #####"},
    {'[', 2, ".###. .#... .#... .#... .#... .#... .###."},
    {'\\', 2, "#.... #.... .#... ..#.. ...#. ....# ....#"},
    {']', 2, ".###. ...#. ...#. ...#. ...#. ...#. .###."},
    {'^', 2, "..#.. .#.#. #...#"},
    {'_', 9, "#####"},
    {'`', 2, ".#... ..#.."},
    {'a', 4, ".###. ....# .#### #...# .####"},
    {'b', 2, "#.... #.... #.##. ##..# #...# #...# ####."},
    {'c', 4, ".###. #.... #.... #...# .###."},
    {'d', 2, "....# ....# .##.# #..## #...# #...# .####"},
    {'e', 4, ".###. #...# ##### #.... .###."},
    {'f', 2, "..##. .#..# .#... ###.. .#... .#... .#..."},
    {'g', 4, ".#### #...# #...# .#### ....# #...# .###."},
    {'h', 2, "#.... #.... #.##. ##..# #...# #...# #...#"},
    {'i', 2, "..#.. ..... .##.. ..#.. ..#.. ..#.. .###."},
    {'j', 2, "...#. ..... ..##. ...#. ...#. ...#. ...#. #..#. .##.."},
    {'k', 2, "#.... #.... #..#. #.#.. ##... #.#.. #..#."},
    {'l', 2, ".##.. ..#.. ..#.. ..#.. ..#.. ..#.. .###."},
    {'m', 4, "##.#. #.#.# #.#.# #...# #...#"},
    {'n', 4, "#.##. ##..# #...# #...# #...#"},
    {'o', 4, ".###. #...# #...# #...# .###."},
    {'p', 4, "####. #...# #...# ####. #.... #.... #...."},
    {'q', 4, ".#### #...# #...# .#### ....# ....# ....#"},
    {'r', 4, "#.##. ##..# #.... #.... #...."},
    {'s', 4, ".###. #.... .###. ....# ####."},
    {'t', 2, ".#... .#... ###.. .#... .#... .#..# ..##."},
    {'u', 4, "#...# #...# #...# #..## .##.#"},
    {'v', 4, "#...# #...# #...# .#.#. ..#.."},
    {'w', 4, "#...# #...# #.#.# #.#.# .#.#."},
    {'x', 4, "#...# .#.#. ..#.. .#.#. #...#"},
    {'y', 4, "#...# #...# #...# .#### ....# #...# .###."},
    {'z', 4, "##### ...#. ..#.. .#... #####"},
    {'{', 2, "...#. ..#.. ..#.. .#... ..#.. ..#.. ...#."},
    {'|', 2, "..#.. ..#.. ..#.. ..#.. ..#.. ..#.. ..#.."},
    {'}', 2, ".#... ..#.. ..#.. ...#. ..#.. ..#.. .#..."},
    {'~', 4, ".#... #.#.# ...#."},
};

enum Mark
{
    MARK_NONE,
    MARK_BREVE,
    MARK_CIRCUMFLEX,
    MARK_HORN,
    MARK_STROKE,
    MARK_GRAVE,
    MARK_ACUTE,
    MARK_HOOK,
    MARK_TILDE,
    MARK_DOT,
};

// A Vietnamese letter: its base letter, the mark that makes it another letter and its tone mark.
struct Accented
{
    char32_t code;
    char base;
    Mark letterMark;
    Mark tone;
};

inline constexpr Accented kAccented[] = {
    {0x00C2, 'A', MARK_CIRCUMFLEX, MARK_NONE},   // Â
    {0x00CA, 'E', MARK_CIRCUMFLEX, MARK_NONE},   // Ê
    {0x00D4, 'O', MARK_CIRCUMFLEX, MARK_NONE},   // Ô
    {0x00E0, 'a', MARK_NONE, MARK_GRAVE},   // à
    {0x00E1, 'a', MARK_NONE, MARK_ACUTE},   // á
    {0x00E2, 'a', MARK_CIRCUMFLEX, MARK_NONE},   // â
    {0x00E3, 'a', MARK_NONE, MARK_TILDE},   // ã
    {0x00E8, 'e', MARK_NONE, MARK_GRAVE},   // è
    {0x00E9, 'e', MARK_NONE, MARK_ACUTE},   // é
    {0x00EA, 'e', MARK_CIRCUMFLEX, MARK_NONE},   // ê
    {0x00EC, 'i', MARK_NONE, MARK_GRAVE},   // ì
    {0x00ED, 'i', MARK_NONE, MARK_ACUTE},   // í
    {0x00F2, 'o', MARK_NONE, MARK_GRAVE},   // ò
    {0x00F3, 'o', MARK_NONE, MARK_ACUTE},   // ó
    {0x00F4, 'o', MARK_CIRCUMFLEX, MARK_NONE},   // ô
    {0x00F5, 'o', MARK_NONE, MARK_TILDE},   // õ
    {0x00F9, 'u', MARK_NONE, MARK_GRAVE},   // ù
    {0x00FA, 'u', MARK_NONE, MARK_ACUTE},   // ú
    {0x00FD, 'y', MARK_NONE, MARK_ACUTE},   // ý
    {0x0102, 'A', MARK_BREVE, MARK_NONE},   // Ă
    {0x0103, 'a', MARK_BREVE, MARK_NONE},   // ă
    {0x0110, 'D', MARK_STROKE, MARK_NONE},   // Đ
    {0x0111, 'd', MARK_STROKE, MARK_NONE},   // đ
    {0x0129, 'i', MARK_NONE, MARK_TILDE},   // ĩ
    {0x0169, 'u', MARK_NONE, MARK_TILDE},   // ũ
    {0x01A0, 'O', MARK_HORN, MARK_NONE},   // Ơ
    {0x01A1, 'o', MARK_HORN, MARK_NONE},   // ơ
    {0x01AF, 'U', MARK_HORN, MARK_NONE},   // Ư
    {0x01B0, 'u', MARK_HORN, MARK_NONE},   // ư
    {0x1EA1, 'a', MARK_NONE, MARK_DOT},   // ạ
    {0x1EA3, 'a', MARK_NONE, MARK_HOOK},   // ả
    {0x1EA5, 'a', MARK_CIRCUMFLEX, MARK_ACUTE},   // ấ
    {0x1EA7, 'a', MARK_CIRCUMFLEX, MARK_GRAVE},   // ầ
    {0x1EA9, 'a', MARK_CIRCUMFLEX, MARK_HOOK},   // ẩ
    {0x1EAB, 'a', MARK_CIRCUMFLEX, MARK_TILDE},   // ẫ
    {0x1EAD, 'a', MARK_CIRCUMFLEX, MARK_DOT},   // ậ
    {0x1EAF, 'a', MARK_BREVE, MARK_ACUTE},   // ắ
    {0x1EB1, 'a', MARK_BREVE, MARK_GRAVE},   // ằ
    {0x1EB3, 'a', MARK_BREVE, MARK_HOOK},   // ẳ
    {0x1EB5, 'a', MARK_BREVE, MARK_TILDE},   // ẵ
    {0x1EB7, 'a', MARK_BREVE, MARK_DOT},   // ặ
    {0x1EB9, 'e', MARK_NONE, MARK_DOT},   // ẹ
    {0x1EBB, 'e', MARK_NONE, MARK_HOOK},   // ẻ
    {0x1EBD, 'e', MARK_NONE, MARK_TILDE},   // ẽ
    {0x1EBF, 'e', MARK_CIRCUMFLEX, MARK_ACUTE},   // ế
    {0x1EC1, 'e', MARK_CIRCUMFLEX, MARK_GRAVE},   // ề
    {0x1EC3, 'e', MARK_CIRCUMFLEX, MARK_HOOK},   // ể
    {0x1EC5, 'e', MARK_CIRCUMFLEX, MARK_TILDE},   // ễ
    {0x1EC7, 'e', MARK_CIRCUMFLEX, MARK_DOT},   // ệ
    {0x1EC9, 'i', MARK_NONE, MARK_HOOK},   // ỉ
    {0x1ECB, 'i', MARK_NONE, MARK_DOT},   // ị
    {0x1ECD, 'o', MARK_NONE, MARK_DOT},   // ọ
    {0x1ECF, 'o', MARK_NONE, MARK_HOOK},   // ỏ
    {0x1ED1, 'o', MARK_CIRCUMFLEX, MARK_ACUTE},   // ố
    {0x1ED3, 'o', MARK_CIRCUMFLEX, MARK_GRAVE},   // ồ
    {0x1ED5, 'o', MARK_CIRCUMFLEX, MARK_HOOK},   // ổ
    {0x1ED7, 'o', MARK_CIRCUMFLEX, MARK_TILDE},   // ỗ
    {0x1ED9, 'o', MARK_CIRCUMFLEX, MARK_DOT},   // ộ
    {0x1EDB, 'o', MARK_HORN, MARK_ACUTE},   // ớ
    {0x1EDD, 'o', MARK_HORN, MARK_GRAVE},   // ờ
    {0x1EDF, 'o', MARK_HORN, MARK_HOOK},   // ở
    {0x1EE1, 'o', MARK_HORN, MARK_TILDE},   // ỡ
    {0x1EE3, 'o', MARK_HORN, MARK_DOT},   // ợ
    {0x1EE5, 'u', MARK_NONE, MARK_DOT},   // ụ
    {0x1EE7, 'u', MARK_NONE, MARK_HOOK},   // ủ
    {0x1EE9, 'u', MARK_HORN, MARK_ACUTE},   // ứ
    {0x1EEB, 'u', MARK_HORN, MARK_GRAVE},   // ừ
    {0x1EED, 'u', MARK_HORN, MARK_HOOK},   // ử
    {0x1EEF, 'u', MARK_HORN, MARK_TILDE},   // ữ
    {0x1EF1, 'u', MARK_HORN, MARK_DOT},   // ự
    {0x1EF3, 'y', MARK_NONE, MARK_GRAVE},   // ỳ
    {0x1EF5, 'y', MARK_NONE, MARK_DOT},   // ỵ
    {0x1EF7, 'y', MARK_NONE, MARK_HOOK},   // ỷ
    {0x1EF9, 'y', MARK_NONE, MARK_TILDE},   // ỹ
};

// The marks as two rows above a letter (one row below it for the dot).
inline const char* MarkRows(Mark mark)
{
    switch (mark)
    {
    case MARK_BREVE:      return "#...# .###.";
    case MARK_CIRCUMFLEX: return "..#.. .#.#.";
    case MARK_GRAVE:      return ".#... ..#..";
    case MARK_ACUTE:      return "...#. ..#..";
    case MARK_HOOK:       return ".##.. ..#..";
    case MARK_TILDE:      return ".##.# #.##.";
    case MARK_DOT:        return "..#..";
    default:              return "";
    }
}

inline constexpr const char* kDotlessI = "..... ..... .##.. ..#.. ..#.. ..#.. .###.";

// The letter grid: kLetterRows rows of 6 columns (a horn reaches into the sixth).
typedef std::vector<std::string> Grid;

inline void Stamp(Grid& grid, int row, int column, const char* rows)
{
    for (const char* p = rows; *p; ++row)
    {
        for (int x = 0; *p && *p != ' '; ++p, ++x)
            if (*p == '#' && row >= 0 && row < kLetterRows)
                grid[row][column + x] = '#';
        if (*p == ' ')
            ++p;
    }
}

inline const Letter* FindLetter(char code)
{
    for (const Letter& letter : kLetters)
        if (letter.code == code)
            return &letter;
    return nullptr;
}

// The grid of an ASCII letter or a TCVN3 byte; false when the alphabet has no glyph for it.
inline bool LetterGrid(unsigned char code, Grid& grid)
{
    grid.assign(kLetterRows, std::string(kLetterWidth + 1, '.'));
    if (code < 0x80)
    {
        const Letter* letter = FindLetter(static_cast<char>(code));
        if (!letter)
            return false;
        Stamp(grid, letter->row, 0, letter->rows);
        return true;
    }
    for (const Accented& accented : kAccented)
    {
        if (tcvn3::ByteOf(accented.code) != code)
            continue;
        const bool capital = accented.base >= 'A' && accented.base <= 'Z';
        const Letter* letter = FindLetter(accented.base);
        // A tone above takes the place of the dot of i.
        const bool dotless = accented.base == 'i' && accented.tone != MARK_NONE && accented.tone != MARK_DOT;
        Stamp(grid, letter->row, 0, dotless ? kDotlessI : letter->rows);
        switch (accented.letterMark)
        {
        case MARK_BREVE:
        case MARK_CIRCUMFLEX:
            Stamp(grid, capital ? 0 : 2, 0, MarkRows(accented.letterMark));
            break;
        case MARK_HORN:
            Stamp(grid, capital ? 1 : 3, 4, ".# #.");
            break;
        case MARK_STROKE:
            Stamp(grid, capital ? 5 : 3, capital ? 0 : 2, capital ? "###" : "####");
            break;
        default:
            break;
        }
        if (accented.tone == MARK_DOT)
            Stamp(grid, 10, 0, MarkRows(MARK_DOT));
        else if (accented.tone != MARK_NONE)
            Stamp(grid, accented.letterMark == MARK_BREVE || accented.letterMark == MARK_CIRCUMFLEX ? 0 : 2, 0,
                  MarkRows(accented.tone));
        return true;
    }
    return false;
}

// The alphabet in a glyph box of size x (size + 1) pixels: each letter grid pixel becomes a
// square of size / 12 pixels (at least 1), one pixel in from the box's left, the grid centred
// in the box's height, and every pixel next to the letter becomes border.
inline Font Alphabet(int size)
{
    Font font;
    font.width = size;
    font.height = size + 1;
    const int scale = size >= 24 ? size / 12 : 1;
    const int top = (font.height - kLetterRows * scale) / 2;
    Grid grid;
    for (int code = 0; code < 256; ++code)
    {
        if (!LetterGrid(static_cast<unsigned char>(code), grid))
            continue;
        std::vector<std::uint8_t> levels(static_cast<size_t>(font.width) * font.height, 0);
        auto at = [&](int x, int y) -> std::uint8_t& { return levels[static_cast<size_t>(y) * font.width + x]; };
        for (int row = 0; row < kLetterRows; ++row)
            for (int column = 0; column <= kLetterWidth; ++column)
                for (int dy = 0; grid[row][column] == '#' && dy < scale; ++dy)
                    for (int dx = 0; dx < scale; ++dx)
                    {
                        const int x = 1 + column * scale + dx;
                        const int y = top + row * scale + dy;
                        if (x < font.width && y >= 0 && y < font.height)
                            at(x, y) = kBody;
                    }
        for (int y = 0; y < font.height; ++y)
            for (int x = 0; x < font.width; ++x)
                for (int n = 0; at(x, y) == 0 && n < 9; ++n)
                {
                    const int nx = x + n % 3 - 1;
                    const int ny = y + n / 3 - 1;
                    if (nx >= 0 && ny >= 0 && nx < font.width && ny < font.height && at(nx, ny) == kBody)
                        at(x, y) = kBorder;
                }
        font.glyphs[code] = std::move(levels);
    }
    return font;
}

// A glyph's runs: a byte per run of up to 31 pixels of one level, (level << 5) | length.
inline std::string EncodeGlyph(const std::vector<std::uint8_t>& levels)
{
    std::string runs;
    for (size_t i = 0; i < levels.size();)
    {
        size_t length = 1;
        while (i + length < levels.size() && levels[i + length] == levels[i] && length < 31)
            ++length;
        runs += static_cast<char>(levels[i] << 5 | length);
        i += length;
    }
    return runs;
}

inline void Put32(std::string& out, std::uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out += static_cast<char>(value >> (8 * i) & 0xFF);
}

// The ASF file of a font: header, offset table for codes 0..255, glyph data. The data block
// starts with one unused byte, so that no glyph has the offset 0 that means "none".
inline std::string Write(const Font& font)
{
    std::string data(1, '\0');
    std::vector<std::uint32_t> offsets(font.glyphs.size(), 0);
    for (size_t code = 0; code < font.glyphs.size(); ++code)
    {
        if (font.glyphs[code].empty())
            continue;
        offsets[code] = static_cast<std::uint32_t>(data.size());
        data += EncodeGlyph(font.glyphs[code]);
    }
    std::string file = "ASF";
    file += '\0';
    Put32(file, static_cast<std::uint32_t>(data.size()));
    Put32(file, static_cast<std::uint32_t>(offsets.size()));
    file += static_cast<char>(font.width & 0xFF);
    file += static_cast<char>(font.width >> 8);
    file += static_cast<char>(font.height & 0xFF);
    file += static_cast<char>(font.height >> 8);
    for (std::uint32_t offset : offsets)
        Put32(file, offset);
    return file + data;
}

inline std::string MakeFont(int size)
{
    return Write(Alphabet(size));
}
}
