#pragma once

// How the game-data generator turns one readable source file into one game file. Each rule is
// chosen by the end of the source's name (the longest registered suffix wins, letter case aside);
// a source no rule takes stops the generator with a message. A new kind of game file is one more
// .cpp file in this folder with its converter and a registration:
//
//   namespace { GameDataRule s_Rule(".region.txt", "a region from its readable form", &MakeRegion); }
//
// A converter may also make several game files of one source (a map and all its region files).
#include <string>
#include <vector>

struct SourceFile
{
    std::string sourcePath;   // where it is on the build machine, for messages
    std::string gamePath;     // its path in the game folder, UTF-8, "\" between folders
    std::string bytes;        // its content as in the repository (UTF-8 texts)
};

struct GameFile
{
    std::string gamePath;     // UTF-8, "\" between folders; the converter may rename the source
    std::string bytes;        // the content the game reads
};

// Fills out from source; false with a message (which names the source) to stop the generator.
typedef bool (*GameDataConverter)(const SourceFile& source, GameFile& out, std::string& error);
// The same for a source that becomes several game files.
typedef bool (*GameDataFilesConverter)(const SourceFile& source, std::vector<GameFile>& out, std::string& error);

// A converter's refusal of a source line: the message names the line.
inline bool LineFault(std::string& error, int line, const std::string& what)
{
    error = "line " + std::to_string(line) + ": " + what;
    return false;
}

class GameDataRule
{
public:
    GameDataRule(const char* suffix, const char* what, GameDataConverter convert);
    GameDataRule(const char* suffix, const char* what, GameDataFilesConverter convert);

    // The rule for a source name, or null.
    static const GameDataRule* For(const std::string& name);
    static const std::vector<const GameDataRule*>& All();

    const char* Suffix() const { return m_suffix; }
    const char* What() const { return m_what; }
    bool Convert(const SourceFile& source, std::vector<GameFile>& out, std::string& error) const
    {
        out.clear();
        if (m_convertFiles)
            return m_convertFiles(source, out, error);
        out.emplace_back();
        return m_convert(source, out.back(), error);
    }

private:
    const char* m_suffix;
    const char* m_what;
    GameDataConverter m_convert = nullptr;
    GameDataFilesConverter m_convertFiles = nullptr;
};
