#pragma once

#include <string>

namespace sound
{
// The fixture folder's path of a WAV file that sox or the fixture tool wrote.
inline std::string Fixture(const char* name)
{
    return std::string(TQ_WAV_DIR) + "/" + name;
}
}
