#pragma once

// A build-machine program that a test drives over a control connection: the test listens on a
// free port of 127.0.0.1, starts the program with " --control 127.0.0.1:<port>" after its command
// and takes the connection the program makes back. Wine runs such a program by its path on the
// Z: drive; it ends when the test closes the connection.
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>

namespace tq
{
// The connected control socket, or INVALID_SOCKET when the program did not start or call back
// within the time.
std::uintptr_t StartControlledProgram(const std::string& command, unsigned timeoutMs);

// Reads the program's lines until the connection ends: each line (without its line end) goes to
// take with the lock held, changed is told after every read, and ended is set at the end.
void ReadControlLines(std::uintptr_t control, std::mutex& lock, std::condition_variable& changed, bool& ended,
                      const std::function<void(const std::string&)>& take);

// A build machine's path as Wine's Z: drive shows it, with backslashes.
std::string WindowsPath(const std::string& path);
}
