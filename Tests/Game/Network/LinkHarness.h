#pragma once

#include <winsock2.h>

#include <gtest/gtest.h>

#include "CGameClient.h"
#include "IClient.h"
#include "NetworkTimeouts.h"
#include "TestSupport.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace tq
{
// The events of a link, as its callback saw them; they may come from the socket thread.
class EventLog
{
public:
    static void Callback(void* user, const void* event)
    {
        EventLog* log = static_cast<EventLog*>(user);
        std::lock_guard<std::mutex> hold(log->m_lock);
        log->m_events.push_back(*static_cast<const unsigned int*>(event));
        log->m_changed.notify_all();
    }

    std::vector<unsigned int> Events()
    {
        std::lock_guard<std::mutex> hold(m_lock);
        return m_events;
    }

    int Count(unsigned int code)
    {
        std::lock_guard<std::mutex> hold(m_lock);
        int count = 0;
        for (unsigned int event : m_events)
            count += event == code;
        return count;
    }

    bool WaitFor(unsigned int code, int count, unsigned timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> hold(m_lock);
        return m_changed.wait_for(hold, std::chrono::milliseconds(timeoutMs), [&] {
            int seen = 0;
            for (unsigned int event : m_events)
                seen += event == code;
            return seen >= count;
        });
    }

private:
    std::mutex                m_lock;
    std::condition_variable   m_changed;
    std::vector<unsigned int> m_events;
};

// A link from the factory, started, its events recorded; cleaned up and released at the end.
class TestLink
{
public:
    explicit TestLink(unsigned long long frameBufferSize = 0)
    {
        IClientFactory* factory = nullptr;
        EXPECT_EQ(S_OK, CreateClientFactory(IID_IClientFactory, reinterpret_cast<void**>(&factory)));
        if (frameBufferSize)
            factory->SetBufferSize(&frameBufferSize);
        EXPECT_EQ(S_OK, factory->CreateClient(IID_IClient, reinterpret_cast<void**>(&m_link)));
        factory->Release();
        m_link->SetEventCallback(&events, &EventLog::Callback);
        EXPECT_EQ(S_OK, m_link->Startup());
    }

    ~TestLink()
    {
        m_link->Cleanup();
        m_link->Release();
    }

    IClient* operator->() const { return m_link; }
    IClient* Get() const { return m_link; }

    HRESULT Connect(unsigned short port, const char* host = "127.0.0.1")
    {
        const char* address[] = {host};
        return m_link->Connect(address, port);
    }

    // The next packet, waiting for the socket thread to bring it; empty when none came in time.
    std::string WaitForPacket(unsigned timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        do
        {
            unsigned int length = 12345;
            const void* packet = m_link->GetPacket(&length);
            if (packet)
                return std::string(static_cast<const char*>(packet), length);
            EXPECT_EQ(0u, length);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (std::chrono::steady_clock::now() < deadline);
        return std::string();
    }

    // Takes frames until the link has closed that many times; false when it did not in time.
    // Every call on the way must find no packet.
    bool TakeUntilClosed(int closes = 1, unsigned timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (events.Count(CLIENT_EVENT_CLOSED) < closes)
        {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            unsigned int length = 99;
            EXPECT_EQ(nullptr, m_link->GetPacket(&length));
            EXPECT_EQ(0u, length);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // What ended the last connection or connect attempt.
    std::string CloseReason() const
    {
        return static_cast<Tessnet::Win32::CGameClient*>(m_link)->GetLastCloseReason();
    }
    int CloseError() const { return static_cast<Tessnet::Win32::CGameClient*>(m_link)->GetLastCloseError(); }

    EventLog events;

private:
    IClient* m_link = nullptr;
};

// A "NetworkTimeouts.ini" of the test's own, read by the links while it lives.
class TimeoutsFile
{
public:
    explicit TimeoutsFile(const std::string& network)
    {
        Rewrite(network);
        Tessnet::Win32::SetNetworkTimeoutsFile(m_folder.File("NetworkTimeouts.ini"));
    }
    ~TimeoutsFile() { Tessnet::Win32::SetNetworkTimeoutsFile(""); }

    void Rewrite(const std::string& network)
    {
        WriteWholeFile(m_folder.File("NetworkTimeouts.ini"), "[Network]\r\n" + network);
    }

private:
    ScratchDir m_folder;
};

inline std::string Bytes(std::initializer_list<unsigned char> bytes)
{
    return std::string(bytes.begin(), bytes.end());
}
}
