/*
 * Collects frame records in a linked list under one palette and one set of header values, and
 * writes or reads them as a sprite file. Frames come in as bitmaps through AddFrame and
 * AddAlphaFrame, which encode them and pass the record to AddRecord, or as finished records
 * through Load. Save writes header, palette, frame table and records, and Load reads them in the
 * same order. The maker frees the nodes in its list, and m_nFrames has to match the list's length
 * because drawing and the frame table are bounded by it.
 */
#include "KSpriteMaker.h"

#include <cstring>

#include "KBitmap.h"
#include "KBmp2Spr.h"
#include "KCanvas.h"
#include "KDirectDraw.h"
#include "KFile.h"
#include "KSpriteCodec.h"

namespace
{
const int kMaxColors = 256;
const int kMaxHeaderValue = 0xFFFF;   // the header keeps its values in 16 bits

uint16_t Short(unsigned long value)
{
    return static_cast<uint16_t>(value);
}
}

KSpriteMaker::KSpriteMaker()
    : m_nWidth(0), m_nHeight(0), m_nCenterX(0), m_nCenterY(0), m_nFrames(0), m_nColors(0), m_nDirections(1),
      m_nInterval(1)
{
    memset(m_Pal24, 0, sizeof(m_Pal24));
    memset(m_Pal16, 0, sizeof(m_Pal16));
}

KSpriteMaker::~KSpriteMaker()
{
    Free();
}

int KSpriteMaker::AddAlphaFrame(KBitmap* colour, KBitmap* alpha)
{
    KSpriteCodec codec;
    // The palette test comes first and also turns away a null colour bitmap.
    if (!FitsPalette(colour) || !codec.Convert(colour, alpha))
        return 0;
    // The codec lives only for this call; the node made in AddRecord holds its own copy of the
    // record.
    return AddRecord(colour, codec.GetSprite(), codec.GetLength());
}

int KSpriteMaker::AddFrame(KBitmap* bitmap, int colourKey)
{
    KBmp2Spr encoder;
    if (!FitsPalette(bitmap) || !encoder.Convert(bitmap, colourKey))
        return 0;
    return AddRecord(bitmap, encoder.GetSprite(), encoder.GetLength());
}

// The first frame brings the palette; later ones may use no more of its colours.
bool KSpriteMaker::FitsPalette(KBitmap* bitmap) const
{
    return bitmap && (m_FrameList.IsEmpty() || bitmap->GetColors() <= m_nColors);
}

int KSpriteMaker::AddRecord(KBitmap* bitmap, const void* record, int length)
{
    // The node is made before anything else changes, so a failed allocation leaves size, palette
    // and count as they were.
    KSprNode* node = KSprNode::Create(record, static_cast<unsigned long>(length));
    if (!node)
        return 0;
    // This also holds after the last frame has been deleted: the next one then sets size and
    // palette anew.
    if (m_FrameList.IsEmpty())
    {
        m_nWidth  = bitmap->GetWidth();
        m_nHeight = bitmap->GetHeight();
        TakePalette(bitmap);
    }
    else
    {
        // The sprite's box grows to the largest sides seen: frames of 40 x 60 and 50 x 30 give 50
        // x 60.
        m_nWidth  = bitmap->GetWidth() > m_nWidth ? bitmap->GetWidth() : m_nWidth;
        m_nHeight = bitmap->GetHeight() > m_nHeight ? bitmap->GetHeight() : m_nHeight;
    }
    m_FrameList.AddTail(node);
    ++m_nFrames;
    return 1;
}

void KSpriteMaker::TakePalette(KBitmap* bitmap)
{
    m_nColors = bitmap->GetColors();
    g_Pal32ToPal24(bitmap->GetPal32(), m_Pal24, m_nColors);
    g_Pal24ToPal16(m_Pal24, m_Pal16, m_nColors);
}

int KSpriteMaker::DelFrame(int index)
{
    KSprNode* node = GetFrame(index);
    if (!node)
        return 0;
    // Destroy takes the node out of the list itself, so only the count is left to correct. Width
    // and height stay, even if this was the largest frame.
    KSprNode::Destroy(node);
    --m_nFrames;
    return 1;
}

KSprNode* KSpriteMaker::GetFrame(int index)
{
    if (index < 0)
        return nullptr;
    // Walks from the head, so the cost grows with the index; an index past the end runs off the
    // list and gives null.
    KNode* node = m_FrameList.GetHead();
    for (int i = 0; node && i < index; ++i)
        node = node->GetNext();
    return static_cast<KSprNode*>(node);
}

void KSpriteMaker::Draw(int x, int y, int index)
{
    KSprNode* node = index < m_nFrames ? GetFrame(index) : nullptr;
    if (!node || !g_pCanvas)
        return;
    const SPRFRAME* frame = node->GetFrame();
    // The same choice as in KSprite: the 24-bit palette on a 32-bit display, the 16-bit one
    // otherwise.
    const bool wide = g_pDirectDraw && g_pDirectDraw->GetRGBBitCount() == 32;
    g_pCanvas->DrawSprite(x + frame->OffsetX, y + frame->OffsetY, frame->Width, frame->Height, frame->Sprite,
                          wide ? static_cast<const void*>(m_Pal24) : m_Pal16);
}

void KSpriteMaker::Free()
{
    // Destroy unlinks the node, so each pass finds a new head and the loop ends with an empty
    // list.
    while (KNode* node = m_FrameList.GetHead())
        KSprNode::Destroy(static_cast<KSprNode*>(node));
    m_Offset.Free();
    m_nWidth      = 0;
    m_nHeight     = 0;
    m_nCenterX    = 0;
    m_nCenterY    = 0;
    m_nFrames     = 0;
    m_nColors     = 0;
    m_nDirections = 1;
    m_nInterval   = 1;
}

void KSpriteMaker::MakeOffset()
{
    SPROFFS* table = static_cast<SPROFFS*>(m_Offset.Alloc(static_cast<unsigned long>(m_nFrames) * sizeof(SPROFFS)));
    if (!table)
        return;
    // Each offset is the sum of the lengths before it, counted from the start of the frame data:
    // lengths 100, 40 and 60 give offsets 0, 100 and 140.
    uint32_t offset = 0;
    int i = 0;
    for (KNode* node = m_FrameList.GetHead(); node && i < m_nFrames; node = node->GetNext(), ++i)
    {
        table[i].Offset = offset;
        table[i].Length = static_cast<KSprNode*>(node)->m_uLength;
        offset += table[i].Length;
    }
}

int KSpriteMaker::Save(const char* fileName)
{
    // Tested before the file is created, so a refused call leaves an existing file alone. A larger
    // count would be cut to 16 bits in the header.
    if (m_nFrames > kMaxHeaderValue)
        return 0;
    KFile file;
    if (!fileName || !file.Create(fileName))
        return 0;

    // Zeroed so that a field not set below is written as zero and not as leftover stack bytes.
    SPRHEAD header = {};
    memcpy(header.Comment, SPR_MAGIC, sizeof(SPR_MAGIC));
    header.Width      = Short(m_nWidth);
    header.Height     = Short(m_nHeight);
    header.CenterX    = Short(m_nCenterX);
    header.CenterY    = Short(m_nCenterY);
    header.Frames     = Short(m_nFrames);
    header.Colors     = Short(m_nColors);
    header.Directions = Short(m_nDirections);
    header.Interval   = Short(m_nInterval);
    if (file.Write(&header, sizeof(header)) != sizeof(header))
        return 0;
    const unsigned long paletteBytes = static_cast<unsigned long>(m_nColors) * sizeof(KPAL24);
    if (paletteBytes && file.Write(m_Pal24, paletteBytes) != paletteBytes)
        return 0;

    // The table is built anew at each save, so it takes in frames added or deleted since the last
    // one.
    MakeOffset();
    const unsigned long tableBytes = static_cast<unsigned long>(m_nFrames) * sizeof(SPROFFS);
    if (tableBytes && file.Write(m_Offset.GetMemPtr(), tableBytes) != tableBytes)
        return 0;
    // The records go out in the list order MakeOffset used; another order would make the table's
    // offsets wrong.
    for (KNode* node = m_FrameList.GetHead(); node; node = node->GetNext())
    {
        KSprNode* frame = static_cast<KSprNode*>(node);
        if (file.Write(frame->GetRecord(), frame->m_uLength) != frame->m_uLength)
            return 0;
    }
    return 1;
}

int KSpriteMaker::Load(const char* fileName)
{
    // ReadFrames appends to the list, so it must be empty before loading.
    Free();
    KFile file;
    SPRHEAD header;
    if (!fileName || !file.Open(fileName) || file.Read(&header, sizeof(header)) != sizeof(header) ||
        memcmp(header.Comment, SPR_MAGIC, sizeof(SPR_MAGIC)) != 0 || header.Colors > kMaxColors)
        return 0;

    const unsigned long paletteBytes = header.Colors * sizeof(KPAL24);
    const unsigned long tableBytes   = header.Frames * sizeof(SPROFFS);
    const unsigned long fileBytes    = file.Size();
    // Besides refusing a short file, this keeps the subtraction passed to ReadFrames below from
    // wrapping.
    if (fileBytes < sizeof(header) + paletteBytes + tableBytes ||
        file.Read(m_Pal24, paletteBytes) != paletteBytes)
        return 0;
    // Set early because ReadFrames loops up to it; the failure paths below reset it through Free.
    m_nFrames = header.Frames;
    if (tableBytes && (!m_Offset.Alloc(tableBytes) || file.Read(m_Offset.GetMemPtr(), tableBytes) != tableBytes))
    {
        Free();
        return 0;
    }
    if (!ReadFrames(file, fileBytes - sizeof(header) - paletteBytes - tableBytes, header.Colors))
    {
        Free();
        return 0;
    }

    // The remaining header values are taken only once all frames have passed their checks.
    m_nWidth      = header.Width;
    m_nHeight     = header.Height;
    m_nCenterX    = header.CenterX;
    m_nCenterY    = header.CenterY;
    m_nColors     = header.Colors;
    m_nDirections = header.Directions;
    m_nInterval   = header.Interval;
    // The file holds only the 24-bit palette, so the 16-bit one is worked out after each load.
    g_Pal24ToPal16(m_Pal24, m_Pal16, m_nColors);
    return 1;
}

// The frames lie in order without gaps, as Save writes them; only the table's lengths are used.
int KSpriteMaker::ReadFrames(KFile& file, unsigned long dataBytes, int colors)
{
    const SPROFFS* table = static_cast<const SPROFFS*>(m_Offset.GetMemPtr());
    KMemClass record;
    // On failure the nodes added so far stay in the list, and Load removes them with Free.
    for (int i = 0; i < m_nFrames; ++i)
    {
        const unsigned long length = table[i].Length;
        // The length is compared with the bytes left before anything is allocated for it. With 150
        // bytes of data and lengths 100 and 60, the second frame is refused because only 50
        // remain.
        if (length < 8 || length > dataBytes || !record.Alloc(length) ||
            file.Read(record.GetMemPtr(), length) != length ||
            !g_SprCheckFrame(record.GetMemPtr(), length, colors))
            return 0;
        dataBytes -= length;
        // Create copies the bytes, so the one buffer can serve the next frame.
        KSprNode* node = KSprNode::Create(record.GetMemPtr(), length);
        if (!node)
            return 0;
        m_FrameList.AddTail(node);
    }
    return 1;
}
