/*
 * Copies both texts, null as empty; the pointers handed out last only as long as the exception
 * object.
 */
#include "CException.h"

namespace Tessnet::Win32
{
CException::CException(const char* location, const char* message)
    : m_location(location ? location : ""), m_message(message ? message : "")
{
}

CException::~CException() = default;

const char* CException::Where() const
{
    return m_location.c_str();
}

const char* CException::Message() const
{
    return m_message.c_str();
}
}
