/*
 * Ties WSAStartup to construction and WSACleanup to destruction; a failed start throws, so no
 * cleanup follows.
 */
#include "CUsesWinsock.h"

#include "CWin32Exception.h"

namespace Tessnet::Win32
{
CUsesWinsock::CUsesWinsock()
{
    int error = WSAStartup(MAKEWORD(2, 2), &m_data);
    if (error != 0)
        throw CWin32Exception("CUsesWinsock::CUsesWinsock()", error);
}

CUsesWinsock::~CUsesWinsock()
{
    WSACleanup();
}
}
