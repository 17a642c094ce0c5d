#pragma once

// windows.h first: its DrawText macro then names the member alike in every file that sees it.
#include <windows.h>

// A bitmap font of the renderers: glyphs read from an ASF file, drawn on the device the font is
// bound to (the engine's canvas for the 2D renderer, the Direct3D device for the other). Texts are
// single-byte codes; a font advances by half its output width per byte. Slot order is fixed.
class iFont
{
public:
    // Binds the font to its drawing device; true on success.
    virtual bool Init(void* pDevice) = 0;
    // Reads the ASF file; true when the font is loaded.
    virtual bool Load(const char* pszFontFile) = 0;
    // Frees the glyphs and device objects; the font is unloaded.
    virtual void Terminate() = 0;
    // Colour of border pixels for later texts.
    virtual void SetBorderColor(unsigned uColour) = 0;
    // The glyph box; either pointer may be null.
    virtual void GetFontSize(int* pWidth, int* pHeight) = 0;
    // The character cell used for advancing and line spacing; 0 or less takes the glyph box's.
    virtual void SetOutputSize(int nWidth, int nHeight) = 0;
    // nLength -1 runs to the terminating zero; x or y of INT_MIN continues at the pen the previous
    // call left. Wraps at nLineWidth pixels when it is at least two cells.
    virtual void DrawText(const char* pszText, int nLength, int x, int y, unsigned uColour, int nLineWidth) = 0;
    // One more reference; null when the count is at its ceiling.
    virtual iFont* AddRef() = 0;
    // One reference less; the last one terminates and deletes the font.
    virtual void Release() = 0;

protected:
    // Fonts delete themselves in Release; no virtual destructor takes a slot.
    ~iFont() {}
};
