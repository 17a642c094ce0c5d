#pragma once

#include <unknwn.h>

// A reference-counted text filter in the COM style: rule lines in, texts tested against them.
// It answers no interface queries (E_NOTIMPL); holders keep it by AddRef and Release.
class ITextFilter : public IUnknown
{
public:
    // 1 when the line was added or is to be ignored (empty, a comment), 0 when it was rejected.
    virtual int STDMETHODCALLTYPE AddRule(const char* pszRuleLine) = 0;
    virtual int STDMETHODCALLTYPE ClearRules() = 0;
    // 1 when no rule matches anywhere in the text (a null or empty text passes), else 0.
    virtual int STDMETHODCALLTYPE IsTextPass(const char* pszText) = 0;
};

// S_OK with a new filter (count 1, no rules); E_INVALIDARG for a null out pointer; E_FAIL when it
// cannot be allocated.
HRESULT g_CreateTextFilter(ITextFilter** ppFilter);
