/*
 * Starts a program that connects back to the test over loopback, then reads what it sends line by
 * line. StartControlledProgram listens before it starts the program, so the port is known and an
 * early connection waits in the backlog. The socket it returns goes to ReadControlLines, which
 * blocks until the connection ends and shares its progress through the caller's lock, condition
 * variable and flag.
 */
#include "ControlledProgram.h"

#include <winsock2.h>

#include "TestSupport.h"

namespace tq
{
namespace
{
// The program ends with its control link.
bool StartProgram(const std::string& command, unsigned short controlPort)
{
    return StartHostProgram(command + " --control 127.0.0.1:" + std::to_string(controlPort));
}
}

std::uintptr_t StartControlledProgram(const std::string& command, unsigned timeoutMs)
{
    SOCKET listener = socket(AF_INET, SOCK_STREAM, IPPROTO_TCP);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    // The port stays 0, so bind picks a free one and getsockname reads it back for the command
    // line.
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    int size = sizeof address;
    SOCKET control = INVALID_SOCKET;
    if (listener != INVALID_SOCKET && bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        listen(listener, 1) == 0 && getsockname(listener, reinterpret_cast<sockaddr*>(&address), &size) == 0 &&
        StartProgram(command, ntohs(address.sin_port)))
    {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(listener, &ready);
        // 2500 ms becomes 2 s and 500000 microseconds.
        timeval timeout = {static_cast<long>(timeoutMs / 1000), static_cast<long>(timeoutMs % 1000) * 1000};
        if (select(0, &ready, nullptr, nullptr, &timeout) == 1)
            control = accept(listener, nullptr, nullptr);
    }
    if (listener != INVALID_SOCKET)
        closesocket(listener);
    return control;
}

void ReadControlLines(std::uintptr_t control, std::mutex& lock, std::condition_variable& changed, bool& ended,
                      const std::function<void(const std::string&)>& take)
{
    std::string pending;
    char buffer[4096];
    for (;;)
    {
        const int count = recv(control, buffer, sizeof buffer, 0);
        if (count <= 0)
            break;
        pending.append(buffer, count);
        size_t end;
        // Taken only after recv returns, so waiting for data does not hold up other users of the
        // lock. A partial line stays in pending until a later read completes it.
        std::lock_guard<std::mutex> hold(lock);
        while ((end = pending.find('\n')) != std::string::npos)
        {
            take(pending.substr(0, end));
            pending.erase(0, end + 1);
        }
        changed.notify_all();
    }
    std::lock_guard<std::mutex> hold(lock);
    ended = true;
    changed.notify_all();
}

std::string WindowsPath(const std::string& path)
{
    std::string out = path;
    for (char& c : out)
        if (c == '/')
            c = '\\';
    return out;
}
}
