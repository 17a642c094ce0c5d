#pragma once

// Game texts written readably in tests: u8"Sinh lực tối đa" as the TCVN3 bytes the game data and
// the core hold, u8"名称" as GBK bytes. A character the encoding lacks fails the test that asked.
#include <string>

namespace tq
{
std::string Tcvn3(const std::string& utf8);
std::string Gbk(const std::string& utf8);
}
