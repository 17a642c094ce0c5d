#pragma once

#include <vector>

#include "CRegPattern.h"
#include "ITextFilter.h"

// The rules of a text filter. A rule keyed by a byte is tried only from the first place in a text
// where that byte stands (a match may begin anywhere after it); general rules are tried on the
// whole text. Rule lines: "-..." a comment; "=pattern" keyed by its first byte; "+pattern"
// general; "\x" at the start of either keys by x (dropping the backslash before a letter); a
// leading "@" compiles the rule without regard to case.
class CTextFilter final : public ITextFilter
{
public:
    CTextFilter();

    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID riid, void** ppvObject) override;
    ULONG STDMETHODCALLTYPE   AddRef() override;
    ULONG STDMETHODCALLTYPE   Release() override;
    int STDMETHODCALLTYPE     AddRule(const char* pszRuleLine) override;
    int STDMETHODCALLTYPE     ClearRules() override;
    int STDMETHODCALLTYPE     IsTextPass(const char* pszText) override;

private:
    ~CTextFilter();
    CTextFilter(const CTextFilter&) = delete;
    CTextFilter& operator=(const CTextFilter&) = delete;

    typedef std::vector<CRegPattern> RuleList;

    // Whether the rule refuses the text: a match, or a match that could not be decided.
    static bool Refuses(CRegPattern& rule, const char* pszText);
    bool GeneralPassRefuses(const char* pszText);
    bool BucketPassRefuses(const char* pszText);

    int                m_nRefCount;
    RuleList           m_Buckets[256];
    RuleList           m_General;
    unsigned long long m_uBucketRules;   // added to buckets since the last ClearRules
};
