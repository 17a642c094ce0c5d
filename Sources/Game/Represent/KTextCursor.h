#pragma once

// A position in one encoded text as the renderers lay it out: the width of the current line in
// units of half the font size (one per character; inline pictures 2 x width / font size), against
// a line limit in the same units, and a saved copy to come back to the start of a line.
class IInlinePicEngineSink;

// The codes a run can start or end with, with their operand bytes: red, green and blue for the
// colour codes, the 16-bit picture number in the first two for a picture.
enum TEXT_RUN_CODE
{
    TEXT_RUN_NONE = 0,
    TEXT_RUN_COLOR = 2,
    TEXT_RUN_COLOR_RESTORE = 3,
    TEXT_RUN_BORDER_COLOR = 4,
    TEXT_RUN_BORDER_COLOR_RESTORE = 5,
    TEXT_RUN_PICTURE = 6,
    TEXT_RUN_LINE_BREAK = 10,
    TEXT_RUN_END = 255,
};

struct KTextRunCode
{
    unsigned char code;
    unsigned char operand[3];

    unsigned short Picture() const { return static_cast<unsigned short>(operand[0] | operand[1] << 8); }
};

// The inline-picture sink of the text layout, one per process, or null.
extern IInlinePicEngineSink* g_pInlinePicSink;

class KTextCursor
{
public:
    KTextCursor();

    // A null text or a length of 0 or less gives an empty cursor without a limit (0: none).
    void Init(const char* pszText, int nLength, int nLimit);
    // The height of the line that starts here, in font lines and in pixels (the font size, or the
    // tallest picture on it); the cursor does not move. With bFlat every line is one font line.
    void MeasureLine(int* pLines, int* pHeight, int nFontSize, int bFlat);
    // The characters of the next run, which start at *ppRunStart; the cursor moves past the run
    // and the codes it starts and ends with. At the end of the text the trailing code is
    // TEXT_RUN_END and the cursor goes back to 0.
    int NextRun(const char** ppRunStart, KTextRunCode* pLeading, KTextRunCode* pTrailing, int nFontSize);
    void Save();
    void Restore();

    const char* GetText() const { return reinterpret_cast<const char*>(m_pText); }
    int GetPosition() const { return m_nPos; }
    int GetLength() const { return m_nLength; }

private:
    struct State
    {
        int nLength;
        int nWidth;
        float fWidth;
        int nLimit;
        int nPos;
    };

    void AddWidth(float fUnits);
    bool LineEndsHere() const;
    // The operands of the control byte at the position, or -1 when the text ends inside them.
    int ControlSize(unsigned char c) const;
    bool PictureWidth(unsigned short uPicture, int nFontSize, float* pUnits, int* pHeight) const;

    const unsigned char* m_pText;
    int m_nLength;
    int m_nWidth;
    float m_fWidth;
    int m_nLimit;
    int m_nPos;
    State m_Saved;
};
