#pragma once

#include <string>

namespace Tessnet::Win32
{
// The time limits of the links, from "NetworkTimeouts.ini" section "Network" beside the program,
// read on every use so that a changed file counts at the next connect or send.
enum class NetworkTimeout
{
    Connect,     // "ConnectTimeoutMs": the whole TCP connect
    Handshake,   // "HandshakeTimeoutMs": receiving the server's hello
    Send,        // "SendTimeoutMs": sending one frame
};

const unsigned long kShortestNetworkTimeoutMs = 100;
const unsigned long kLongestNetworkTimeoutMs = 60000;

// The limit in ms: the file's value when it lies in 100..60000, else 5000.
unsigned long GetNetworkTimeout(NetworkTimeout which);

// Test seam: read this file instead of the one beside the program; empty restores that.
void SetNetworkTimeoutsFile(const std::string& path);
}
