/*
 * Checks that the connect, handshake and send timeouts are read from an ini file, and that a
 * missing, malformed or out-of-range value gives 5000.
 */
#include <gtest/gtest.h>

#include "NetworkTimeouts.h"
#include "TestSupport.h"

using Tessnet::Win32::GetNetworkTimeout;
using Tessnet::Win32::NetworkTimeout;

TEST(NetworkTimeouts, ComeFromTheFileWithinTheirRange)
{
    // Both ends of the range are accepted: 100 and 60000 are returned as they are, while 99 and
    // 60001 fall back.
    struct Case
    {
        const char*   value;   // of every key; null: no file
        unsigned long expected;
    } cases[] = {
        {nullptr, 5000}, {"", 5000}, {"100", 100}, {"60000", 60000}, {"99", 5000}, {"50", 5000},
        {"60001", 5000}, {"-1", 5000}, {"many", 5000}, {"2500", 2500},
    };
    tq::ScratchDir folder;
    const std::string file = folder.File("NetworkTimeouts.ini");
    Tessnet::Win32::SetNetworkTimeoutsFile(file);
    for (const Case& c : cases)
    {
        // The case without a file has to come first, because the file written by a later case
        // stays in the folder.
        if (c.value)
        {
            const std::string v = c.value;
            tq::WriteWholeFile(file, "[Network]\r\nConnectTimeoutMs=" + v + "\r\nHandshakeTimeoutMs=" + v +
                                         "\r\nSendTimeoutMs=" + v + "\r\n");
        }
        // The path is set once while the content changes, so each lookup must reflect the file as
        // it is now.
        for (NetworkTimeout which : {NetworkTimeout::Connect, NetworkTimeout::Handshake, NetworkTimeout::Send})
            EXPECT_EQ(c.expected, GetNetworkTimeout(which)) << (c.value ? c.value : "no file");
    }
    // The keys are read one by one.
    tq::WriteWholeFile(file, "[Network]\r\nSendTimeoutMs=700\r\n");
    EXPECT_EQ(5000u, GetNetworkTimeout(NetworkTimeout::Connect));
    EXPECT_EQ(700u, GetNetworkTimeout(NetworkTimeout::Send));
    Tessnet::Win32::SetNetworkTimeoutsFile("");
}
