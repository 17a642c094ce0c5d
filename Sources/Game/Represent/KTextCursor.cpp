/*
 * Splits an encoded text into runs of plain bytes between control codes and breaks it into lines
 * at a width limit. Init binds the text and must come first; each NextRun call then moves the
 * shared position and line width on and reports the codes around the run. Widths are in half font
 * sizes, so a plain byte is one unit and an inline picture is converted from the size its sink
 * gives. MeasureLine runs the same layout ahead and puts the cursor back. After the end is
 * reported the cursor stands at the start again, ready for another pass.
 */
#include "KTextCursor.h"

#include <cstring>

#include "EncodedText.h"
#include "IInlinePicEngineSink.h"

IInlinePicEngineSink* g_pInlinePicSink = nullptr;

namespace
{
const int kLineHeadMargin = 3;       // units before the limit at which the line-head rule looks ahead
// Added before a cast to int it rounds up: 2.3 becomes 3, while 2.0 stays 2.
const float kWidthRoundUp = 0.9999f;

bool IsControl(unsigned char c)
{
    return (c >= TEXT_RUN_COLOR && c <= TEXT_RUN_PICTURE) || c == TEXT_RUN_LINE_BREAK;
}

// Operands not supplied stay 0. At most three fit, which is the most that ControlSize less the
// code byte allows.
KTextRunCode Code(unsigned char uCode, const unsigned char* pOperands = nullptr, int nOperands = 0)
{
    KTextRunCode code = {uCode, {0, 0, 0}};
    if (pOperands)
        std::memcpy(code.operand, pOperands, static_cast<size_t>(nOperands));
    return code;
}
}

KTextCursor::KTextCursor()
    : m_pText(nullptr), m_nLength(0), m_nWidth(0), m_fWidth(0), m_nLimit(0), m_nPos(0), m_Saved()
{
}

// Keeps the pointer and not a copy, so the text must outlive the cursor's use. A null or empty
// text makes the first NextRun report the end at once.
void KTextCursor::Init(const char* pszText, int nLength, int nLimit)
{
    const bool bText = pszText && nLength > 0;
    m_pText = bText ? reinterpret_cast<const unsigned char*>(pszText) : nullptr;
    m_nLength = bText ? nLength : 0;
    m_nLimit = bText ? nLimit : 0;
    m_nWidth = 0;
    m_fWidth = 0;
    m_nPos = 0;
}

// There is one slot, so a second Save replaces the first. The text pointer is not part of it.
void KTextCursor::Save()
{
    m_Saved = {m_nLength, m_nWidth, m_fWidth, m_nLimit, m_nPos};
}

void KTextCursor::Restore()
{
    m_nLength = m_Saved.nLength;
    m_nWidth = m_Saved.nWidth;
    m_fWidth = m_Saved.fWidth;
    m_nLimit = m_Saved.nLimit;
    m_nPos = m_Saved.nPos;
}

// The exact sum is kept apart from the rounded one so that rounding does not pile up: two pictures
// of 1.5 units make 3, not 4.
void KTextCursor::AddWidth(float fUnits)
{
    m_fWidth += fUnits;
    m_nWidth = static_cast<int>(m_fWidth + kWidthRoundUp);
}

// The size counts the code byte itself. A colour code at position 8 of a 10-byte text would need
// 12 bytes, so it gives -1.
int KTextCursor::ControlSize(unsigned char c) const
{
    const int nSize = c == TEXT_RUN_COLOR || c == TEXT_RUN_BORDER_COLOR ? 4 : c == TEXT_RUN_PICTURE ? 3 : 1;
    return m_nPos + nSize <= m_nLength ? nSize : -1;
}

// After a character or a code: the line is full, or the character after the next one may not
// start a line, so the next one goes to the next line with it.
bool KTextCursor::LineEndsHere() const
{
    if (m_nLimit <= 0)
        return false;
    if (m_nWidth >= m_nLimit)
        return true;
    // With a limit of 20 the look-ahead starts at width 17. A line with no width yet is not ended
    // by this rule.
    if (m_nWidth == 0 || m_nWidth + kLineHeadMargin < m_nLimit)
        return false;
    const unsigned char* pSecond = TGetSecondVisibleCharacterThisLine(m_pText, m_nPos, m_nLength);
    if (!pSecond)
        return false;
    // A two-byte mark needs both its bytes inside the text.
    if ((pSecond[0] == 0xA1 || pSecond[0] == 0xA3) && pSecond + 1 >= m_pText + m_nLength)
        return false;
    return TIsCharacterNotAlowAtLineHead(pSecond) != 0;
}

// A picture 24 wide at font size 16 takes 48 / 16 = 3 units. On false the outputs are not written,
// and NextRun then lets the picture through with no width.
bool KTextCursor::PictureWidth(unsigned short uPicture, int nFontSize, float* pUnits, int* pHeight) const
{
    int nWidth = 0;
    int nHeight = 0;
    if (!g_pInlinePicSink || nFontSize <= 0 || g_pInlinePicSink->GetPicSize(uPicture, &nWidth, &nHeight) < 0)
        return false;
    *pUnits = 2.0f * static_cast<float>(nWidth) / static_cast<float>(nFontSize);
    if (pHeight)
        *pHeight = nHeight;
    return true;
}

int KTextCursor::NextRun(const char** ppRunStart, KTextRunCode* pLeading, KTextRunCode* pTrailing, int nFontSize)
{
    KTextRunCode leading = Code(TEXT_RUN_NONE);
    KTextRunCode trailing = Code(TEXT_RUN_NONE);
    int nRunStart = m_nPos;
    int nCount = 0;
    while (m_nPos < m_nLength)
    {
        const unsigned char c = m_pText[m_nPos];
        if (!IsControl(c))
        {
            AddWidth(1);
            ++m_nPos;
            ++nCount;
        }
        else if (c == TEXT_RUN_LINE_BREAK)
        {
            trailing = Code(TEXT_RUN_LINE_BREAK);
            ++m_nPos;
            break;
        }
        else
        {
            const int nSize = ControlSize(c);
            if (nSize < 0)
            {
                // A code cut off by the text's end ends the text.
                m_nPos = m_nLength;
                break;
            }
            const KTextRunCode code = Code(c, m_pText + m_nPos + 1, nSize - 1);
            if (c == TEXT_RUN_PICTURE)
            {
                trailing = code;
                float fUnits = 0;
                if (PictureWidth(code.Picture(), nFontSize, &fUnits, nullptr))
                {
                    const float fBefore = m_fWidth;
                    AddWidth(fUnits);
                    // The position stays on the picture code, so the next call reads it again on a
                    // fresh line. The test on fBefore lets a picture wider than a whole line
                    // through when it comes first; without it the same break would repeat forever.
                    if (m_nLimit > 0 && m_nWidth > m_nLimit && fBefore > 0)
                    {
                        // Too wide for what is left of the line: the picture starts the next one.
                        m_fWidth = fBefore;
                        AddWidth(0);
                        trailing = Code(TEXT_RUN_LINE_BREAK);
                        break;
                    }
                }
                m_nPos += nSize;
                break;
            }
            m_nPos += nSize;
            // The first code before any character becomes the leading one, and the run starts
            // after it. A later code ends the run and is already consumed, so the caller learns of
            // it through pTrailing alone.
            if (nCount > 0 || leading.code != TEXT_RUN_NONE)
            {
                trailing = code;
                break;
            }
            leading = code;
            nRunStart = m_nPos;
        }
        if (LineEndsHere())
        {
            trailing = Code(TEXT_RUN_LINE_BREAK);
            break;
        }
    }
    // A break counts only while text remains; at the very end it becomes TEXT_RUN_END. A picture
    // that closes the text is still reported as a picture, and the call after it returns the end
    // with a count of 0.
    if (m_nPos < m_nLength && trailing.code == TEXT_RUN_LINE_BREAK)
    {
        m_nWidth = 0;
        m_fWidth = 0;
    }
    else if (m_nPos >= m_nLength && trailing.code != TEXT_RUN_PICTURE)
    {
        trailing = Code(TEXT_RUN_END);
        m_nPos = 0;
        m_nWidth = 0;
        m_fWidth = 0;
    }
    if (ppRunStart)
        *ppRunStart = reinterpret_cast<const char*>(m_pText) + nRunStart;
    if (pLeading)
        *pLeading = leading;
    if (pTrailing)
        *pTrailing = trailing;
    return nCount;
}

// Measured by laying the line out, so that it holds exactly the pictures that NextRun puts on it.
void KTextCursor::MeasureLine(int* pLines, int* pHeight, int nFontSize, int bFlat)
{
    int nHeight = nFontSize;
    if (g_pInlinePicSink && !bFlat && m_nPos < m_nLength)
    {
        // NextRun moves the cursor and rewinds it at the text's end, so the state is put back
        // after the loop. This overwrites whatever a caller had saved.
        Save();
        for (;;)
        {
            KTextRunCode trailing;
            NextRun(nullptr, nullptr, &trailing, nFontSize);
            float fUnits = 0;
            int nPicture = 0;
            if (trailing.code == TEXT_RUN_PICTURE && PictureWidth(trailing.Picture(), nFontSize, &fUnits, &nPicture) &&
                nPicture > nHeight)
                nHeight = nPicture;
            if (trailing.code == TEXT_RUN_LINE_BREAK || trailing.code == TEXT_RUN_END)
                break;
        }
        Restore();
    }
    if (pHeight)
        *pHeight = nHeight;
    // Rounds up to whole lines: a height of 40 at font size 16 gives 55 / 16 = 3.
    if (pLines)
        *pLines = nFontSize > 0 ? (nHeight + nFontSize - 1) / nFontSize : 1;
}
