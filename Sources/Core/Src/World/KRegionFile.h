#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "KPakFile.h"

// One NPC record of a region's NPC section (or of the older single file "Npc_C.dat").
struct KRegionNpc
{
    std::uint32_t dwTemplateId;   // row of the NPC settings table
    int           nX;             // map pixels
    int           nY;
    short         nDir;           // in the frame count of the kind's stand sprite
    short         nKind;
    char          szName[128];    // empty when the file's name was too long to keep
};

// The data file of one region: the combined file "Region_C.dat" with its section index. The file
// is outside input: the index and every section are checked against the file's size before
// anything is read, and a section that does not fit counts as absent.
class KRegionFile
{
public:
    enum
    {
        SECTION_OBSTACLE = 0,
        SECTION_TRAP = 1,
        SECTION_NPC = 2,
        SECTION_OBJ = 3,
        SECTION_GROUND = 4,
        SECTION_BUILDIN = 5,
        MAX_SECTION = 6,          // readers look at these; further index entries are passed over
        OBSTACLE_SIZE = 2048,     // 512 cell values, column-major (column * 32 + row)
        NPC_HEADER_SIZE = 12,
        NPC_RECORD_SIZE = 60,
    };

    // "<folder>\v_<row>\<column>_<name>" with three-digit row and column; false when it does not
    // fit into size bytes.
    static bool MakeName(char* pszOut, size_t uSize, const char* pszFolder, int nX, int nY, const char* pszName);

    // Opens a combined file and reads its index; 1 when the file opened (a damaged index leaves
    // every section absent), 0 when it cannot be opened.
    int  Open(const char* pszFileName);
    void Close();

    unsigned long GetFileSize() const { return m_ulSize; }
    unsigned      GetSectionCount() const { return m_uCount; }
    // 0 for a section that is absent, beyond the count or does not fit into the file.
    std::uint32_t GetSectionLength(int nSection) const;
    // The first uLength bytes of a section; false when it is shorter or absent.
    bool ReadSection(int nSection, void* pBuffer, std::uint32_t uLength);
    // A whole section; false when absent.
    bool ReadSection(int nSection, std::vector<unsigned char>& out);

    // The NPC records of an NPC section or an "Npc_C.dat" held in memory. False, with no records,
    // when it is shorter than its header or its records run past its end.
    static bool ParseNpcs(const unsigned char* pData, size_t uLength, std::vector<KRegionNpc>& out);

private:
    struct KSectionEntry
    {
        std::uint32_t uOffset;   // from the end of the index
        std::uint32_t uLength;
    };

    KPakFile      m_File;
    unsigned long m_ulSize = 0;
    unsigned      m_uCount = 0;
    std::uint64_t m_uDataStart = 0;
    KSectionEntry m_Index[MAX_SECTION] = {};
};

// The first uLength bytes of a single region file such as "OBSTACLE.DAT"; false when it cannot be
// opened or is shorter.
bool g_ReadRegionFileHead(const char* pszFileName, void* pBuffer, std::uint32_t uLength);
