/*
 * Opens package files and hands out their elements as bytes or sprites. Open checks the header and
 * loads the index, FindElemFile turns an id into a reference, and ElemFileRead copies bytes from
 * that reference's position. Elements read as bytes are decoded whole into a small cache that the
 * packages share; sprite blocks bypass it, because the caller owns them. A sprite comes complete,
 * or as a header whose frames GetSprFrame fetches one at a time, using the entry index written
 * into that header. The private helpers take no lock themselves, so their callers must already
 * hold both.
 */
#include "XPackFile.h"

#include <cstring>

#include "KAutoMutex.h"
#include "MemoryFunctions.h"
#include "Nrv2b.h"

namespace
{
// Read in one piece from the start of the file, so the order and size of the fields are the file
// format.
struct XPackHeader
{
    char     Signature[4];      // "PACK"
    uint32_t uCount;
    uint32_t uIndexOffset;
    uint32_t uDataOffset;
    uint8_t  Reserved[16];
};
static_assert(sizeof(XPackHeader) == 32, "package header layout");

// An entry of a frame-split sprite's frame table; a negative decoded length means the frame is
// stored raw and is that many bytes long.
struct XFrameInfo
{
    int32_t lStoredSize;
    int32_t lDecodedSize;
};
static_assert(sizeof(XFrameInfo) == 8, "frame table entry layout");

const char     kSignature[4]    = {'P', 'A', 'C', 'K'};
// Keeps the count within a signed int, which FindElemFile uses for its search bounds.
const uint32_t kMaxElemCount    = 0x7FFFFFFF;
// A flag of 0x01000200 splits into method 0x01 and a stored length of 0x200, or 512 bytes.
const uint32_t kStoredSizeMask  = 0x00FFFFFF;
const int      kSprIndexOffset  = 24;   // where the header copies carry their entry index

enum : unsigned
{
    METHOD_STORED      = 0x00,
    METHOD_NRV2B       = 0x01,
    METHOD_FRAME_SPLIT = 0x10,   // the low four bits give each frame's method
    METHOD_NRV2B_ALT   = 0x20,
};

unsigned MethodOf(const XPackIndexInfo& entry)
{
    return entry.uCompressSizeFlag >> 24;
}

uint32_t StoredSizeOf(const XPackIndexInfo& entry)
{
    return entry.uCompressSizeFlag & kStoredSizeMask;
}

// 0x10 means split with raw frames, 0x11 split with NRV2B frames. Any other value takes the
// whole-element path, where Decode refuses methods it does not know.
bool IsFrameSplit(unsigned method)
{
    return method == METHOD_FRAME_SPLIT || method == (METHOD_FRAME_SPLIT | METHOD_NRV2B);
}

// The decoded elements of all packages; slots in use are kept together from slot 0. Touched only
// under the process-wide lock.
struct XElemCache
{
    void*    pBuffer;
    uint32_t uId;
    uint32_t uSize;
    int      nPackIndex;
    int      nElemIndex;
    uint32_t uAge;
};

const int      kCacheSlots = 20;
// Ages count down from here, so the smallest age marks the slot left unused for longest.
const uint32_t kFreshAge   = 0xFFFFFFFF;

XElemCache s_Cache[kCacheSlots];
int        s_nCacheUsed = 0;

// The hint is just a first guess: slots move when a package is dropped and are reused when the
// cache is full. Id and package must both match, since two packages can hold the same id.
int CacheFind(int hint, uint32_t id, int packIndex)
{
    if (hint >= 0 && hint < s_nCacheUsed && s_Cache[hint].uId == id && s_Cache[hint].nPackIndex == packIndex)
        return hint;
    for (int i = 0; i < s_nCacheUsed; ++i)
        if (s_Cache[i].uId == id && s_Cache[i].nPackIndex == packIndex)
            return i;
    return -1;
}

// With every slot taken, all slots age by one and the oldest (the lowest-numbered of equals) goes.
int CacheInsert(void* data, uint32_t id, uint32_t size, int packIndex, int elemIndex)
{
    int slot = s_nCacheUsed;
    if (s_nCacheUsed < kCacheSlots)
        ++s_nCacheUsed;
    else
    {
        // Stopping at zero matters: one step further would wrap to kFreshAge and make the oldest
        // slot look the newest.
        for (XElemCache& cache : s_Cache)
            if (cache.uAge > 0)
                --cache.uAge;
        slot = 0;
        for (int i = 1; i < kCacheSlots; ++i)
            if (s_Cache[i].uAge < s_Cache[slot].uAge)
                slot = i;
        g_MemFree(s_Cache[slot].pBuffer);
    }
    // The cache now owns data and frees it on eviction or when the package closes.
    s_Cache[slot] = {data, id, size, packIndex, elemIndex, kFreshAge};
    return slot;
}

// Closes the gaps in place. If the slots belong to packages 2, 5, 2, 7, dropping 2 moves 5 and 7
// to slots 0 and 1. Hints held in references may then be stale, which CacheFind allows for.
void CacheDropPackage(int packIndex)
{
    int kept = 0;
    for (int i = 0; i < s_nCacheUsed; ++i)
    {
        if (s_Cache[i].nPackIndex == packIndex)
            g_MemFree(s_Cache[i].pBuffer);
        else
            s_Cache[kept++] = s_Cache[i];
    }
    // These slots still hold pointers that were freed or moved down, so they are blanked to leave
    // one owner per buffer.
    for (int i = kept; i < s_nCacheUsed; ++i)
        s_Cache[i] = XElemCache();
    s_nCacheUsed = kept;
}

// Every package operation: the process-wide lock first, then the package's own.
class XPackLock
{
public:
    // Members are built in declaration order, which fixes the lock order. Open calls Close while
    // holding both locks, so KMutex has to let one thread enter again.
    explicit XPackLock(KMutex& own) : m_Process(&XPackFile::ProcessLock()), m_Own(&own) {}

private:
    KAutoMutex m_Process;
    KAutoMutex m_Own;
};

// Three bytes per colour and eight per frame: 256 colours and 10 frames end 768 + 80 = 848 bytes
// after the SPRHEAD.
uint32_t SprTableEnd(const SPRHEAD& header)
{
    return sizeof(SPRHEAD) + 3u * header.Colors + sizeof(XFrameInfo) * header.Frames;
}

void SetSprEntryIndex(void* header, int elemIndex)
{
    memcpy(static_cast<unsigned char*>(header) + kSprIndexOffset, &elemIndex, sizeof(elemIndex));
}
}

// Made on first use (thread-safe) and never destroyed: a package list may still close its
// packages while the process exits.
KMutex& XPackFile::ProcessLock()
{
    static KMutex* const s_pLock = new KMutex;
    return *s_pLock;
}

XPackFile::XPackFile()
    : m_hFile(INVALID_HANDLE_VALUE), m_uFileSize(0), m_uElemFileCount(0), m_nSelfIndex(-1), m_pIndexList(nullptr)
{
}

XPackFile::~XPackFile()
{
    Close();
}

int XPackFile::Open(const char* fileName, int packIndex)
{
    XPackLock hold(m_Lock);
    // Must run before m_nSelfIndex changes, because the old index number is what finds the old
    // package's cache slots.
    Close();
    if (!fileName || !fileName[0])
        return 0;
    m_nSelfIndex = packIndex;
    m_hFile = CreateFileA(fileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL,
                          nullptr);
    DWORD sizeHigh = 0;
    // A failed CreateFileA counts as size 0 and is turned away by the size check below.
    const DWORD size = m_hFile == INVALID_HANDLE_VALUE ? 0 : GetFileSize(m_hFile, &sizeHigh);
    // Offsets are 32-bit: a larger file cannot be a package.
    if (size == INVALID_FILE_SIZE || sizeHigh != 0 || size <= sizeof(XPackHeader))
    {
        Close();
        return 0;
    }
    m_uFileSize = size;

    XPackHeader header;
    // The signature and fields are looked at only after a full header read. Dividing the remaining
    // space avoids an overflowing product: a 1000-byte file with its index at 32 has room for 968
    // / 16 = 60 records.
    const bool valid = ReadAt(0, &header, sizeof(header)) && memcmp(header.Signature, kSignature, 4) == 0 &&
                       header.uCount >= 1 && header.uCount <= kMaxElemCount &&
                       header.uIndexOffset >= sizeof(header) && header.uIndexOffset < size &&
                       header.uDataOffset >= sizeof(header) && header.uDataOffset < size &&
                       header.uCount <= (size - header.uIndexOffset) / sizeof(XPackIndexInfo);
    // The check above bounds this product by the file size, so it fits in 32 bits.
    const uint32_t indexSize = valid ? header.uCount * static_cast<uint32_t>(sizeof(XPackIndexInfo)) : 0;
    m_pIndexList = valid ? static_cast<XPackIndexInfo*>(g_MemAlloc(indexSize)) : nullptr;
    if (!m_pIndexList || !ReadAt(header.uIndexOffset, m_pIndexList, indexSize))
    {
        Close();
        return 0;
    }
    m_uElemFileCount = header.uCount;
    return 1;
}

void XPackFile::Close()
{
    // Also runs on a reader that is already closed, from Open and the destructor. Cache slots go
    // first, while m_nSelfIndex still names this package.
    XPackLock hold(m_Lock);
    if (m_pIndexList)
        CacheDropPackage(m_nSelfIndex);
    g_MemFree(m_pIndexList);
    m_pIndexList = nullptr;
    if (m_hFile != INVALID_HANDLE_VALUE)
        CloseHandle(m_hFile);
    m_hFile = INVALID_HANDLE_VALUE;
    m_uFileSize = 0;
    m_uElemFileCount = 0;
    m_nSelfIndex = -1;
}

// Looks in the cache, then does a binary search of the index. A hit rewinds the reference to
// position 0; a miss sets just its element and cache indices to -1, and id 0 leaves it untouched.
int XPackFile::FindElemFile(uint32_t id, XPackElemFileRef& ref)
{
    if (id == 0)
        return 0;
    XPackLock hold(m_Lock);
    if (!m_pIndexList)
        return 0;
    const int slot = CacheFind(-1, id, m_nSelfIndex);
    if (slot >= 0)
    {
        // Finding an element counts as using it, which delays its eviction.
        s_Cache[slot].uAge = kFreshAge;
        ref.uId = id;
        ref.nPackIndex = m_nSelfIndex;
        ref.nElemIndex = s_Cache[slot].nElemIndex;
        ref.nCacheIndex = slot;
        ref.nOffset = 0;
        ref.uSize = s_Cache[slot].uSize;
        return 1;
    }
    ref.nCacheIndex = -1;
    int lo = 0;
    int hi = static_cast<int>(m_uElemFileCount) - 1;
    while (lo <= hi)
    {
        const int mid = lo + (hi - lo) / 2;
        // Ids compare as unsigned, and the index must be sorted that way. Looking for 12 in 5, 9,
        // 12, 20 tries 9 first, then hits 12.
        const uint32_t midId = m_pIndexList[mid].uId;
        if (midId < id)
            lo = mid + 1;
        else if (midId > id)
            hi = mid - 1;
        else
        {
            ref.uId = id;
            ref.nPackIndex = m_nSelfIndex;
            ref.nElemIndex = mid;
            ref.nOffset = 0;
            // An unreadable element (size 0 or less) measures 0 bytes.
            ref.uSize = m_pIndexList[mid].lSize > 0 ? static_cast<uint32_t>(m_pIndexList[mid].lSize) : 0;
            return 1;
        }
    }
    ref.nElemIndex = -1;
    return 0;
}

// Returns the bytes copied and moves the position by as many. The end of the element and a failure
// both give 0.
unsigned long XPackFile::ElemFileRead(XPackElemFileRef& ref, void* buffer, unsigned long count)
{
    if (!buffer || !count || ref.uId == 0 || ref.nElemIndex < 0)
        return 0;
    XPackLock hold(m_Lock);
    if (!m_pIndexList || ref.nPackIndex != m_nSelfIndex)
        return 0;
    int slot = CacheFind(ref.nCacheIndex, ref.uId, m_nSelfIndex);
    if (slot < 0)
    {
        // Checks the element index against the loaded index before LoadElement uses it unchecked.
        if (!Entry(ref))
            return 0;
        void* data = LoadElement(ref.nElemIndex);
        if (!data)
            return 0;
        // LoadElement succeeds just for a positive lSize, so the cast keeps the value.
        slot = CacheInsert(data, ref.uId, static_cast<uint32_t>(m_pIndexList[ref.nElemIndex].lSize), m_nSelfIndex,
                           ref.nElemIndex);
    }
    ref.nCacheIndex = slot;
    XElemCache& cache = s_Cache[slot];
    cache.uAge = kFreshAge;
    // Stops a reference whose entry or length differs from the cached element, so its position is
    // not applied to other data.
    if (cache.nElemIndex != ref.nElemIndex || cache.uSize != ref.uSize)
        return 0;

    // A negative position reads from the start; one past the end is pulled back to the end below.
    const uint32_t position = ref.nOffset > 0 ? static_cast<uint32_t>(ref.nOffset) : 0;
    if (position >= cache.uSize)
    {
        ref.nOffset = static_cast<int>(cache.uSize);
        return 0;
    }
    const uint32_t left = cache.uSize - position;
    // With 100 bytes and the position at 90, a request for 64 copies 10 and leaves the position at
    // 100; the next read gives 0.
    const uint32_t done = count < left ? static_cast<uint32_t>(count) : left;
    memcpy(buffer, static_cast<unsigned char*>(cache.pBuffer) + position, done);
    ref.nOffset = static_cast<int>(position + done);
    return done;
}

// Offsets stay null for a frame-split sprite, whose frames must be fetched with GetSprFrame, and
// point at the frame table of a whole one.
SPRHEAD* XPackFile::GetSprHeader(XPackElemFileRef& ref, SPROFFS*& offsets)
{
    offsets = nullptr;
    XPackLock hold(m_Lock);
    const XPackIndexInfo* entry = Entry(ref);
    if (!entry)
        return nullptr;
    SPRHEAD* header = IsFrameSplit(MethodOf(*entry)) ? GetSplitSprHeader(*entry)
                                                       : GetWholeSprHeader(ref.nElemIndex, offsets);
    if (header)
        SetSprEntryIndex(header, ref.nElemIndex);
    return header;
}

// The header, palette and frame table; the frames stay in the package until asked for.
SPRHEAD* XPackFile::GetSplitSprHeader(const XPackIndexInfo& entry)
{
    // The fixed part is read first because its colour and frame counts decide how large the block
    // must be.
    SPRHEAD head;
    if (!ReadAt(entry.uOffset, &head, sizeof(head)) || memcmp(head.Comment, SPR_MAGIC, sizeof(SPR_MAGIC)) != 0)
        return nullptr;
    const uint32_t size = SprTableEnd(head);
    unsigned char* block = static_cast<unsigned char*>(g_MemAlloc(size));
    if (!block)
        return nullptr;
    memcpy(block, &head, sizeof(head));
    if (size > sizeof(head) &&
        !ReadAt(static_cast<uint64_t>(entry.uOffset) + sizeof(head), block + sizeof(head), size - sizeof(head)))
    {
        g_MemFree(block);
        return nullptr;
    }
    return reinterpret_cast<SPRHEAD*>(block);
}

// The whole decoded sprite, with offsets at its frame table.
SPRHEAD* XPackFile::GetWholeSprHeader(int elemIndex, SPROFFS*& offsets)
{
    // Loaded afresh and not taken from the cache: the caller will free this block, and
    // GetSprHeader writes the entry index into it.
    unsigned char* block = static_cast<unsigned char*>(LoadElement(elemIndex));
    if (!block)
        return nullptr;
    const uint32_t size = static_cast<uint32_t>(m_pIndexList[elemIndex].lSize);
    SPRHEAD head;
    if (size >= sizeof(head))
        memcpy(&head, block, sizeof(head));
    // The frame table must lie inside the element, or the offsets would point past it.
    if (size < sizeof(head) || memcmp(head.Comment, SPR_MAGIC, sizeof(SPR_MAGIC)) != 0 || SprTableEnd(head) > size)
    {
        g_MemFree(block);
        return nullptr;
    }
    offsets = reinterpret_cast<SPROFFS*>(block + sizeof(head) + 3u * head.Colors);
    return reinterpret_cast<SPRHEAD*>(block);
}

// Works from a header made by GetSprHeader, whose bytes at kSprIndexOffset must be unchanged.
// Returns null for a sprite that is not frame-split.
SPRFRAME* XPackFile::GetSprFrame(SPRHEAD* header, int frame)
{
    if (!header)
        return nullptr;
    XPackLock hold(m_Lock);
    int elemIndex = -1;
    memcpy(&elemIndex, reinterpret_cast<unsigned char*>(header) + kSprIndexOffset, sizeof(elemIndex));
    if (!m_pIndexList || elemIndex < 0 || static_cast<uint32_t>(elemIndex) >= m_uElemFileCount)
        return nullptr;
    const XPackIndexInfo& entry = m_pIndexList[elemIndex];
    const unsigned method = MethodOf(entry);
    if (!IsFrameSplit(method) || frame < 0 || frame >= header->Frames)
        return nullptr;

    const unsigned char* table = reinterpret_cast<unsigned char*>(header) + sizeof(SPRHEAD) + 3u * header->Colors;
    // In the file the frames follow the table directly. The sum is 64-bit so that adding sizes
    // cannot wrap; ReadAt and Decode reject a position beyond the file.
    uint64_t position = static_cast<uint64_t>(entry.uOffset) + SprTableEnd(*header);
    XFrameInfo info;
    // Adds up the stored sizes of the frames before the wanted one: with sizes 100, 40 and 60,
    // frame 2 starts 140 bytes after the table. On leaving, info holds the wanted frame's entry.
    for (int i = 0;; ++i)
    {
        memcpy(&info, table + i * sizeof(XFrameInfo), sizeof(info));
        if (i == frame)
            break;
        // A negative size would turn into a huge step once cast to unsigned.
        if (info.lStoredSize < 0)
            return nullptr;
        position += static_cast<uint32_t>(info.lStoredSize);
    }
    if (info.lDecodedSize == 0 || info.lStoredSize < 0)
        return nullptr;

    const bool raw = info.lDecodedSize < 0;
    // A decoded size of -300 means 300 raw bytes. Negating in 64 bits also covers the lowest
    // int32_t, which has no positive counterpart.
    const uint32_t size = raw ? static_cast<uint32_t>(-static_cast<int64_t>(info.lDecodedSize))
                              : static_cast<uint32_t>(info.lDecodedSize);
    void* block = g_MemAlloc(size);
    const bool done = block && (raw ? ReadAt(position, block, size)
                                    : Decode(position, static_cast<uint32_t>(info.lStoredSize), method & 0x0F,
                                             block, size));
    // The renderers walk the frame's runs: one that lies about its pixels is not handed out.
    if (!done || !g_SprCheckFrame(block, size, header->Colors))
    {
        g_MemFree(block);
        return nullptr;
    }
    return static_cast<SPRFRAME*>(block);
}

// Fills the whole length or fails; on failure the buffer may be partly written.
bool XPackFile::ReadAt(uint64_t offset, void* buffer, uint32_t length)
{
    if (m_hFile == INVALID_HANDLE_VALUE || offset + length > m_uFileSize)
        return false;
    // Passing the high part makes Windows take the low part as unsigned, so offsets from 2 GB up
    // do not become backward seeks. The failure value can then also be a real position, hence the
    // GetLastError test.
    LONG high = 0;
    if (SetFilePointer(m_hFile, static_cast<LONG>(offset), &high, FILE_BEGIN) == INVALID_SET_FILE_POINTER &&
        GetLastError() != NO_ERROR)
        return false;
    unsigned char* at = static_cast<unsigned char*>(buffer);
    while (length > 0)
    {
        DWORD done = 0;
        // ReadFile may deliver less than asked, so the loop goes on; zero bytes means the end of
        // the file and would otherwise loop forever.
        if (!ReadFile(m_hFile, at, length, &done, nullptr) || done == 0)
            return false;
        at += done;
        length -= done;
    }
    return true;
}

// Succeeds when exactly size bytes come out; out must have room for them.
bool XPackFile::Decode(uint64_t offset, uint32_t stored, unsigned method, void* out, uint32_t size)
{
    if (stored == 0 || offset + stored > m_uFileSize)
        return false;
    switch (method)
    {
    case METHOD_STORED:
        return stored == size && ReadAt(offset, out, size);
    case METHOD_NRV2B:
    case METHOD_NRV2B_ALT:
    {
        unsigned char* packed = static_cast<unsigned char*>(g_MemAlloc(stored));
        unsigned long decoded = 0;
        const bool done = packed && ReadAt(offset, packed, stored) &&
                          g_Nrv2bDecompress(packed, stored, static_cast<unsigned char*>(out), size, &decoded) == 1 &&
                          decoded == size;
        g_MemFree(packed);
        return done;
    }
    // Frame-split elements land here when loaded whole, because LoadElement passes the full method
    // byte, so ElemFileRead gives 0 for them.
    default:
        return false;
    }
}

// The caller must have checked elemIndex and owns the returned block.
void* XPackFile::LoadElement(int elemIndex)
{
    const XPackIndexInfo& entry = m_pIndexList[elemIndex];
    if (entry.lSize <= 0)
        return nullptr;
    const uint32_t size = static_cast<uint32_t>(entry.lSize);
    void* block = g_MemAlloc(size);
    if (block && !Decode(entry.uOffset, StoredSizeOf(entry), MethodOf(entry), block, size))
    {
        g_MemFree(block);
        block = nullptr;
    }
    return block;
}

// The entry that a reference names, when it still holds the reference's id.
const XPackIndexInfo* XPackFile::Entry(const XPackElemFileRef& ref) const
{
    // A reference may outlive the package it came from, so its index is checked against the
    // current count and its id against the record found there.
    if (!m_pIndexList || ref.uId == 0 || ref.nElemIndex < 0 || static_cast<uint32_t>(ref.nElemIndex) >= m_uElemFileCount)
        return nullptr;
    const XPackIndexInfo& entry = m_pIndexList[ref.nElemIndex];
    return entry.uId == ref.uId ? &entry : nullptr;
}
