#pragma once

#include <cstdint>

#include "EngineApi.h"
#include "KMemStack.h"

class KMemClass;
struct tagRECT;

struct TIniKey
{
    std::uint32_t dwID;     // file-name id of the key name
    char*         pKey;
    char*         pValue;
    TIniKey*      pNextNode;
};

struct TIniSection
{
    std::uint32_t dwID;     // file-name id of the bracketed name
    char*         pSection; // "[Name]"
    TIniKey       KeyHead;  // only its link to the first key is used
    TIniSection*  pNextNode;
};

// Packed INI files (and the pack tool's files) start with this header, little-endian.
struct TPackHeader
{
    char          szSignature[4]; // "PACK"
    std::uint32_t dwDataLen;      // unpacked length
    std::uint32_t dwPackLen;      // packed length
    std::int32_t  nMethod;        // codec method
};
static_assert(sizeof(TPackHeader) == 16, "the packed-file header is 16 bytes");

// One INI file in memory: sections of keys with text values, found by the ids of their names (exact,
// case-sensitive). Section names are taken with or without brackets ("Main" or "[Main]"); the bracketed
// form holds at most 63 characters, and a longer one names no section. Keys before any section line
// belong to "[MAIN]". Every record and text lives in the object's memory stack.
class ENGINE_API KIniFile
{
public:
    KIniFile();
    ~KIniFile();

    int  Load(const char* fileName);
    int  LoadPack(const char* fileName);
    // 0 when the file could not be written; the file on disk is then as it was.
    int  Save(const char* fileName);
    int  SavePack(const char* fileName);
    void Clear();

    // Getters report a missing section or key by their result, or leave their outputs untouched.
    int GetString(const char* section, const char* key, const char* defaultValue, char* out, int size);
    int GetInteger(const char* section, const char* key, int defaultValue, int* out);
    int GetInteger2(const char* section, const char* key, int* a, int* b);
    int GetInteger3(const char* section, const char* key, int* a, int* b, int* c);
    int GetFloat(const char* section, const char* key, float defaultValue, float* out);
    int GetFloat2(const char* section, const char* key, float* a, float* b);
    int GetFloat3(const char* section, const char* key, float* values);
    int GetFloat4(const char* section, const char* key, float* values);
    int GetBool(const char* section, const char* key, int* out);
    int GetRect(const char* section, const char* key, tagRECT* rect);
    int GetStruct(const char* section, const char* key, void* buffer, int size);
    int IsSectionExist(const char* section);
    // out holds 64 characters; longer key names come back cut.
    int GetNextSection(const char* section, char* out);
    int GetNextKey(const char* section, const char* key, char* out);
    int GetSectionCount();
    int GetKeyCount();

    // The setters return 0 when nothing was stored (a section name too long, or no memory left).
    int SetKeyValue(const char* section, const char* key, const char* value);
    // Also refuses null arguments and empty section or key names.
    int SetKeyValue5(const char* section, const char* key, const char* value);
    int WriteString(const char* section, const char* key, const char* text);
    int WriteString5(const char* section, const char* key, const char* text);
    int WriteInteger(const char* section, const char* key, int value);
    int WriteInteger5(const char* section, const char* key, int value);
    int WriteInteger2(const char* section, const char* key, int a, int b);
    int WriteInteger3(const char* section, const char* key, int a, int b, int c);
    int WriteInteger35(const char* section, const char* key, int a, int b, int c);
    int WriteDword(const char* section, const char* key, unsigned long value);
    int WriteFloat(const char* section, const char* key, float value);
    int WriteFloat2(const char* section, const char* key, float a, float b);
    int WriteStruct(const char* section, const char* key, const void* buffer, int size);
    int ChangeWindowsPos(int x, int y, const char* section);
    int EraseKey(const char* section, const char* key);
    // The section stays, empty, and is still saved.
    int EraseSection(const char* section);

private:
    void*        Alloc(unsigned long size);
    char*        CopyText(const char* text);
    int          ParseText(char* text, int length);
    int          ParseLine(char* line, int length, char* section);
    int          StoreKey(const char* bracketedSection, const char* key, const char* value);
    TIniKey*     NewKey(std::uint32_t id, const char* key, const char* value);
    TIniSection* FindSectionById(std::uint32_t id);
    TIniSection* FindSection(const char* section);
    TIniKey*     FindKey(const char* section, const char* key);
    int          BuildText(KMemClass& text, unsigned long* length);

    TIniSection m_Header;   // only its link to the first section is used
    int         m_Offset;   // the parse position
    KMemStack   m_MemStack;

    KIniFile(const KIniFile&) = delete;
    KIniFile& operator=(const KIniFile&) = delete;
};

// The codec method with which Save writes (0, the default, writes plain text).
ENGINE_API void g_SetIniCodec(int method);
