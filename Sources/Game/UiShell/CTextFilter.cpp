#include "CTextFilter.h"

#include <new>

namespace
{
bool IsLetter(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
}

HRESULT g_CreateTextFilter(ITextFilter** ppFilter)
{
    if (!ppFilter)
        return E_INVALIDARG;
    *ppFilter = new (std::nothrow) CTextFilter;
    return *ppFilter ? S_OK : E_FAIL;
}

CTextFilter::CTextFilter() : m_nRefCount(1), m_uBucketRules(0)
{
}

CTextFilter::~CTextFilter() = default;

HRESULT STDMETHODCALLTYPE CTextFilter::QueryInterface(REFIID, void**)
{
    return E_NOTIMPL;
}

ULONG STDMETHODCALLTYPE CTextFilter::AddRef()
{
    return static_cast<ULONG>(++m_nRefCount);
}

ULONG STDMETHODCALLTYPE CTextFilter::Release()
{
    const int nCount = --m_nRefCount;
    if (nCount == 0)
        delete this;
    return static_cast<ULONG>(nCount);
}

int STDMETHODCALLTYPE CTextFilter::AddRule(const char* pszRuleLine)
{
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszRuleLine);
    if (!p || !*p || *p == '-')
        return 1;
    const bool bNoCase = *p == '@';
    if (bNoCase)
        ++p;
    const unsigned char cForm = *p++;
    if (cForm != '=' && cForm != '+')
        return 0;
    if (!*p)
        return 1;

    bool bKeyed = cForm == '=';
    unsigned char cKey = *p;
    if (*p == '\\')
    {
        if (!p[1])
            return 0;
        bKeyed = true;
        cKey   = p[1];
        if (IsLetter(cKey))
            ++p;   // a letter needs no escape: the pattern begins with it
    }
    // A letter of a rule without regard to case may stand in either case in the text.
    if (bNoCase && IsLetter(cKey))
        bKeyed = false;

    CRegPattern rule(reinterpret_cast<const char*>(p), bNoCase);
    if (!rule.IsCompiled())
        return 0;
    // Tried from its key, a rule that begins with the start anchor ("^abc") would look for the
    // text's start at the caret and never match: it is tried on the whole text instead.
    if (bKeyed && *p == '^')
        bKeyed = false;
    if (bKeyed)
    {
        m_Buckets[cKey].push_back(rule);
        ++m_uBucketRules;
    }
    else
        m_General.push_back(rule);
    return 1;
}

int STDMETHODCALLTYPE CTextFilter::ClearRules()
{
    for (RuleList& bucket : m_Buckets)
        bucket.clear();
    m_General.clear();
    m_uBucketRules = 0;
    return 1;
}

int STDMETHODCALLTYPE CTextFilter::IsTextPass(const char* pszText)
{
    if (!pszText || !*pszText)
        return 1;
    try
    {
        // The smaller group first: a refused text is found sooner.
        const bool bBucketsFirst = m_General.size() >= m_uBucketRules;
        if (bBucketsFirst ? BucketPassRefuses(pszText) || GeneralPassRefuses(pszText)
                          : GeneralPassRefuses(pszText) || BucketPassRefuses(pszText))
            return 0;
    }
    catch (...)
    {
        return 0;
    }
    return 1;
}

bool CTextFilter::Refuses(CRegPattern& rule, const char* pszText)
{
    return rule.Match(pszText) || rule.GetErrorCode() != 0;
}

bool CTextFilter::GeneralPassRefuses(const char* pszText)
{
    for (CRegPattern& rule : m_General)
        if (Refuses(rule, pszText))
            return true;
    return false;
}

bool CTextFilter::BucketPassRefuses(const char* pszText)
{
    bool bTried[256] = {};
    const unsigned char* p = reinterpret_cast<const unsigned char*>(pszText);
    while (*p)
    {
        const unsigned char b = *p;
        if (!bTried[b])
        {
            for (CRegPattern& rule : m_Buckets[b])
                if (Refuses(rule, reinterpret_cast<const char*>(p)))
                    return true;
            bTried[b] = true;
        }
        // The second byte of a double-byte character is no key of its own.
        p += (p[0] & 0x80) && (p[1] & 0x80) ? 2 : 1;
    }
    return false;
}
