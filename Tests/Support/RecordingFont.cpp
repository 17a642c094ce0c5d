/*
 * Stands in for a font without drawing: each method here logs its call, and those with a result
 * answer from the arguments or the object's own members.
 */
#include "RecordingFont.h"

#include <cstring>

namespace tq
{
bool RecordingFont::Init(void* pDevice)
{
    // Logs whether a device was given, not its address.
    m_Log.Add({SLOT_INIT, {pDevice != nullptr}, {}});
    return pDevice != nullptr;
}

bool RecordingFont::Load(const char* pszFontFile)
{
    m_Log.Add({SLOT_LOAD, {}, {TextOf(pszFontFile)}});
    return pszFontFile != nullptr;
}

void RecordingFont::Terminate()
{
    m_Log.Add({SLOT_TERMINATE, {}, {}});
}

void RecordingFont::SetBorderColor(unsigned uColour)
{
    m_Log.Add({SLOT_SET_BORDER_COLOR, {uColour}, {}});
}

void RecordingFont::GetFontSize(int* pWidth, int* pHeight)
{
    m_Log.Add({SLOT_GET_FONT_SIZE, {}, {}});
    if (pWidth)
        *pWidth = m_nWidth;
    if (pHeight)
        *pHeight = m_nHeight;
}

void RecordingFont::SetOutputSize(int nWidth, int nHeight)
{
    m_Log.Add({SLOT_SET_OUTPUT_SIZE, {nWidth, nHeight}, {}});
}

void RecordingFont::DrawText(const char* pszText, int nLength, int x, int y, unsigned uColour, int nLineWidth)
{
    size_t count = 0;
    // A negative length means the whole zero-terminated text: "abc" with -1 copies three bytes,
    // while n keeps the -1. A null text counts as 0 bytes.
    if (pszText)
        count = nLength < 0 ? std::strlen(pszText) : static_cast<size_t>(nLength);
    m_Log.Add({SLOT_DRAW_TEXT, {nLength, x, y, uColour, nLineWidth}, {BytesOf(pszText, count)}});
}

iFont* RecordingFont::AddRef()
{
    m_Log.Add({SLOT_ADD_REF, {}, {}});
    ++m_nReferences;
    return this;
}

void RecordingFont::Release()
{
    m_Log.Add({SLOT_RELEASE, {}, {}});
    // Only the count changes; reaching zero does not delete the object.
    --m_nReferences;
}
}
