#pragma once

// Item property tables written by the tests: one line per row, cells joined by tabs.
#include <initializer_list>
#include <string>
#include <vector>

namespace items
{
inline std::string Line(const std::vector<std::string>& cells)
{
    std::string line;
    for (size_t i = 0; i < cells.size(); ++i)
        line += (i ? "\t" : "") + cells[i];
    return line + "\r\n";
}

inline std::string Header(int nColumns)
{
    std::vector<std::string> cells;
    for (int c = 1; c <= nColumns; ++c)
        cells.push_back("C" + std::to_string(c));
    return Line(cells);
}

struct Range
{
    int id, min, max;
};

// Columns 1..45 of an equipment row; missing base attributes are (-1, -1, -1), missing
// requirements (-1, 0).
inline std::vector<std::string> EquipCells(const std::string& name, int detail, int particular, int level,
                                           std::vector<Range> base, int price = 100)
{
    std::vector<std::string> cells = {name,  "0", std::to_string(detail), std::to_string(particular),
                                      "\\spr\\item\\" + name + ".spr", "7", "1", "3", "Intro of " + name,
                                      "1", std::to_string(price), std::to_string(level)};
    base.resize(7, Range{-1, -1, -1});
    for (const Range& r : base)
        for (int v : {r.id, r.min, r.max})
            cells.push_back(std::to_string(v));
    cells.push_back("36");
    cells.push_back(std::to_string(10 * level));
    for (int i = 1; i < 6; ++i)
    {
        cells.push_back("-1");
        cells.push_back("0");
    }
    return cells;
}

// Ten levels per particular type, as the generator finds them by position: level l of particular
// type p has base attributes 28 (l .. l + 4), 29 (10 l .. 10 l + 9) and durability 30.
inline std::string LeveledEquipTable(int detail, int particulars)
{
    std::string text = Header(45);
    for (int p = 0; p < particulars; ++p)
        for (int l = 1; l <= 10; ++l)
            text += Line(EquipCells("eq" + std::to_string(detail) + "-" + std::to_string(p) + "-" + std::to_string(l),
                                    detail, p, l, {{28, l, l + 4}, {29, 10 * l, 10 * l + 9}, {31, 30, 30}}, 100 * l));
    return text;
}

struct MagicRow
{
    int family, series, level, id, min, max;
    std::vector<int> weights;   // by detail type 0..10; missing ones 0
};

inline std::string MagicAttribTable(const std::vector<MagicRow>& rows)
{
    std::string text = Header(23);
    for (const MagicRow& r : rows)
    {
        std::vector<std::string> cells = {"attrib " + std::to_string(r.id), std::to_string(r.family),
                                          std::to_string(r.series), std::to_string(r.level), std::to_string(r.id),
                                          std::to_string(r.min), std::to_string(r.max), "0", "0", "1", "2",
                                          "text"};
        std::vector<int> weights = r.weights;
        weights.resize(11, 0);
        for (int w : weights)
            cells.push_back(std::to_string(w));
        text += Line(cells);
    }
    return text;
}

inline std::vector<int> AllWeights(int w)
{
    return std::vector<int>(11, w);
}
}
