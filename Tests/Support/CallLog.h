#pragma once

// The log that the kit's recording fakes keep: every call with its slot number and its arguments,
// so a test can check what the code under test asked for, in order, and on which threads. The log
// takes one thread at a time.
#include <cstring>
#include <string>
#include <thread>
#include <vector>

namespace tq
{
struct RecordedCall
{
    int nSlot;                        // the interface's slot number
    std::vector<long long> n;         // integer and pointer arguments, in order
    std::vector<std::string> s;       // texts and copies of records, in order (null gives "")

    // The record copied into s[i], as the type the test expects.
    template <typename T>
    T As(size_t i = 0) const
    {
        T value{};
        if (i < s.size())
            std::memcpy(&value, s[i].data(), s[i].size() < sizeof(T) ? s[i].size() : sizeof(T));
        return value;
    }
};

class CallLog
{
public:
    void Add(RecordedCall call)
    {
        m_Calls.push_back(std::move(call));
        m_Threads.push_back(std::this_thread::get_id());
    }
    const std::vector<RecordedCall>& All() const { return m_Calls; }
    // The thread that made each call, in the calls' order.
    const std::vector<std::thread::id>& Threads() const { return m_Threads; }
    // The calls of one slot, in order.
    std::vector<RecordedCall> OfSlot(int slot) const
    {
        std::vector<RecordedCall> calls;
        for (const RecordedCall& call : m_Calls)
            if (call.nSlot == slot)
                calls.push_back(call);
        return calls;
    }
    // The slot numbers of every call, in order.
    std::vector<int> Slots() const
    {
        std::vector<int> slots;
        for (const RecordedCall& call : m_Calls)
            slots.push_back(call.nSlot);
        return slots;
    }
    void Clear()
    {
        m_Calls.clear();
        m_Threads.clear();
    }

private:
    std::vector<RecordedCall> m_Calls;
    std::vector<std::thread::id> m_Threads;
};

// A text argument as the log keeps it.
inline std::string TextOf(const char* text)
{
    return text ? text : "";
}

// count bytes at data, or "" for null.
inline std::string BytesOf(const void* data, size_t count)
{
    return data ? std::string(static_cast<const char*>(data), count) : std::string();
}
}
