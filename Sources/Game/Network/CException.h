#pragma once

#include <string>

namespace Tessnet::Win32
{
// Every failure inside the network library travels as one of these; the link objects turn them
// into results, so none reaches the rest of the program.
class CException
{
public:
    CException(const char* location, const char* message);
    virtual ~CException();

    virtual const char* Where() const;     // class and method, e.g. "CIOBuffer::Release()"
    virtual const char* Message() const;

protected:
    std::string m_location;
    std::string m_message;
};
}
