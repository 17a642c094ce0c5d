#pragma once

// The build machine's demo servers (Tools/DemoServers, "DemoServers --help") for one test: a
// gateway and a game server on 127.0.0.1 at free ports, in a process of their own that ends with
// this object. The test scripts them with the program's script lines and reads their log, one
// line per message they received or built:
//
//   tq::ScriptedServers servers;
//   servers.Run("account alice 0cc175b9c0f1b6a831c399e269772661\nrole alice Aranel");
//   g_uGatewayPort = servers.GatewayPort();
//   ... the client logs in ...
//   std::string line = servers.WaitFor("recv 65 account-request");
//   EXPECT_EQ("111", tq::ScriptedServers::Field(line, "size"));
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tq
{
class ScriptedServers
{
public:
    ScriptedServers();
    ~ScriptedServers();
    ScriptedServers(const ScriptedServers&) = delete;
    ScriptedServers& operator=(const ScriptedServers&) = delete;

    // Whether the servers run and listen.
    bool Started() const { return m_gatewayPort && m_gamePort; }
    unsigned short GatewayPort() const { return m_gatewayPort; }
    unsigned short GamePort() const { return m_gamePort; }

    // Runs script lines, one after the other; the answer to the first refused one ("error ..."),
    // empty when every line was taken.
    std::string Run(const std::string& lines);

    // The next log line after the last one found that holds the text, waiting for it up to the
    // time; empty when none came.
    std::string WaitFor(const std::string& text, unsigned timeoutMs = 5000);
    // Whether any log line holds the text, waiting for one up to the time; for lines whose order
    // does not matter (two connections).
    bool Saw(const std::string& text, unsigned timeoutMs = 5000);
    // Every log line so far, and how many hold the text.
    std::vector<std::string> Log() const;
    int Count(const std::string& text) const;

    // The value of "key=value" in a log line, a quoted value without its quotes; empty when absent.
    static std::string Field(const std::string& line, const std::string& key);
    // The bytes of a log line's "bytes=" or "ticket=" hex ("**" gives '*').
    static std::string HexField(const std::string& line, const std::string& key);

private:
    void ReadLines();

    std::uintptr_t          m_control;
    std::thread             m_reader;
    mutable std::mutex      m_lock;
    std::condition_variable m_changed;
    std::vector<std::string> m_log;
    std::vector<std::string> m_answers;
    size_t                  m_found = 0;       // log lines before this one were passed by WaitFor
    size_t                  m_answered = 0;
    bool                    m_ended = false;
    unsigned short          m_gatewayPort = 0;
    unsigned short          m_gamePort = 0;
};
}
