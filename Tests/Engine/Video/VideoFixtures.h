#pragma once

#include <string>

#include "TestSupport.h"

namespace video
{
// A file that ffmpeg made at build time.
inline std::string AviFixture(const std::string& name)
{
    return std::string(TQ_AVI_DIR) + "\\" + name;
}

inline std::string ReadAviFixture(const std::string& name)
{
    return tq::ReadWholeFile(AviFixture(name));
}

// An ffmpeg file with its picture stream's handler and compression set to the ones the player asks for.
inline std::string MarkedAsMpeg4(const std::string& file)
{
    std::string marked = file;
    const size_t type = marked.find("vids");
    const size_t format = marked.find("strf", type);
    if (type == std::string::npos || format == std::string::npos)
        return {};
    marked.replace(type + 4, 4, "divx");
    marked.replace(format + 8 + 16, 4, "DIVX");
    return marked;
}

// The bytes written to a file of the scratch folder, whose path is returned.
inline std::string Save(const tq::ScratchDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.File(name);
    tq::WriteWholeFile(path, bytes);
    return path;
}
}
