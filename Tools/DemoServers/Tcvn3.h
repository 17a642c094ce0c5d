#pragma once

// The servers' texts: the script is UTF-8, the wire carries TCVN3 bytes, and the log shows them as
// UTF-8 again. The conversion is the C library's own (iconv's TCVN5712-1, whose lower half of
// letters TCVN3 shares), so that the client's table and this one check each other.
#include <string>

namespace demo
{
// The UTF-8 text in TCVN3; false when a character has no TCVN3 byte (a capital with a tone mark,
// a combining mark) or the text is not UTF-8.
bool Tcvn3FromUtf8(const std::string& utf8, std::string& out);
// The UTF-8 form of a TCVN3 byte of 0x80 or above; empty when TCVN3 gives it no letter.
const std::string& Utf8OfTcvn3(unsigned char byte);
}
