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

// The bytes written to a file of the scratch folder, whose path is returned.
inline std::string Save(const tq::ScratchDir& dir, const std::string& name, const std::string& bytes)
{
    const std::string path = dir.File(name);
    tq::WriteWholeFile(path, bytes);
    return path;
}
}
