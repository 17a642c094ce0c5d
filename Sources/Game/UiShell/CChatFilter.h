#pragma once

class ITextFilter;

// The filter of the texts the player sends: its rules come from the enciphered rule file at
// start-up. Without a filter every text is refused.
class CChatFilter
{
public:
    CChatFilter();
    // Leaves the filter alone: releasing it is Uninitialize's work.
    virtual ~CChatFilter();

    // 1 when a filter exists afterwards (a missing or empty rule file gives one without rules);
    // 0, with the start-up error set, when none can be made.
    int Initialize();
    int CheckText(const char* pszText);
    int Uninitialize();

private:
    void LoadRules(char* pData, unsigned long nSize);

    ITextFilter* m_pFilter;
};

extern CChatFilter g_ChatFilter;
