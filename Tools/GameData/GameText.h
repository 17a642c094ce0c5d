#pragma once

// The byte form of the repository's UTF-8 texts in the game data: ASCII as it is, Vietnamese
// letters in TCVN3, Chinese characters (file names, some column headers) in GBK.
#include <string>

// False with a message naming the line and the character that has no byte form.
bool EncodeGameText(const std::string& utf8, std::string& out, std::string& error);
