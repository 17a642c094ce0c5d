#pragma once

#include <sstream>
#include <string>
#include <vector>

// The list that NrvPeer writes beside its files: "METHOD PACKAGE-PATH FILE" a line, # for notes.
struct SampleEntry
{
    std::string method;
    std::string packPath;
    std::string file;
};

inline std::vector<SampleEntry> ParseSampleList(const std::string& text)
{
    std::istringstream list(text);
    std::vector<SampleEntry> entries;
    std::string line;
    while (std::getline(list, line))
    {
        SampleEntry entry;
        std::istringstream fields(line);
        if (fields >> entry.method >> entry.packPath >> entry.file && entry.method[0] != '#')
            entries.push_back(entry);
    }
    return entries;
}
