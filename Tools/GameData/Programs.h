#pragma once

// The build machine's programs that the generator runs (the package maker, lame, ImageMagick), and
// the files it reads and writes.
#include <filesystem>
#include <string>
#include <vector>

bool ReadFile(const std::filesystem::path& path, std::string& bytes);
// Makes the missing folders.
bool WriteFile(const std::filesystem::path& path, const std::string& bytes);

// The exit code of a program (found on PATH when the name has no '/'), -1 when it cannot be run.
int RunProgram(const std::vector<std::string>& args);

// Converts bytes with a program that reads and writes files: input is written to a scratch folder
// as inName, the program runs with "{in}" and "{out}" in its arguments standing for inName and
// outName there, and outName is read back into output. False with a message.
bool ConvertWithProgram(const std::string& input, const std::string& inName, const std::string& outName,
                        std::vector<std::string> args, std::string& output, std::string& error);
