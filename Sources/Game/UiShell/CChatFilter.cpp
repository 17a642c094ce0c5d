/*
 * Creates a text filter, feeds it the deciphered lines of a rule file and asks it whether a text
 * may pass. Initialize has to come before CheckText, and Uninitialize gives the filter back, after
 * which Initialize can build a new one.
 */
#include "CChatFilter.h"

#include <cstring>
#include <vector>

#include "EDOneTimePad.h"
#include "ITextFilter.h"
#include "KPakFile.h"
#include "StartupError.h"

namespace
{
const char kRuleFile[] = "\\settings\\chatsent.ini";
const int  kErrorChatFilter = 7;
}

CChatFilter g_ChatFilter;

CChatFilter::CChatFilter() : m_pFilter(nullptr)
{
}

CChatFilter::~CChatFilter() = default;

int CChatFilter::Initialize()
{
    // A repeated call keeps the filter and its rules and does not read the file again.
    if (m_pFilter)
        return 1;
    Error_SetSource("CChatFilter::Initialize()");
    KPakFile file;
    const int bOpened = file.Open(kRuleFile);
    g_CreateTextFilter(&m_pFilter);
    if (bOpened && m_pFilter && file.Size() > 0)
    {
        const unsigned long nSize = file.Size();
        // One byte more than the file: LoadRules writes a zero at the end of a last line that has
        // no line break, which is index nSize.
        std::vector<char> data(nSize + 1, 0);
        const unsigned long nRead = file.Read(data.data(), nSize);
        // Limited to the buffer's size whatever count Read reports; after a short read just the
        // bytes received are parsed.
        LoadRules(data.data(), nRead < nSize ? nRead : nSize);
    }
    file.Close();
    if (!m_pFilter)
    {
        Error_SetCode(kErrorChatFilter);
        Error_SetSource(kRuleFile);
        return 0;
    }
    return 1;
}

// Each line of the file is one rule line, enciphered on its own; what a line says is the
// filter's affair, so a rejected line is simply dropped.
void CChatFilter::LoadRules(char* pData, unsigned long nSize)
{
    unsigned long nStart = 0;
    while (nStart < nSize)
    {
        unsigned long nEnd = nStart;
        while (nEnd < nSize && pData[nEnd] != '\n')
            ++nEnd;
        pData[nEnd] = 0;
        unsigned long nLength = nEnd - nStart;
        // For "ab\r\n" nEnd is 3 and nLength 3; the carriage return at index 2 becomes the zero
        // and nLength drops to 2.
        if (nLength > 0 && pData[nEnd - 1] == '\r')
            pData[nStart + --nLength] = 0;
        if (nLength > 0)
        {
            // Deciphered in place after the split, so line breaks are looked for in the enciphered
            // bytes. The closing zero lies outside nLength and stays as it is.
            EDOneTimePad_Decipher(reinterpret_cast<unsigned char*>(pData + nStart), static_cast<int>(nLength));
            m_pFilter->AddRule(pData + nStart);
        }
        nStart = nEnd + 1;
    }
}

int CChatFilter::CheckText(const char* pszText)
{
    return m_pFilter ? m_pFilter->IsTextPass(pszText) : 0;
}

int CChatFilter::Uninitialize()
{
    if (m_pFilter)
    {
        m_pFilter->Release();
        m_pFilter = nullptr;
    }
    return 1;
}
