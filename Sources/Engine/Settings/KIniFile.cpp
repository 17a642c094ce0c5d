/*
 * Keeps one INI file in memory as a linked list of sections, each with its own list of keys, and
 * converts it from and to text. Load and LoadPack cut the text into lines; StoreKey adds or
 * replaces a key for them and for the writers alike, so a later line of the same name wins and
 * repeated sections merge. The typed getters go through FindKey and convert the value text at each
 * call. Save writes plain text, or leaves the work to SavePack when a codec is set. Clear, which
 * both loaders call, ends the life of all records.
 */
#include "KIniFile.h"

#include <windows.h>

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "Diagnostics.h"
#include "FileNameId.h"
#include "KCodec.h"
#include "KMemClass.h"
#include "KPakFile.h"
#include "PackedFile.h"
#include "StringFunctions.h"
#include "StringValues.h"
#include "WriteFileViaTemp.h"

namespace
{
const unsigned long kMaxIniSize = 0x1000000;
const int kNameSize = 64;      // a bracketed section name and its terminator
const int kNumberText = 64;    // numbers are read from the first 63 characters of a value
const int kListText = 256;     // lists of numbers from the first 255
const int kMaxStructText = 511;

// Shared by all KIniFile objects. Only saving reads it, since Load tells a packed file by its
// signature.
int s_nIniCodec = 0;

// "Main" -> "[Main]"; a name that starts with "[" is taken as it is. False when it does not fit.
bool BracketName(const char* section, char* out)
{
    if (!section)
        return false;
    const size_t length = strlen(section);
    if (section[0] == '[')
    {
        if (length >= kNameSize)
            return false;
        memcpy(out, section, length + 1);
        return true;
    }
    // Two brackets and the terminator are added: a name of 61 characters becomes 63 and fills the
    // 64 places, one of 62 is refused.
    if (length + 2 >= kNameSize)
        return false;
    out[0] = '[';
    memcpy(out + 1, section, length);
    out[length + 1] = ']';
    out[length + 2] = 0;
    return true;
}

// The type of the output chooses the parser for ReadNumber and ReadPair. Both parsers stop at the
// first character that cannot belong to the number and give 0 when there is none.
template <typename T> T ToNumber(const char* text);
template <> int ToNumber<int>(const char* text)
{
    return atoi(text);
}
template <> float ToNumber<float>(const char* text)
{
    return static_cast<float>(atof(text));
}

// The number at the head of a value's first 63 characters, or the default for a missing key.
template <typename T> int ReadNumber(const TIniKey* found, T defaultValue, T* out)
{
    // The default is used only for a missing key. A key whose text is no number gives 0 and still
    // returns 1.
    if (!found)
    {
        *out = defaultValue;
        return 0;
    }
    char number[kNumberText];
    g_StrCpyLen(number, found->pValue, sizeof(number));
    *out = ToNumber<T>(number);
    return 1;
}

// "a,b"; b is 0 without a comma. Both untouched for a missing key.
template <typename T> int ReadPair(const TIniKey* found, T* a, T* b)
{
    if (!found)
        return 0;
    // The value need not be cut: atoi stops at the comma by itself, so "640,480" gives 640 and
    // 480.
    const char* comma = strchr(found->pValue, ',');
    *a = ToNumber<T>(found->pValue);
    *b = comma ? ToNumber<T>(comma + 1) : T(0);
    return 1;
}

// The format names three or four fields; those that do not scan stay as they were.
int ScanFloats(const TIniKey* found, const char* format, float* values)
{
    if (!found)
        return 0;
    char list[kListText];
    g_StrCpyLen(list, found->pValue, sizeof(list));
    // The result is 1 however many fields scan: "1.5,2" sets two values and leaves the third. A
    // three-field format ignores the fourth address, so the caller's array may hold just three
    // floats.
    sscanf(list, format, &values[0], &values[1], &values[2], &values[3]);
    return 1;
}

// The text of formatted numbers, for the writers.
class NumberText
{
public:
    // The longest text the writers here make is two floats of up to 47 characters each and a
    // comma, 95 in all, which fits the buffer.
    NumberText(const char* format, ...)
    {
        va_list args;
        va_start(args, format);
        vsnprintf(m_szText, sizeof(m_szText), format, args);
        va_end(args);
    }
    operator const char*() const { return m_szText; }

private:
    char m_szText[128];
};

bool IsAsciiLetterOrDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Meant for the capitals that WriteStruct writes: 'A' is 65, so 65 - 55 gives 10, and 'F' gives
// 15.
int HexDigit(char c)
{
    return c >= '0' && c <= '9' ? c - '0' : c - 55;
}

// Lengths are summed wide: the text of a file of many keys is refused, not wrapped round.
unsigned long long SectionTextLength(const TIniSection* section)
{
    // Must count exactly what BuildText writes, as the buffer is allocated from this sum. A
    // section "[A]" with the key x=1 takes 3 + 2 for its name line, 1 + 1 + 1 + 2 for the key and
    // 2 for the blank line, 12 in all.
    unsigned long long length = strlen(section->pSection) + 2;
    for (const TIniKey* key = section->KeyHead.pNextNode; key; key = key->pNextNode)
        length += strlen(key->pKey) + 1 + strlen(key->pValue) + 2;
    return length + 2;
}

char* AppendText(char* at, const char* text)
{
    const size_t length = strlen(text);
    memcpy(at, text, length);
    return at + length;
}
}

KIniFile::KIniFile() : m_Offset(0)
{
    memset(&m_Header, 0, sizeof(m_Header));
}

KIniFile::~KIniFile()
{
    Clear();
}

// Records and texts go together, so the link to the first section must go as well, or searches
// would follow freed memory. Record pointers held from before are dead afterwards.
void KIniFile::Clear()
{
    m_MemStack.FreeAllChunks();
    m_Header.pNextNode = nullptr;
    m_Offset = 0;
}

// Blocks stay 8-byte aligned, since records and texts share the stack.
void* KIniFile::Alloc(unsigned long size)
{
    if (size > kMaxIniSize * 2)
        return nullptr;
    // Rounds up to a multiple of 8: 5 becomes 12 & ~7 = 8, and 9 becomes 16. A size of 0 counts as
    // 1 and takes 8 bytes.
    return m_MemStack.Push(static_cast<int>(((size ? size : 1) + 7) & ~7ul));
}

char* KIniFile::CopyText(const char* text)
{
    const size_t length = strlen(text);
    if (length >= kMaxIniSize)
        return nullptr;
    char* copy = static_cast<char*>(Alloc(static_cast<unsigned long>(length) + 1));
    if (copy)
        memcpy(copy, text, length + 1);
    return copy;
}

int KIniFile::Load(const char* fileName)
{
    if (!fileName || !fileName[0])
    {
        g_DebugLog("[INI] invalid file name");
        return 0;
    }
    // From here on a failure leaves the object empty; only a missing file name, refused above,
    // keeps the old keys.
    Clear();
    KPakFile file;
    if (!file.Open(fileName))
    {
        g_DebugLog("[INI] Can't open ini file: %s", fileName);
        return 0;
    }
    const unsigned long size = file.Size();
    g_DebugLog("[INI] Loading file: %s size=%u", fileName, static_cast<unsigned>(size));
    if (size == 0 || size > kMaxIniSize)
    {
        g_DebugLog("[INI] Invalid ini size: %s size=%u", fileName, static_cast<unsigned>(size));
        return 0;
    }
    // ParseText puts a terminator after the last line, which may be one byte past the file's text,
    // so the buffer is longer than the file.
    char* text = static_cast<char*>(Alloc(size + 4));
    if (!text)
    {
        g_DebugLog("[INI] MemStack alloc failed: %s size=%u", fileName, static_cast<unsigned>(size));
        return 0;
    }
    memset(text, 0, size + 4);
    const unsigned long done = file.Read(text, size);
    if (done != size)
    {
        g_DebugLog("[INI] Read failed: %s read=%u expected=%u", fileName, static_cast<unsigned>(done),
                   static_cast<unsigned>(size));
        Clear();
        return 0;
    }
    // A whole header must fit before the signature counts; a shorter file that begins with PACK is
    // parsed as text.
    if (size >= sizeof(TPackHeader) && memcmp(text, "PACK", 4) == 0)
    {
        // Closed first because LoadPack reads the file again by name. Its Clear also frees the
        // buffer, so text must not be used after that call.
        file.Close();
        g_DebugLog("[INI] PACK file detected: %s", fileName);
        if (LoadPack(fileName))
            return 1;
        g_DebugLog("[INI] LoadPack failed: %s", fileName);
        return 0;
    }
    if (!ParseText(text, static_cast<int>(size)))
    {
        g_DebugLog("[INI] MemStack alloc failed: %s size=%u", fileName, static_cast<unsigned>(size));
        Clear();
        return 0;
    }
    return 1;
}

int KIniFile::LoadPack(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    Clear();
    KMemClass unpacked;
    unsigned long length = 0;
    const KPackedRead read = g_ReadPackedFile(fileName, kMaxIniSize, unpacked, length);
    if (read == PACKED_DAMAGED)
        g_DebugLog("Ini file unpack fail : %s", fileName);
    if (read != PACKED_OK)
        return 0;
    // The text is cut in place and its records point into it, so it lives in the object's stack.
    char* text = static_cast<char*>(Alloc(length + 2));
    if (!text)
        return 0;
    // Two bytes past the length are copied too, so the unpacked block must hold them; they give
    // ParseText room for its last terminator.
    memcpy(text, unpacked.GetMemPtr(), length + 2);
    if (!ParseText(text, static_cast<int>(length)))
    {
        Clear();
        return 0;
    }
    return 1;
}

// Lines end at every CR and every LF. The text is cut in place: its buffer ends in zeros.
int KIniFile::ParseText(char* text, int length)
{
    char section[kNameSize] = "[MAIN]";
    for (m_Offset = 0; m_Offset < length; ++m_Offset)
    {
        // For "a=1\r\nb=2" the zeros go to offsets 3, 4 and 8: the LF after the CR makes an empty
        // line, which ParseLine passes over, and the last zero lies just past the 8 characters.
        const int start = m_Offset;
        while (m_Offset < length && text[m_Offset] != '\r' && text[m_Offset] != '\n')
            ++m_Offset;
        text[m_Offset] = 0;
        if (!ParseLine(text + start, m_Offset - start, section))
            return 0;
    }
    return 1;
}

// A key line starts with a letter or digit; "[" starts a section; anything else is a comment.
int KIniFile::ParseLine(char* line, int length, char* section)
{
    if (length == 0)
        return 1;
    if (line[0] == '[')
    {
        // The whole line becomes the name, with anything after the closing bracket, cut to 63
        // characters to fit the caller's buffer. No record is made yet: StoreKey adds the section
        // with its first key, so a load keeps no section without keys.
        const int kept = length < kNameSize - 1 ? length : kNameSize - 1;
        memcpy(section, line, kept);
        section[kept] = 0;
        return 1;
    }
    if (!IsAsciiLetterOrDigit(line[0]))
        return 1;
    // Only the first "=" splits, and spaces stay: "Left = 5" gives the key "Left " and the value "
    // 5".
    char* value = static_cast<char*>(memchr(line, '=', length));
    // Without a "=" the value points at the terminator that ParseText wrote at line[length], so
    // the key gets an empty value.
    if (value)
        *value++ = 0;
    else
        value = line + length;
    return StoreKey(section, line, value);
}

// Copies both texts, so the record does not depend on the parsed buffer or a caller's temporary.
// Linking it is left to StoreKey.
TIniKey* KIniFile::NewKey(std::uint32_t id, const char* key, const char* value)
{
    TIniKey* node = static_cast<TIniKey*>(Alloc(sizeof(TIniKey)));
    char* keyCopy = CopyText(key);
    char* valueCopy = CopyText(value);
    if (!node || !keyCopy || !valueCopy)
        return nullptr;
    node->dwID = id;
    node->pKey = keyCopy;
    node->pValue = valueCopy;
    node->pNextNode = nullptr;
    return node;
}

// Nothing is linked until every record and text has its memory, so a refusal changes nothing.
int KIniFile::StoreKey(const char* bracketedSection, const char* key, const char* value)
{
    // Keys are matched by id alone, not by text, so the searches in FindKey, GetNextKey and
    // EraseKey must compute it the same way.
    const std::uint32_t keyId = g_FileName2Id(key);
    TIniSection* section = FindSectionById(g_FileName2Id(bracketedSection));
    if (section)
    {
        // KeyHead acts as the node before the first key. When no key matches, last ends at the
        // tail, or at KeyHead in an empty section, and the new key is appended there.
        TIniKey* last = &section->KeyHead;
        for (TIniKey* node = last->pNextNode; node; last = node, node = node->pNextNode)
        {
            if (node->dwID != keyId)
                continue;
            // Room is judged by the present text, not the first one stored: after "5" has replaced
            // "100", writing "20" needs a new copy. The text it replaces stays in the stack until
            // Clear.
            if (strlen(value) <= strlen(node->pValue))
            {
                strcpy(node->pValue, value);
                return 1;
            }
            char* copy = CopyText(value);
            if (!copy)
                return 0;
            node->pValue = copy;
            return 1;
        }
        TIniKey* node = NewKey(keyId, key, value);
        if (!node)
            return 0;
        last->pNextNode = node;
        return 1;
    }

    TIniSection* added = static_cast<TIniSection*>(Alloc(sizeof(TIniSection)));
    char* name = CopyText(bracketedSection);
    TIniKey* node = NewKey(keyId, key, value);
    if (!added || !name || !node)
        return 0;
    added->dwID = g_FileName2Id(bracketedSection);
    added->pSection = name;
    memset(&added->KeyHead, 0, sizeof(added->KeyHead));
    added->KeyHead.pNextNode = node;
    added->pNextNode = nullptr;
    TIniSection* last = &m_Header;
    while (last->pNextNode)
        last = last->pNextNode;
    last->pNextNode = added;
    return 1;
}

TIniSection* KIniFile::FindSectionById(std::uint32_t id)
{
    for (TIniSection* section = m_Header.pNextNode; section; section = section->pNextNode)
        if (section->dwID == id)
            return section;
    return nullptr;
}

TIniSection* KIniFile::FindSection(const char* section)
{
    char name[kNameSize];
    if (!BracketName(section, name))
        return nullptr;
    return FindSectionById(g_FileName2Id(name));
}

TIniKey* KIniFile::FindKey(const char* section, const char* key)
{
    TIniSection* found = FindSection(section);
    if (!found || !key)
        return nullptr;
    const std::uint32_t id = g_FileName2Id(key);
    for (TIniKey* node = found->KeyHead.pNextNode; node; node = node->pNextNode)
        if (node->dwID == id)
            return node;
    return nullptr;
}

// "[S]\r\n", then "key=value\r\n" for each key, then "\r\n", for each section in order.
int KIniFile::BuildText(KMemClass& text, unsigned long* length)
{
    unsigned long long total = 0;
    for (const TIniSection* section = m_Header.pNextNode; section; section = section->pNextNode)
        total += SectionTextLength(section);
    *length = 0;
    if (total == 0)
        return 1;
    // The sum is tested while still 64 bits wide, before the casts to unsigned long below.
    if (total > kMaxIniSize * 4ull)
        return 0;
    char* at = static_cast<char*>(text.Alloc(static_cast<unsigned long>(total)));
    if (!at)
        return 0;
    // Has to write in step with SectionTextLength: the buffer has no spare byte, and the text gets
    // no terminator.
    for (const TIniSection* section = m_Header.pNextNode; section; section = section->pNextNode)
    {
        at = AppendText(at, section->pSection);
        at = AppendText(at, "\r\n");
        for (const TIniKey* key = section->KeyHead.pNextNode; key; key = key->pNextNode)
        {
            at = AppendText(at, key->pKey);
            *at++ = '=';
            at = AppendText(at, key->pValue);
            at = AppendText(at, "\r\n");
        }
        at = AppendText(at, "\r\n");
    }
    *length = static_cast<unsigned long>(total);
    return 1;
}

int KIniFile::Save(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    g_DebugLog("KIniFile::Save: %s | Section: %d | Key: %d\n", fileName, GetSectionCount(), GetKeyCount());
    if (s_nIniCodec)
        return SavePack(fileName);
    KMemClass text;
    unsigned long length = 0;
    if (!BuildText(text, &length))
        return 0;
    return g_WriteFileViaTemp(fileName, text.GetMemPtr(), length, nullptr, 0);
}

int KIniFile::SavePack(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    KMemClass text;
    unsigned long length = 0;
    if (!BuildText(text, &length))
        return 0;
    KCodec* codec = nullptr;
    g_InitCodec(&codec, s_nIniCodec);
    if (!codec)
        return 0;
    KMemClass packed;
    // GetPackLen sizes the output block before packing; the real packed length starts at 0 here
    // and is read from info after Encode.
    TCodeInfo info = {static_cast<unsigned char*>(text.GetMemPtr()), length,
                      static_cast<unsigned char*>(packed.Alloc(codec->GetPackLen(length))), 0};
    // Without an output block Encode is not called. The codec is released before the result is
    // tested, so both outcomes free it.
    const int encoded = info.lpPack && codec->Encode(&info);
    g_FreeCodec(&codec, s_nIniCodec);
    if (!encoded)
        return 0;
    TPackHeader header = {{'P', 'A', 'C', 'K'}, length, info.dwPackLen, s_nIniCodec};
    return g_WriteFileViaTemp(fileName, &header, sizeof(header), info.lpPack, info.dwPackLen);
}

int KIniFile::GetString(const char* section, const char* key, const char* defaultValue, char* out, int size)
{
    const TIniKey* found = FindKey(section, key);
    g_StrCpyLen(out, found ? found->pValue : defaultValue ? defaultValue : "", size);
    return found != nullptr;
}

int KIniFile::GetInteger(const char* section, const char* key, int defaultValue, int* out)
{
    return ReadNumber(FindKey(section, key), defaultValue, out);
}

int KIniFile::GetInteger2(const char* section, const char* key, int* a, int* b)
{
    return ReadPair(FindKey(section, key), a, b);
}

// Sets the outputs to 0 before the search, so unlike GetInteger2 a missing key leaves three zeros.
// Absent parts are 0 too: "7,8" gives 7, 8 and 0.
int KIniFile::GetInteger3(const char* section, const char* key, int* a, int* b, int* c)
{
    *a = *b = *c = 0;
    const TIniKey* found = FindKey(section, key);
    if (!found)
        return 0;
    const char* second = strchr(found->pValue, ',');
    const char* third = second ? strchr(second + 1, ',') : nullptr;
    *a = atoi(found->pValue);
    *b = second ? atoi(second + 1) : 0;
    *c = third ? atoi(third + 1) : 0;
    return 1;
}

int KIniFile::GetFloat(const char* section, const char* key, float defaultValue, float* out)
{
    return ReadNumber(FindKey(section, key), defaultValue, out);
}

int KIniFile::GetFloat2(const char* section, const char* key, float* a, float* b)
{
    return ReadPair(FindKey(section, key), a, b);
}

int KIniFile::GetFloat3(const char* section, const char* key, float* values)
{
    return ScanFloats(FindKey(section, key), "%f,%f,%f", values);
}

int KIniFile::GetFloat4(const char* section, const char* key, float* values)
{
    return ScanFloats(FindKey(section, key), "%f,%f,%f,%f", values);
}

// Only a capital T at the start counts as true: "True" gives 1, "true" and "1" give 0. The result
// tells whether the key exists, not its value.
int KIniFile::GetBool(const char* section, const char* key, int* out)
{
    const TIniKey* found = FindKey(section, key);
    if (!found)
        return 0;
    *out = found->pValue[0] == 'T';
    return 1;
}

int KIniFile::GetRect(const char* section, const char* key, tagRECT* rect)
{
    const TIniKey* found = FindKey(section, key);
    if (!found)
        return 0;
    char list[kListText];
    g_StrCpyLen(list, found->pValue, sizeof(list));
    // One cursor is handed by address to both helpers, so the numbers must stand in the order
    // left, top, right, bottom.
    const char* cursor = list;
    LONG* sides[] = {&rect->left, &rect->top, &rect->right, &rect->bottom};
    for (int i = 0; i < 4; ++i)
    {
        *sides[i] = ZNT_StringGetInt(&cursor, 0);
        if (i < 3)
            ZNT_StringSkipSymbol(&cursor, ',');
    }
    return 1;
}

int KIniFile::GetStruct(const char* section, const char* key, void* buffer, int size)
{
    const TIniKey* found = FindKey(section, key);
    if (!found || size < 0)
        return 0;
    const size_t length = strlen(found->pValue);
    // The text must have exactly two characters per byte, and a mismatch is refused before the
    // buffer is touched. Twice a size is even, so 510 characters, or 255 bytes, is the most that
    // passes.
    if (length > kMaxStructText || length != static_cast<size_t>(size) * 2)
        return 0;
    unsigned char* bytes = static_cast<unsigned char*>(buffer);
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<unsigned char>(HexDigit(found->pValue[2 * i]) * 16 + HexDigit(found->pValue[2 * i + 1]));
    return 1;
}

int KIniFile::IsSectionExist(const char* section)
{
    return FindSection(section) != nullptr;
}

// Walks the sections: null or an empty name gives the first, and the name put into out is passed
// in to get the next. It comes back bracketed, which FindSection takes as it is. An unknown
// section ends the walk.
int KIniFile::GetNextSection(const char* section, char* out)
{
    const TIniSection* next = m_Header.pNextNode;
    if (section && section[0])
    {
        const TIniSection* found = FindSection(section);
        next = found ? found->pNextNode : nullptr;
    }
    if (!next)
        return 0;
    g_StrCpyLen(out, next->pSection, kNameSize);
    return 1;
}

// The same walk within one section. It looks up the key passed in each time, so a caller that
// erases keys on the way must fetch the next name before erasing the present one, or the walk
// ends.
int KIniFile::GetNextKey(const char* section, const char* key, char* out)
{
    const TIniSection* found = FindSection(section);
    if (!found)
        return 0;
    const TIniKey* next = found->KeyHead.pNextNode;
    if (key && key[0])
    {
        const std::uint32_t id = g_FileName2Id(key);
        while (next && next->dwID != id)
            next = next->pNextNode;
        next = next ? next->pNextNode : nullptr;
    }
    if (!next)
        return 0;
    g_StrCpyLen(out, next->pKey, kNameSize);
    return 1;
}

int KIniFile::GetSectionCount()
{
    int count = 0;
    for (const TIniSection* section = m_Header.pNextNode; section; section = section->pNextNode)
        ++count;
    return count;
}

int KIniFile::GetKeyCount()
{
    int count = 0;
    for (const TIniSection* section = m_Header.pNextNode; section; section = section->pNextNode)
        for (const TIniKey* key = section->KeyHead.pNextNode; key; key = key->pNextNode)
            ++count;
    return count;
}

int KIniFile::SetKeyValue(const char* section, const char* key, const char* value)
{
    char name[kNameSize];
    if (!key || !value || !BracketName(section, name))
        return 0;
    return StoreKey(name, key, value);
}

int KIniFile::SetKeyValue5(const char* section, const char* key, const char* value)
{
    if (!section || !key || !value || !section[0] || !key[0])
        return 0;
    return SetKeyValue(section, key, value);
}

int KIniFile::WriteString(const char* section, const char* key, const char* text)
{
    return SetKeyValue(section, key, text);
}

int KIniFile::WriteString5(const char* section, const char* key, const char* text)
{
    return SetKeyValue5(section, key, text);
}

int KIniFile::WriteInteger(const char* section, const char* key, int value)
{
    return SetKeyValue(section, key, NumberText("%d", value));
}

int KIniFile::WriteInteger5(const char* section, const char* key, int value)
{
    return SetKeyValue5(section, key, NumberText("%d", value));
}

int KIniFile::WriteInteger2(const char* section, const char* key, int a, int b)
{
    return SetKeyValue(section, key, NumberText("%d,%d", a, b));
}

int KIniFile::WriteInteger3(const char* section, const char* key, int a, int b, int c)
{
    return SetKeyValue(section, key, NumberText("%d,%d,%d", a, b, c));
}

int KIniFile::WriteInteger35(const char* section, const char* key, int a, int b, int c)
{
    return SetKeyValue5(section, key, NumberText("%d,%d,%d", a, b, c));
}

int KIniFile::WriteDword(const char* section, const char* key, unsigned long value)
{
    return SetKeyValue(section, key, NumberText("%lu", value));
}

int KIniFile::WriteFloat(const char* section, const char* key, float value)
{
    // Six decimals are written: 0.5 is stored as "0.500000", and finer digits are rounded away.
    return SetKeyValue(section, key, NumberText("%f", value));
}

int KIniFile::WriteFloat2(const char* section, const char* key, float a, float b)
{
    return SetKeyValue(section, key, NumberText("%f,%f", a, b));
}

int KIniFile::WriteStruct(const char* section, const char* key, const void* buffer, int size)
{
    // At most 511 / 2 = 255 bytes, as in GetStruct: 510 digits and the terminator fit the 512
    // places.
    if (size < 0 || size > kMaxStructText / 2)
        return 0;
    static const char kHex[] = "0123456789ABCDEF";
    const unsigned char* bytes = static_cast<const unsigned char*>(buffer);
    char text[kMaxStructText + 1];
    for (int i = 0; i < size; ++i)
    {
        // The high digit comes first, as GetStruct expects: a byte of 31 becomes "1F".
        text[2 * i] = kHex[bytes[i] >> 4];
        text[2 * i + 1] = kHex[bytes[i] & 15];
    }
    text[2 * size] = 0;
    return SetKeyValue(section, key, text);
}

int KIniFile::ChangeWindowsPos(int x, int y, const char* section)
{
    // Both writes run before their results are joined, so a failed "Left" does not keep "Top" from
    // being stored.
    const int left = WriteInteger(section, "Left", x);
    const int top = WriteInteger(section, "Top", y);
    return left && top;
}

int KIniFile::EraseKey(const char* section, const char* key)
{
    TIniSection* found = FindSection(section);
    if (!found || !key)
        return 0;
    const std::uint32_t id = g_FileName2Id(key);
    // The loop holds the node before the key under test, beginning with KeyHead, so the first key
    // is unlinked like the others. The record's memory stays in the stack until Clear.
    for (TIniKey* last = &found->KeyHead; last->pNextNode; last = last->pNextNode)
    {
        if (last->pNextNode->dwID == id)
        {
            last->pNextNode = last->pNextNode->pNextNode;
            return 1;
        }
    }
    return 0;
}

int KIniFile::EraseSection(const char* section)
{
    TIniSection* found = FindSection(section);
    if (!found)
        return 0;
    found->KeyHead.pNextNode = nullptr;
    return 1;
}

void g_SetIniCodec(int method)
{
    s_nIniCodec = method;
}
