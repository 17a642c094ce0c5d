#include "EncodedTextLines.h"

#include <initializer_list>

#include "IInlinePicEngineSink.h"
#include "iFont.h"
#include "iRepresentShell.h"

namespace
{
const unsigned kOpaqueBlack = 0xFF000000;

unsigned ColourOf(unsigned uReplaced, const unsigned char (&rgb)[3])
{
    return (uReplaced & 0xFF000000) | static_cast<unsigned>(rgb[0]) << 16 | rgb[1] << 8 | rgb[2];
}

// What skipped lines leave of the colour codes: the colour in force and the one a restore returns to.
struct KSkipColour
{
    KTextColourState state;
    KTextColourState remembered;
    bool bRemembered;

    void Take(const KTextRunCode& code, unsigned char uSet, unsigned char uRestore)
    {
        if (code.code == uSet)
        {
            if (state.code != TEXT_RUN_NONE)
            {
                remembered = state;
                bRemembered = true;
            }
            state = {uSet, {code.operand[0], code.operand[1], code.operand[2]}};
        }
        else if (code.code == uRestore)
            state = bRemembered ? remembered : KTextColourState{};
    }
};

struct KColourPair
{
    unsigned current;
    unsigned previous;

    void Take(const KTextRunCode& code)
    {
        previous = current;
        current = ColourOf(current, code.operand);
    }
    void Restore() { current = previous; }
};

// Rows of a tall line above its text (start) and below it (end), for K font lines of which r
// were skipped and a tallest picture of H pixels.
struct KLineShape
{
    int nLines;
    int nHeight;
    int nSkipped;

    int Rows() const { return nLines - nSkipped; }
    int PictureMargin(int nFontSize) const { return nHeight > nFontSize ? (nHeight - nFontSize) / 2 : 0; }
    int StartShift(int nAlign, int nFontSize) const
    {
        if (nAlign == 1)
            return PictureMargin(nFontSize);
        if (nAlign == 2)
            return (Rows() - 1) * nFontSize - PictureMargin(nFontSize);
        return (Rows() - 1) * nFontSize / 2;
    }
    int EndShift(int nAlign, int nFontSize) const
    {
        if (nAlign == 1)
            return (Rows() - 1) * nFontSize - PictureMargin(nFontSize);
        if (nAlign == 2)
            return PictureMargin(nFontSize);
        return (Rows() - 1) * nFontSize / 2;
    }
    // The top of a picture h pixels high on the line whose text is at y: centred on the text,
    // except on a first line whose upper part was skipped, where it keeps to the rows shown.
    int PictureTop(int y, int h, int nAlign, int nFontSize) const
    {
        if (nSkipped == 0 || h <= nFontSize)
            return y - (h - nFontSize) / 2;
        int nBase = 0;
        if (nAlign == 1)
            nBase = nHeight > nFontSize ? y - (nHeight - nFontSize) / 2 : y;
        else if (nAlign == 2)
            nBase = y - (Rows() - 1) * nFontSize + PictureMargin(nFontSize);
        else
            nBase = y - (Rows() - 1) * nFontSize / 2;
        const int v = Rows() * nFontSize;
        return v < h ? nBase + v - h : nBase + static_cast<int>((h - v) * -1.5);
    }
};

// The point LocateEncodedTextPos looks for, and what it found on the current line (-1: nothing).
struct KLocatePoint
{
    int x;
    int y;
    int nFound;
};

class KTextWalk
{
public:
    KTextWalk(KTextCursor& cursor, iFont* pFont, int nFontSize, const KTextOutParam& param, unsigned uBorder,
              KLocatePoint* pLocate)
        : m_Cursor(cursor),
          m_pFont(pFont),
          m_nFontSize(nFontSize),
          m_Param(param),
          m_Text{param.colour, param.colour},
          m_Border{uBorder, uBorder},
          m_pLocate(pLocate)
    {
    }

    // The lines drawn; -1 when the text ends within the skipped lines.
    int Run();

private:
    void ApplyColour(const KTextRunCode& code);
    void DrawRun(const char* pRun, int nCount, int nScanStart);
    void DrawPicture(unsigned short uPicture, int nCodeAt, int nScanStart, const KLineShape& line);
    void Found(int nLeft, int nRight, int nWidth, int nBefore, int nAt, int nStep);

    KTextCursor& m_Cursor;
    iFont* m_pFont;
    int m_nFontSize;
    const KTextOutParam& m_Param;
    KColourPair m_Text;
    KColourPair m_Border;
    KLocatePoint* m_pLocate;
    int m_nPenX = 0;
    int m_nY = 0;
    int m_nToggle = 0;
};

void KTextWalk::ApplyColour(const KTextRunCode& code)
{
    switch (code.code)
    {
    case TEXT_RUN_COLOR:
        m_Text.Take(code);
        break;
    case TEXT_RUN_COLOR_RESTORE:
        m_Text.Restore();
        break;
    case TEXT_RUN_BORDER_COLOR:
        m_Border.Take(code);
        m_pFont->SetBorderColor(m_Border.current);
        break;
    case TEXT_RUN_BORDER_COLOR_RESTORE:
        m_Border.Restore();
        m_pFont->SetBorderColor(m_Border.current);
        break;
    default:
        break;
    }
}

// A point at or left of nLeft is at nBefore; one on [nLeft, nRight) at nAt plus nStep for every
// half nWidth it lies past nLeft, rounded at a quarter.
void KTextWalk::Found(int nLeft, int nRight, int nWidth, int nBefore, int nAt, int nStep)
{
    if (!m_pLocate || m_pLocate->nFound >= 0 || nWidth <= 0)
        return;
    if (m_pLocate->x <= nLeft)
        m_pLocate->nFound = nBefore;
    else if (m_pLocate->x < nRight)
        m_pLocate->nFound = nAt + nStep * (2 * (m_pLocate->x - nLeft + nWidth / 4) / nWidth);
}

void KTextWalk::DrawRun(const char* pRun, int nCount, int nScanStart)
{
    const int nLeft = m_nPenX;
    m_pFont->DrawText(pRun, nCount, m_nPenX, m_nY, m_Text.current, 0);
    const int nHalf[2] = {m_nFontSize / 2, (m_nFontSize + 1) / 2};
    m_nPenX += nCount / 2 * m_nFontSize;
    if (nCount % 2)
    {
        m_nPenX += nHalf[m_nToggle];
        m_nToggle ^= 1;
    }
    // Characters are half a font size wide; the point counts to the nearest character edge, from
    // the run's first character (after the code it may start with).
    Found(nLeft, m_nPenX, m_nFontSize, nScanStart, static_cast<int>(pRun - m_Cursor.GetText()), 1);
}

void KTextWalk::DrawPicture(unsigned short uPicture, int nCodeAt, int nScanStart, const KLineShape& line)
{
    int w = 0;
    int h = 0;
    if (!g_pInlinePicSink || g_pInlinePicSink->GetPicSize(uPicture, &w, &h) < 0)
        return;
    const int nLeft = m_nPenX;
    if (g_pInlinePicSink->DrawPic(uPicture, m_nPenX, line.PictureTop(m_nY, h, m_Param.pictureAlign, m_nFontSize)) < 0)
        return;
    m_nPenX += w;
    // A point on the picture's left half is before its code, one on its right half after it.
    if (w > 0)
        Found(nLeft, m_nPenX, 2 * w, nScanStart, nCodeAt, 3);
}

int KTextWalk::Run()
{
    KTextColourState colour;
    KTextColourState border;
    int nSkipped = 0;
    if (SkipEncodedTextLines(m_Cursor, m_Param.firstLine, &colour, &border, &nSkipped, m_nFontSize,
                             m_Param.fixedLineHeight) < 0)
        return -1;
    if (colour.code != TEXT_RUN_NONE)
        m_Text.current = ColourOf(m_Text.current, colour.rgb);
    if (border.code != TEXT_RUN_NONE)
    {
        m_Border.current = ColourOf(m_Border.current, border.rgb);
        m_pFont->SetBorderColor(m_Border.current);
    }
    m_nPenX = m_Param.x;
    m_nY = m_Param.y;
    int nDrawn = 0;
    KLineShape line = {1, m_nFontSize, nSkipped};
    bool bNewLine = true;
    for (;;)
    {
        if (bNewLine)
        {
            m_Cursor.MeasureLine(&line.nLines, &line.nHeight, m_nFontSize, m_Param.fixedLineHeight);
            if (line.nLines > 1)
                m_nY += line.StartShift(m_Param.pictureAlign, m_nFontSize);
            if (m_pLocate)
                m_pLocate->nFound = -1;
            bNewLine = false;
        }
        const int nScanStart = m_Cursor.GetPosition();
        const char* pRun = nullptr;
        KTextRunCode leading;
        KTextRunCode trailing;
        const int nCount = m_Cursor.NextRun(&pRun, &leading, &trailing, m_nFontSize);
        ApplyColour(leading);
        if (nCount > 0)
            DrawRun(pRun, nCount, nScanStart);
        ApplyColour(trailing);
        if (trailing.code == TEXT_RUN_PICTURE)
            DrawPicture(trailing.Picture(), static_cast<int>(pRun - m_Cursor.GetText()) + nCount, nScanStart, line);
        else if (trailing.code == TEXT_RUN_END)
            return m_nPenX != m_Param.x ? nDrawn + line.Rows() : nDrawn;
        else if (trailing.code == TEXT_RUN_LINE_BREAK)
        {
            m_nY += m_nFontSize;
            if (line.nLines > 1)
                m_nY += line.EndShift(m_Param.pictureAlign, m_nFontSize);
            m_nPenX = m_Param.x;
            nDrawn += line.Rows();
            line.nSkipped = 0;
            if (nDrawn >= m_Param.lineLimit || (m_pLocate && m_pLocate->y < m_nY))
                return nDrawn;
            m_nToggle = 0;
            bNewLine = true;
        }
    }
}
}

int SkipEncodedTextLines(KTextCursor& cursor, int nLines, KTextColourState* pColour, KTextColourState* pBorder,
                         int* pRemainder, int nFontSize, int bFlat)
{
    KSkipColour colour = {};
    KSkipColour border = {};
    *pRemainder = 0;
    KSkipColour lineColour = colour;
    KSkipColour lineBorder = border;
    int nLineLines = 1;
    bool bNewLine = true;
    while (nLines > 0)
    {
        if (bNewLine)
        {
            cursor.MeasureLine(&nLineLines, nullptr, nFontSize, bFlat);
            cursor.Save();
            lineColour = colour;
            lineBorder = border;
            bNewLine = false;
        }
        KTextRunCode leading;
        KTextRunCode trailing;
        cursor.NextRun(nullptr, &leading, &trailing, nFontSize);
        for (const KTextRunCode& code : {leading, trailing})
        {
            colour.Take(code, TEXT_RUN_COLOR, TEXT_RUN_COLOR_RESTORE);
            border.Take(code, TEXT_RUN_BORDER_COLOR, TEXT_RUN_BORDER_COLOR_RESTORE);
        }
        if (trailing.code != TEXT_RUN_LINE_BREAK && trailing.code != TEXT_RUN_END)
            continue;
        nLines -= nLineLines;
        if (nLines < 0)
        {
            // A line taller than the lines left to skip is drawn from the rows after them, with
            // the colours in force at its start.
            cursor.Restore();
            colour = lineColour;
            border = lineBorder;
            *pRemainder = -nLines;
            break;
        }
        if (trailing.code == TEXT_RUN_END)
        {
            *pColour = KTextColourState{};
            *pBorder = KTextColourState{};
            return -1;
        }
        bNewLine = true;
    }
    *pColour = colour.state;
    *pBorder = border.state;
    return cursor.GetPosition();
}

int DrawEncodedTextLines(KTextCursor& cursor, iFont* pFont, int nFontSize, const KTextOutParam& param)
{
    if (!pFont || param.lineLimit <= 0)
        return 0;
    const int nDrawn = KTextWalk(cursor, pFont, nFontSize, param, param.borderColour, nullptr).Run();
    return nDrawn > 0 ? nDrawn : 0;
}

int LocateEncodedTextPos(KTextCursor& cursor, int x, int y, iFont* pFont, int nFontSize, const KTextOutParam& param)
{
    if (!pFont || param.lineLimit <= 0)
        return 0;
    KLocatePoint point = {x, y, -1};
    if (KTextWalk(cursor, pFont, nFontSize, param, kOpaqueBlack, &point).Run() < 0)
        return 0;
    return point.nFound >= 0 ? point.nFound : cursor.GetPosition();
}
