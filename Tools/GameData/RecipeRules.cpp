// The life skills' crafting recipes, written by their patterns: "<name>.recipes.txt" in the sources
// is the tab file "<name>.txt" with a header row and one row per recipe index and level: the index,
// the level and the record's 22 ints (five materials of genre, detail type and count; cost,
// experience, product base; the single product's genre, detail type, count and level). A line is
// one recipe index, "# " starting a comment:
//
//   index 0 levels 9 base 750 exp 10 cost 20,60,170,440,800,1400,2440,4000,5400
//   m 4,251,1,4         materials in slot order: genre, detail type at level 1, its rise a level,
//   m 4,270,1,2,2-9     count ("r" 1,1,2,2,3,3,4,4,5 over the levels, "n" the level + 1), and the
//                       levels that use it (all of them when left out)
//   p 6,3924,0,1,100,1  the single product: genre, detail type at level 1 and its rise, count,
//                       level at level 1 and its rise
//
// "base" B gives the product base B + level (equipment), 0 or leaving it out none; "exp" times the
// cost is the experience. The words of a line go on the lines below it until the next "index".
#include <sstream>
#include <string>
#include <vector>

#include "GameDataRules.h"

namespace
{
const char kSuffix[] = ".recipes.txt";
const int kLevels = 9;
const int kMaterials = 5;
const char* const kColumns[] = {"Index", "Level", "Genre1", "Detail1", "Count1", "Genre2", "Detail2", "Count2",
                                "Genre3", "Detail3", "Count3", "Genre4", "Detail4", "Count4", "Genre5", "Detail5",
                                "Count5", "Cost", "Experience", "Base", "ProductGenre", "ProductDetail",
                                "ProductCount", "ProductLevel"};

struct Material
{
    int genre = 0, detail = 0, rise = 0;
    char count = 0;   // 'r', 'n' or 0 for the fixed number
    int number = 0;
    int first = 1, last = kLevels;
};

struct Recipe
{
    int index = -1, levels = 0, base = 0, exp = 0;
    std::vector<int> costs;
    std::vector<Material> materials;
    bool single = false;
    int product[6] = {};   // genre, detail, rise, count (-1: "n"), level, level's rise
};

bool Numbers(const std::string& text, std::vector<std::string>& out)
{
    out.clear();
    std::istringstream in(text);
    std::string part;
    while (std::getline(in, part, ','))
        out.push_back(part);
    return !out.empty();
}

bool Int(const std::string& text, int& out)
{
    if (text.empty() || text.find_first_not_of("-0123456789") != std::string::npos)
        return false;
    out = std::stoi(text);
    return true;
}

int CountAt(const Material& m, int level)
{
    if (m.count == 'r')
        return (level + 1) / 2;
    if (m.count == 'n')
        return level + 1;
    return m.number;
}

bool ReadMaterial(const std::string& text, Material& m)
{
    std::vector<std::string> parts;
    if (!Numbers(text, parts) || parts.size() < 4 || parts.size() > 5 || !Int(parts[0], m.genre) ||
        !Int(parts[1], m.detail) || !Int(parts[2], m.rise))
        return false;
    if (parts[3] == "r" || parts[3] == "n")
        m.count = parts[3][0];
    else if (!Int(parts[3], m.number))
        return false;
    if (parts.size() == 5)
    {
        const size_t dash = parts[4].find('-');
        if (dash == std::string::npos || !Int(parts[4].substr(0, dash), m.first) || !Int(parts[4].substr(dash + 1), m.last))
            return false;
    }
    return m.first >= 1 && m.first <= m.last && m.last <= kLevels;
}

bool ReadProduct(const std::string& text, Recipe& r)
{
    std::vector<std::string> parts;
    if (!Numbers(text, parts) || parts.size() != 6)
        return false;
    for (int i = 0; i < 6; ++i)
        if (i == 3 && parts[3] == "n")
            r.product[3] = -1;
        else if (!Int(parts[size_t(i)], r.product[i]))
            return false;
    r.single = true;
    return true;
}

void WriteRows(const Recipe& r, std::string& out)
{
    for (int level = 1; level <= r.levels; ++level)
    {
        std::vector<int> row = {r.index, level};
        int used = 0;
        for (const Material& m : r.materials)
            if (level >= m.first && level <= m.last && used < kMaterials)
            {
                row.insert(row.end(), {m.genre, m.detail + m.rise * (level - 1), CountAt(m, level)});
                ++used;
            }
        for (; used < kMaterials; ++used)
            row.insert(row.end(), {0, 0, 0});
        const int cost = r.costs[size_t(level - 1)];
        row.insert(row.end(), {cost, cost * r.exp, r.base ? r.base + level : 0});
        if (r.single)
            row.insert(row.end(), {r.product[0], r.product[1] + r.product[2] * (level - 1),
                                   r.product[3] < 0 ? level + 1 : r.product[3], r.product[4] + r.product[5] * (level - 1)});
        else
            row.insert(row.end(), {0, 0, 0, 0});
        for (size_t i = 0; i < row.size(); ++i)
            out += (i ? "\t" : "") + std::to_string(row[i]);
        out += "\r\n";
    }
}

bool Finish(const Recipe& r, int line, std::string& out, std::string& error)
{
    if (r.index < 0)
        return true;
    if (r.levels < 1 || r.levels > kLevels || int(r.costs.size()) != r.levels)
        return LineFault(error, line, "a recipe has 1 to 9 levels and a cost for each");
    for (int level = 1; level <= r.levels; ++level)
    {
        int used = 0;
        for (const Material& m : r.materials)
            used += level >= m.first && level <= m.last;
        if (used > kMaterials)
            return LineFault(error, line, "at most five materials a level");
    }
    WriteRows(r, out);
    return true;
}

bool MakeRecipes(const SourceFile& source, GameFile& out, std::string& error)
{
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - (sizeof(kSuffix) - 1)) + ".txt";
    for (size_t i = 0; i < sizeof kColumns / sizeof kColumns[0]; ++i)
        out.bytes += (i ? "\t" : "") + std::string(kColumns[i]);
    out.bytes += "\r\n";
    std::istringstream lines(source.bytes);
    std::string line;
    Recipe recipe;
    int recipeLine = 0, number = 0;
    while (std::getline(lines, line))
    {
        ++number;
        std::istringstream in(line);
        std::string word, value;
        while (in >> word)
        {
            if (word[0] == '#')
                break;
            if (!(in >> value))
                return LineFault(error, number, "'" + word + "' needs a value");
            bool good = true;
            if (word == "index")
            {
                if (!Finish(recipe, recipeLine, out.bytes, error))
                    return false;
                recipe = Recipe();
                recipeLine = number;
                good = Int(value, recipe.index) && recipe.index >= 0;
            }
            else if (recipe.index < 0)
                return LineFault(error, number, "a recipe starts with its index");
            else if (word == "levels")
                good = Int(value, recipe.levels);
            else if (word == "base")
                good = Int(value, recipe.base);
            else if (word == "exp")
                good = Int(value, recipe.exp);
            else if (word == "cost")
            {
                std::vector<std::string> parts;
                good = Numbers(value, parts);
                for (const std::string& part : parts)
                {
                    int cost = 0;
                    good = good && Int(part, cost);
                    recipe.costs.push_back(cost);
                }
            }
            else if (word == "m")
            {
                recipe.materials.emplace_back();
                good = ReadMaterial(value, recipe.materials.back());
            }
            else if (word == "p")
                good = ReadProduct(value, recipe);
            else
                return LineFault(error, number, "unknown word '" + word + "'");
            if (!good)
                return LineFault(error, number, "the value of '" + word + "' does not read");
        }
    }
    return Finish(recipe, recipeLine, out.bytes, error);
}

GameDataRule s_Rule(kSuffix, "the life skills' crafting recipes from their patterns", &MakeRecipes);
}
