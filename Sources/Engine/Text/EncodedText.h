#pragma once

#include "EngineApi.h"
#include "IInlinePicEngineSink.h"

// Encoded text: 8-bit TCVN3 text in which a few control bytes carry colours, inline pictures and
// line breaks. Every other byte is one display cell; a picture of w pixels at font size s takes
// 2w/s cells. Wrap widths are in cells; 0 or less means no wrapping.
enum TEncodedTextCtrl
{
    TEC_COLOR                = 2,   // + red, green, blue
    TEC_COLOR_RESTORE        = 3,
    TEC_BORDER_COLOR         = 4,   // + red, green, blue
    TEC_BORDER_COLOR_RESTORE = 5,
    TEC_INLINE_PIC           = 6,   // + picture number, 16 bits little-endian
};

extern "C"
{
// Tags ("<color=red>", "<color=255,0,66>", "<color>", "<bclr=...>", "<pic=7>", "<enter>") to
// control bytes, in place; CR LF and a lone CR become LF. Returns the new length; plainLength
// gets it without the bytes the tags produced.
ENGINE_API int TEncodeText(unsigned char* text, int length, int* plainLength);
// "r,g,b" as 0xFF000000 + 0xRRGGBB; a value without a comma is read as one number.
ENGINE_API int TGetColor(const char* value);

// Cleaning and searching.
ENGINE_API int TFilterEncodedText(unsigned char* text, int count);
ENGINE_API int TRemoveCtrlInEncodedText(char* text, int count);
ENGINE_API int TClearSpecialCtrlInEncodedText(unsigned char* text, int length, unsigned char code);
ENGINE_API int TFindSpecialCtrlInEncodedText(const unsigned char* text, int end, int start, unsigned char code,
                                             unsigned char stopCode);
// Colour and border codes in force after the text: bytes 0..3 of each record get the code
// (0 for none) and red, green, blue. Returns the position reached.
ENGINE_API int TGetEncodedTextEffectCtrls(const char* text, int count, unsigned char colour[8],
                                          unsigned char border[8]);

// Measuring and wrapping.
ENGINE_API int TGetEncodedTextLineCount(const unsigned char* text, int length, int wrapWidth, int* maxLineWidth,
                                        int fontSize, int skipLines, int lineLimit, int picFlag);
ENGINE_API int TGetEncodedItemChatLineCount(const unsigned char* text, int length, int wrapWidth, int* maxLineWidth,
                                            int fontSize, int* picturesOnLastLine, int* charactersOnLastLine,
                                            int* totalBytes, int skipLines, int lineLimit, int picFlag);
ENGINE_API int TGetEncodedTextOutputLenPos(const unsigned char* text, int length, int* width, bool strict,
                                           int fontSize);
ENGINE_API const unsigned char* TGetSecondVisibleCharacterThisLine(const unsigned char* text, int position,
                                                                   int length);
// 1 for "!),:;>?", 2 for the two-byte GBK punctuation that may not start a line, else 0.
ENGINE_API int TIsCharacterNotAlowAtLineHead(const unsigned char* character);

// Cutting.
ENGINE_API int         TSplitString(const unsigned char* text, int length, int flag);
ENGINE_API const char* TGetLimitLenString(const unsigned char* text, int length, char* buffer, int size);
ENGINE_API int         TSplitEncodedString(const unsigned char* text, int length, int limit, int strict);
ENGINE_API char*       TGetLimitLenEncodedString(const unsigned char* text, int length, int fontSize, int wrapWidth,
                                                 char* output, int* size, int lineLimit, int picFlag);
// The caller's buffer must hold the result.
ENGINE_API void        TReplaceText(char* text, const char* find, const char* replace);
}
