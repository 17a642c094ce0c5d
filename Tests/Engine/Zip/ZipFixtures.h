#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"

// The archives and streams that the build machine made (Tools/Fixtures/MakeZipFixtures.py).
inline std::string FixturePath(const std::string& name)
{
    return std::string(TQ_ZIP_FIXTURES_DIR) + "/" + name;
}

inline std::string ReadFixture(const std::string& name)
{
    return tq::ReadWholeFile(FixturePath(name));
}

// The manifest's lines of one kind ("entry" or "stream"), split at tabs, without the kind.
inline std::vector<std::vector<std::string>> ManifestLines(const std::string& kind)
{
    std::vector<std::vector<std::string>> lines;
    std::istringstream manifest(ReadFixture("manifest.txt"));
    for (std::string line; std::getline(manifest, line);)
    {
        std::vector<std::string> fields;
        std::istringstream split(line);
        for (std::string field; std::getline(split, field, '\t');)
            fields.push_back(field);
        if (!fields.empty() && fields[0] == kind)
            lines.emplace_back(fields.begin() + 1, fields.end());
    }
    return lines;
}
