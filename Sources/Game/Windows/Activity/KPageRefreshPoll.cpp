/*
 * Paces the repeated data requests of a page: Request arms the poll, TakeDue grants turns by the
 * clock, and OnData or Cancel ends it.
 */
#include "KPageRefreshPoll.h"

namespace
{
const int kRequestLimit = 3;
const unsigned kRequestInterval = 1000;
}

void KPageRefreshPoll::Request(int nValue)
{
    m_bPending = true;
    m_nSent = 0;
    m_nValue = nValue;
}

void KPageRefreshPoll::Cancel()
{
    *this = KPageRefreshPoll();
}

bool KPageRefreshPoll::TakeDue(unsigned nNow)
{
    // Unsigned subtraction keeps the interval right when the clock wraps to zero. After the third
    // request the poll stays pending until OnData or Cancel.
    if (!m_bPending || m_nSent >= kRequestLimit || (m_nSent > 0 && nNow - m_nLastSent < kRequestInterval))
        return false;
    m_nLastSent = nNow;
    ++m_nSent;
    return true;
}

void KPageRefreshPoll::OnData(int nValue)
{
    if (m_bPending && m_nSent > 0 && nValue >= m_nValue)
        Cancel();
}
