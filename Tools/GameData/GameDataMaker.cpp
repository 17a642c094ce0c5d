// Makes the game folder from its readable sources; see kUsage.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "GameDataRules.h"
#include "GameText.h"
#include "Programs.h"

namespace fs = std::filesystem;

namespace
{
const char kUsage[] =
    "usage: GameDataMaker SOURCES GAME --pak-maker PAKMAKER\n"
    "\n"
    "Writes the game folder GAME from the readable sources in SOURCES:\n"
    "  SOURCES/<name>.pak/<path>  goes into the package pak\\<name>.pak as \\<path>; package.ini lists\n"
    "                             the packages in name order (Path=\\pak)\n"
    "  SOURCES/<path>             any other file is written as GAME/<path> (ASCII names only)\n"
    "Each file is converted by the rule for the end of its name; texts are UTF-8 in the sources\n"
    "and TCVN3 (Vietnamese letters) or GBK (Chinese characters) in the game folder, file names\n"
    "inside packages too. Names starting with '.' are passed over. Files written by an earlier\n"
    "run that no source makes any more are removed; other files in GAME are left alone.\n";

// Make compares these lines as plain text with the paths it has just written, so both sides must
// keep the same spelling, with '/' between folders.
const char kManifest[] = ".generated";   // what the last run wrote, one game-folder path a line
// Make's error message spells this number out, so change both together.
const size_t kMaxPackages = 35;

// Returns the exit code 1, so that Make can report and leave in one statement.
int Fail(const std::string& message)
{
    fprintf(stderr, "GameDataMaker: %s\n", message.c_str());
    return 1;
}

// The files below a folder, in name order, without the hidden ones.
std::vector<fs::path> FilesBelow(const fs::path& folder)
{
    std::vector<fs::path> files;
    // A top-level source can be a single file, which a directory iterator could not open; it is
    // returned as its own only entry.
    if (fs::is_regular_file(folder))
        return {folder};
    for (auto it = fs::recursive_directory_iterator(folder); it != fs::recursive_directory_iterator(); ++it)
    {
        if (it->path().filename().string()[0] == '.')
        {
            // Skipping the entry alone would still walk into a hidden folder, so its contents are
            // shut out here.
            if (it->is_directory())
                it.disable_recursion_pending();
            continue;
        }
        if (it->is_regular_file())
            files.push_back(it->path());
    }
    // Directory iteration has no promised order. Sorting gives the same element numbers and list
    // lines for the same sources on each run.
    std::sort(files.begin(), files.end());
    return files;
}

// The path relative to base, with the game's separators. For SOURCES/settings.pak/ui/a.ini and the
// package folder as base it is "ui\a.ini"; a loose SOURCES/ui/a.ini with SOURCES as base gives the
// same, which is how CheckShadowing can match the two.
std::string GamePathOf(const fs::path& file, const fs::path& base)
{
    std::string path = fs::relative(file, base).generic_string();
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
}

bool IsAscii(const std::string& text)
{
    // Where char is signed, bytes from 0x80 up are negative and would pass the comparison without
    // the cast.
    return std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

// One source through its rule, into one game file or several.
bool Convert(const fs::path& file, const std::string& gamePath, std::vector<GameFile>& out, std::string& error)
{
    // The rule is looked up by file name alone, so folder names have no say in the choice.
    const GameDataRule* rule = GameDataRule::For(file.filename().string());
    if (!rule)
    {
        error = file.string() + ": no rule makes a game file of this kind; add one (GameDataRules.h)";
        return false;
    }
    SourceFile source{file.string(), gamePath, ""};
    if (!ReadFile(file, source.bytes))
    {
        error = "cannot read " + file.string();
        return false;
    }
    // The converter's message is kept apart so that the source's path can be put in front of it.
    std::string why;
    if (!rule->Convert(source, out, why))
    {
        error = file.string() + ": " + why;
        return false;
    }
    return true;
}

struct Package
{
    std::string name;              // "settings.pak"
    std::vector<GameFile> files;
};

// Each package's elements staged as plain files with a list for the package maker.
bool MakePackage(const Package& package, const fs::path& staging, const fs::path& game, const std::string& pakMaker,
                 std::string& error)
{
    // Each package stages in its own folder, because the element numbers start at 0 again for each
    // one.
    fs::path folder = staging / package.name;
    std::ostringstream list;
    int number = 0;
    for (const GameFile& file : package.files)
    {
        std::string encoded;
        if (!EncodeGameText(file.gamePath, encoded, error))
        {
            error = file.gamePath + ": " + error;
            return false;
        }
        // The list separates its fields with spaces and its entries with line ends, so such a
        // character in a name would break the entry apart.
        if (encoded.find_first_of(" \t\r\n") != std::string::npos)
        {
            error = file.gamePath + ": a packaged name may hold no spaces";
            return false;
        }
        // Elements are staged under plain numbers, so the encoded TCVN3 or GBK name appears only
        // inside the list and never as a file name on the build machine.
        std::string element = std::to_string(number++);
        if (!WriteFile(folder / element, file.bytes))
        {
            error = "cannot write " + (folder / element).string();
            return false;
        }
        // The first element, "ui\a.ini", gives the line "nrv2b ui\a.ini 0"; the number names the
        // staged file beside the list.
        list << "nrv2b " << encoded << ' ' << element << '\n';
    }
    fs::path listFile = folder / "elements.list";
    if (!WriteFile(listFile, list.str()))
    {
        error = "cannot write " + listFile.string();
        return false;
    }
    if (RunProgram({pakMaker, "pack", (game / "pak" / package.name).string(), "--list", listFile.string()}) != 0)
    {
        error = "the package maker could not make " + package.name;
        return false;
    }
    return true;
}

std::set<std::string> ReadManifest(const fs::path& game)
{
    std::set<std::string> paths;
    // On a first run there is no such file; the stream then yields no lines and the empty set
    // makes Make remove nothing.
    std::ifstream in(game / kManifest);
    for (std::string line; std::getline(in, line);)
        if (!line.empty())
            paths.insert(line);
    return paths;
}

// Changes only A to Z and leaves other bytes alone, so multi-byte UTF-8 letters stay whole and the
// locale has no influence.
std::string Lowered(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return text;
}

// The game opens a loose file before a packed one of the same name (letter case aside), so a loose
// file that differs from the packed one it shadows changes what the game reads; an error names it.
bool CheckShadowing(const std::vector<GameFile>& loose, const std::vector<Package>& packages, std::string& error)
{
    // Holds pointers into packages, which must stay unchanged while the map is in use. When two
    // packages hold the same name, emplace keeps the first in package order.
    std::map<std::string, const GameFile*> packed;
    for (const Package& package : packages)
        for (const GameFile& file : package.files)
            packed.emplace(Lowered(file.gamePath), &file);
    for (const GameFile& file : loose)
    {
        const auto found = packed.find(Lowered(file.gamePath));
        // A loose copy with the same bytes passes, since the game reads the same content either
        // way.
        if (found != packed.end() && found->second->bytes != file.bytes)
        {
            error = file.gamePath + ": a loose file shadows the packed " + found->second->gamePath +
                    " with other content (the game reads the loose one)";
            return false;
        }
    }
    return true;
}

// The order is fixed: convert all sources, check them, make the packages and package.ini, write
// the loose files, remove stale ones, then write the manifest. Each failure returns at once, so
// the old manifest stays in place until the last step.
int Make(const fs::path& sources, const fs::path& game, const std::string& pakMaker)
{
    if (!fs::is_directory(sources))
        return Fail(sources.string() + " is not a folder");
    // Everything is converted before anything is written, so a bad source changes nothing.
    std::vector<Package> packages;
    std::vector<GameFile> loose;
    std::string error;
    std::vector<fs::path> tops;
    for (const fs::directory_entry& entry : fs::directory_iterator(sources))
        if (entry.path().filename().string()[0] != '.')
            tops.push_back(entry.path());
    // This order becomes the order of packages, and so the order of their names in package.ini.
    std::sort(tops.begin(), tops.end());
    for (const fs::path& top : tops)
    {
        // Only a folder counts as a package; a plain file ending in ".pak" is treated as a loose
        // source and needs a rule.
        bool isPackage = fs::is_directory(top) && top.extension() == ".pak";
        if (isPackage)
            packages.push_back({top.filename().string(), {}});
        for (const fs::path& file : FilesBelow(top))
        {
            std::vector<GameFile> made;
            // A package's paths start below its own folder, a loose file's below SOURCES.
            if (!Convert(file, GamePathOf(file, isPackage ? top : sources), made, error))
                return Fail(error);
            for (GameFile& out : made)
            {
                // A loose file's name reaches the file system, which would not see GBK or TCVN3 bytes.
                if (!isPackage && !IsAscii(out.gamePath))
                    return Fail(file.string() + ": a file outside the packages needs an ASCII name");
                (isPackage ? packages.back().files : loose).push_back(std::move(out));
            }
        }
    }
    if (packages.size() > kMaxPackages)
        return Fail("more than 35 packages");
    if (!CheckShadowing(loose, packages, error))
        return Fail(error);

    // The package maker writes package.ini, not the loop over loose files, so it is entered here
    // to survive the removal of stale files.
    std::set<std::string> written = {"package.ini"};
    // The suffix is appended to the path's text: "out" stages in "out.staging", beside the game
    // folder and not in it.
    fs::path staging = game.string() + ".staging";
    std::error_code failure;
    // Clears what an earlier run that stopped halfway may have left, so old elements do not mix
    // with new ones.
    fs::remove_all(staging, failure);
    fs::create_directories(game / "pak", failure);
    for (const Package& package : packages)
    {
        if (!MakePackage(package, staging, game, pakMaker, error))
            return Fail(error);
        written.insert("pak/" + package.name);
    }
    fs::remove_all(staging, failure);
    std::vector<std::string> ini = {pakMaker, "ini", (game / "package.ini").string(), "--path", "\\pak"};
    for (const Package& package : packages)
        ini.push_back(package.name);
    if (RunProgram(ini) != 0)
        return Fail("the package maker could not write package.ini");
    for (const GameFile& file : loose)
    {
        std::string path = file.gamePath;
        // The '\' form is turned into '/' for the build machine's file system, and the same
        // spelling goes into the manifest.
        std::replace(path.begin(), path.end(), '\\', '/');
        if (!WriteFile(game / path, file.bytes))
            return Fail("cannot write " + (game / path).string());
        written.insert(path);
    }
    // Needs the complete set of written paths and the previous manifest, so it runs after all the
    // writing and before the manifest is replaced.
    for (const std::string& old : ReadManifest(game))
        if (!written.count(old))
            fs::remove(game / old, failure);
    std::ostringstream manifest;
    // The set is sorted, so an unchanged set of outputs gives an identical manifest.
    for (const std::string& path : written)
        manifest << path << '\n';
    if (!WriteFile(game / kManifest, manifest.str()))
        return Fail("cannot write the list of generated files");
    return 0;
}
}

int main(int argc, char** argv)
{
    std::vector<std::string> args(argv + 1, argv + argc);
    if (args.size() == 1 && args[0] == "--help")
    {
        fputs(kUsage, stdout);
        return 0;
    }
    // The option has a fixed place, third of exactly four arguments. Wrong usage exits with 2, a
    // failed run with 1.
    if (args.size() != 4 || args[2] != "--pak-maker")
    {
        fputs(kUsage, stderr);
        return 2;
    }
    return Make(args[0], args[1], args[3]);
}
