#pragma once

// The reload of an activity page after a purchase the server confirmed: the page asks for its data
// at once and then at most twice more, a second apart, until data arrive whose value has reached
// the one bought. Main thread only.
class KPageRefreshPoll
{
public:
    void Request(int nValue);
    void Cancel();
    // True when a request is due at nNow (a millisecond clock); the request is counted.
    bool TakeDue(unsigned nNow);
    // The page's data arrived with this value: the reload ends once it reached the bought one.
    void OnData(int nValue);
    bool IsPending() const { return m_bPending; }

private:
    bool     m_bPending = false;
    int      m_nSent = 0;
    unsigned m_nLastSent = 0;
    int      m_nValue = 0;
};
