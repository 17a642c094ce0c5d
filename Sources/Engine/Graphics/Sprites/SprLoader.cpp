#include "SprLoader.h"

#include <cstring>

#include "KPakFile.h"
#include "KPakList.h"
#include "MemoryFunctions.h"
#include "QrSprite.h"

namespace
{
const int     kPackIndexOffset = 20;   // signed 16-bit; the package list keeps its entry index at 24
const int16_t kNoPackage       = -1;

bool EndsWithQrs(const char* name)
{
    const size_t length = strlen(name);
    return length >= 4 && _stricmp(name + length - 4, ".qrs") == 0;
}

bool InQrFolder(const char* name)
{
    if (name[0] == '\\' || name[0] == '/')
        ++name;
    return _strnicmp(name, "spr\\qr\\", 7) == 0 || _strnicmp(name, "spr/qr/", 7) == 0;
}

void SetPackIndex(SPRHEAD* header, int16_t packIndex)
{
    memcpy(reinterpret_cast<unsigned char*>(header) + kPackIndexOffset, &packIndex, sizeof(packIndex));
}

int16_t PackIndexOf(const SPRHEAD* header)
{
    int16_t packIndex = kNoPackage;
    memcpy(&packIndex, reinterpret_cast<const unsigned char*>(header) + kPackIndexOffset, sizeof(packIndex));
    return packIndex;
}

SPROFFS* FrameTableOf(SPRHEAD* header)
{
    return reinterpret_cast<SPROFFS*>(reinterpret_cast<unsigned char*>(header) + sizeof(SPRHEAD) + 3u * header->Colors);
}

// The whole file in a new block, or null on a short read.
unsigned char* ReadWhole(KPakFile& file, unsigned long size)
{
    unsigned char* block = static_cast<unsigned char*>(g_MemAlloc(size));
    if (block && file.Read(block, size) != size)
    {
        g_MemFree(block);
        return nullptr;
    }
    return block;
}

// A sprite held whole in its block, from the disk or a QR file.
SPRHEAD* HandOutWhole(unsigned char* block, SPROFFS*& offsets)
{
    SPRHEAD* header = reinterpret_cast<SPRHEAD*>(block);
    SetPackIndex(header, kNoPackage);
    offsets = FrameTableOf(header);
    return header;
}

// A loose file: the renderers walk its frame table and runs, so all of it must hold.
SPRHEAD* ReadDiskSprite(KPakFile& file, SPROFFS*& offsets)
{
    const unsigned long size = file.Size();
    unsigned char* block = size > sizeof(SPRHEAD) ? ReadWhole(file, size) : nullptr;
    if (!block)
        return nullptr;
    if (!g_SprCheckFile(block, size))
    {
        g_MemFree(block);
        return nullptr;
    }
    return HandOutWhole(block, offsets);
}

// A frame-split element gives its header, palette and frame table, whose frames the package
// checks one by one as they are read; a whole element is checked here.
SPRHEAD* ReadPackedSprite(const char* name, SPROFFS*& offsets)
{
    XPackElemFileRef ref = {};
    if (!g_pPakList || !g_pPakList->FindElemFile(name, ref))
        return nullptr;
    SPRHEAD* header = g_pPakList->GetSprHeader(ref, offsets);
    if (!header)
        return nullptr;
    if (!(offsets ? g_SprCheckFile(header, ref.uSize) : g_SprCheckHead(header)))
    {
        offsets = nullptr;
        g_MemFree(header);
        return nullptr;
    }
    SetPackIndex(header, static_cast<int16_t>(ref.nPackIndex));
    return header;
}

SPRHEAD* ReadQrSprite(KPakFile& file, SPROFFS*& offsets)
{
    const unsigned long size = file.Size();
    if (size < QRS_HEAD_SIZE + 1 || size > QRS_HEAD_SIZE + QRS_MAX_PAYLOAD)
        return nullptr;
    unsigned char* data = ReadWhole(file, size);
    if (!data)
        return nullptr;
    unsigned long plainSize = 0;
    unsigned char* plain = g_QrDecipherFile(data, size, plainSize);
    g_MemFree(data);
    if (!plain)
        return nullptr;
    if (!g_SprCheckFile(plain, plainSize))
    {
        g_QrReleasePlain(plain, plainSize);
        return nullptr;
    }
    return HandOutWhole(plain, offsets);
}
}

SPRHEAD* SprGetHeader(const char* name, SPROFFS*& offsets)
{
    offsets = nullptr;
    if (!name || !name[0])
        return nullptr;
    const bool qr = EndsWithQrs(name);
    if (qr && !InQrFolder(name))
        return nullptr;
    KPakFile file;
    if (!file.Open(name))
        return nullptr;
    if (qr)
        return ReadQrSprite(file, offsets);
    if (file.IsFileInPak())
    {
        file.Close();
        return ReadPackedSprite(name, offsets);
    }
    return ReadDiskSprite(file, offsets);
}

SPRFRAME* SprGetFrame(SPRHEAD* header, int frame)
{
    if (!header || !g_pPakList)
        return nullptr;
    const int packIndex = PackIndexOf(header);
    return packIndex >= 0 ? g_pPakList->GetSprFrame(packIndex, header, frame) : nullptr;
}

void SprReleaseFrame(SPRFRAME* frame)
{
    if (frame)
        g_MemFree(frame);
}

void SprReleaseHeader(SPRHEAD* header)
{
    if (header)
        g_MemFree(header);
}
