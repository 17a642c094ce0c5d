#pragma once

#include <cstdint>

#include "EngineApi.h"
#include "KCodec.h"
#include "KFile.h"
#include "KMemClass.h"

// The older "PACKAGE" file, little-endian: this header, then nCount index entries sorted by id.
struct TPakDataHeader
{
    char         szSignature[8];   // "PACKAGE" and one byte that is not checked
    std::int32_t nCount;
    std::int32_t nMethod;          // the codec method offered through Decode
};
static_assert(sizeof(TPakDataHeader) == 16, "the PACKAGE header is 16 bytes");

struct TPakDataEntry
{
    std::uint32_t dwId;       // file-name id of the element's package path
    std::uint32_t dwOffset;
    std::uint32_t dwLength;
};
static_assert(sizeof(TPakDataEntry) == 12, "a PACKAGE index entry is 12 bytes");

// Reads a "PACKAGE" file: finds an element's place by name and reads the file there. How elements are
// laid out and packed is the caller's business.
class ENGINE_API KPakData
{
public:
    KPakData();
    ~KPakData();

    // 0 for a missing file, a wrong header or an index that does not lie within the file.
    int           Open(const char* fileName);
    // 1 with the element's place in the file; 0 for a name not in the index, or for an entry that
    // points outside the file.
    int           Search(const char* fileName, unsigned long* offset, unsigned long* length);
    unsigned long Read(void* buffer, unsigned long count);
    unsigned long Seek(long offset, int origin);
    unsigned long Tell();
    // Decodes with the codec of the header's method; 0 when there is none.
    int           Decode(TCodeInfo* codeInfo);
    void          Close();

private:
    KFile     m_File;
    KMemClass m_MemIndex;
    KCodec*   m_pCodec;
    int       m_nFiles;
    int       m_nMethod;

    KPakData(const KPakData&) = delete;
    KPakData& operator=(const KPakData&) = delete;
};
