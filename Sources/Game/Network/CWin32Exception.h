#pragma once

#include "CException.h"

namespace Tessnet::Win32
{
// A failed system or WinSock call: the code, and the system's own text for it as the message.
class CWin32Exception : public CException
{
public:
    CWin32Exception(const char* location, unsigned long error);

    unsigned long GetError() const { return m_error; }

    // The system's text for a Win32 or WinSock code, without the closing line break.
    static std::string ErrorText(unsigned long error);

private:
    unsigned long m_error;
};
}
