/*
 * Runs the demo servers as a process of their own and speaks to them over one control socket. Run
 * sends script lines down that socket, while a reader thread sorts what comes back into answers
 * and log lines. Both lists and the ended flag are shared under one lock, and Run, WaitFor and Saw
 * sleep on the same condition variable until their line is there. The lists only grow; an index
 * into each marks how far it has been used up.
 */
#include "ScriptedServers.h"

#include <winsock2.h>
#include <ws2tcpip.h>

#include <chrono>
#include <cstdlib>

#include "ControlledProgram.h"

namespace tq
{
namespace
{
const unsigned kStartMs = 10000;

// Reads the number behind the last blank: a line ending in " 40123" gives 40123. Text that is no
// number gives 0, which Started() takes as not listening.
unsigned short PortOf(const std::string& line)
{
    return static_cast<unsigned short>(std::atoi(line.substr(line.rfind(' ') + 1).c_str()));
}
}

ScriptedServers::ScriptedServers()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    m_control = StartControlledProgram(WindowsPath(TQ_DEMO_SERVERS) + " --gateway-port 0 --game-port 0", kStartMs);
    // Both ports stay 0 and no reader thread exists, so Started() is false.
    if (m_control == INVALID_SOCKET)
        return;
    m_reader = std::thread(&ScriptedServers::ReadLines, this);
    // WaitFor only moves forward through the log, so these two waits must stay in the order in
    // which the servers report their ports.
    const std::string gateway = WaitFor("listening gateway", kStartMs);
    const std::string game = WaitFor("listening game", kStartMs);
    m_gatewayPort = gateway.empty() ? 0 : PortOf(gateway);
    m_gamePort = game.empty() ? 0 : PortOf(game);
}

ScriptedServers::~ScriptedServers()
{
    if (m_control != INVALID_SOCKET)
    {
        shutdown(m_control, SD_BOTH);
        closesocket(m_control);
    }
    // Destroying a thread that is still joinable would end the program; after a failed start there
    // is none to join.
    if (m_reader.joinable())
        m_reader.join();
    WSACleanup();
}

void ScriptedServers::ReadLines()
{
    ReadControlLines(m_control, m_lock, m_changed, m_ended, [this](const std::string& line) {
        if (line == "ok" || line.compare(0, 6, "error ") == 0)
            m_answers.push_back(line);
        else
            m_log.push_back(line);
    });
}

std::string ScriptedServers::Run(const std::string& lines)
{
    size_t start = 0;
    // With <=, text that ends in a line break sends one more, empty line, and an empty text sends
    // a single empty line.
    while (start <= lines.size() && m_control != INVALID_SOCKET)
    {
        size_t end = lines.find('\n', start);
        if (end == std::string::npos)
            end = lines.size();
        const std::string line = lines.substr(start, end - start) + "\n";
        start = end + 1;
        if (send(m_control, line.data(), static_cast<int>(line.size()), 0) != static_cast<int>(line.size()))
            return "error the servers are gone";
        std::unique_lock<std::mutex> hold(m_lock);
        // The wait also ends when the connection does, so the count is checked again; an answer
        // that came in just before the end is still used.
        if (!m_changed.wait_for(hold, std::chrono::milliseconds(kStartMs),
                                [&] { return m_ended || m_answers.size() > m_answered; }) ||
            m_answers.size() <= m_answered)
            return "error no answer from the servers";
        const std::string answer = m_answers[m_answered++];
        if (answer != "ok")
            return answer + " (" + line.substr(0, line.size() - 1) + ")";
    }
    return "";
}

std::string ScriptedServers::WaitFor(const std::string& text, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    std::string found;
    m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        for (; m_found < m_log.size(); ++m_found)
            if (m_log[m_found].find(text) != std::string::npos)
            {
                // Stepping past the found line makes a second wait for the same text need a later
                // line.
                found = m_log[m_found++];
                return true;
            }
        return m_ended;
    });
    return found;
}

bool ScriptedServers::Saw(const std::string& text, unsigned timeoutMs)
{
    std::unique_lock<std::mutex> hold(m_lock);
    // A position of its own leaves WaitFor's place in the log alone, and each line is tested once
    // however often the wait wakes.
    size_t seen = 0;
    return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
        for (; seen < m_log.size(); ++seen)
            if (m_log[seen].find(text) != std::string::npos)
                return true;
        return m_ended;
    }) && seen < m_log.size();
}

std::vector<std::string> ScriptedServers::Log() const
{
    std::lock_guard<std::mutex> hold(m_lock);
    return m_log;
}

int ScriptedServers::Count(const std::string& text) const
{
    std::lock_guard<std::mutex> hold(m_lock);
    int count = 0;
    for (const std::string& line : m_log)
        count += line.find(text) != std::string::npos;
    return count;
}

std::string ScriptedServers::Field(const std::string& line, const std::string& key)
{
    // The blank in front keeps "size" from matching inside "maxsize=".
    const size_t at = line.find(" " + key + "=");
    if (at == std::string::npos)
        return "";
    size_t start = at + key.size() + 2;
    if (start < line.size() && line[start] == '"')
        return line.substr(start + 1, line.find('"', start + 1) - start - 1);
    // A hex field runs over blanks up to the next key.
    size_t end = line.find('=', start);
    // In " bytes=0a 1b size=2" the next "=" belongs to size, and the last blank before it ends the
    // value "0a 1b".
    end = end == std::string::npos ? line.size() : line.rfind(' ', end);
    return line.substr(start, end - start);
}

std::string ScriptedServers::HexField(const std::string& line, const std::string& key)
{
    const std::string hex = Field(line, key);
    std::string bytes;
    // Each byte takes three characters, two digits and a blank; the last one has no blank, hence i
    // + 2.
    for (size_t i = 0; i + 2 <= hex.size(); i += 3)
        bytes.push_back(hex.compare(i, 2, "**") == 0 ? '*'
                                                     : static_cast<char>(std::strtoul(hex.substr(i, 2).c_str(), nullptr, 16)));
    return bytes;
}
}
