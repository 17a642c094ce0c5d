/*
 * Starts a picture empty and refuses a blank image unless a derived class overrides Create.
 */
#include "TextureRes.h"

TextureRes::TextureRes() : m_nKind(TEXTURE_RES_BITMAP), m_nWidth(0), m_nHeight(0), m_uMemory(0), m_bTouched(false) {}

TextureRes::~TextureRes() = default;

void TextureRes::Reset()
{
    m_nWidth = 0;
    m_nHeight = 0;
    m_uMemory = 0;
}

bool TextureRes::Create(const char*, int, int, int)
{
    return false;
}
