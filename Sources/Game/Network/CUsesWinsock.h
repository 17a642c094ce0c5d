#pragma once

#include <winsock2.h>

namespace Tessnet::Win32
{
// Keeps WinSock 2.2 started for the life of the object.
class CUsesWinsock
{
public:
    CUsesWinsock();
    ~CUsesWinsock();
    CUsesWinsock(const CUsesWinsock&) = delete;
    CUsesWinsock& operator=(const CUsesWinsock&) = delete;

private:
    WSADATA m_data;
};
}
