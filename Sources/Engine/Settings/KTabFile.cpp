/*
 * Reads a tab-separated table into one block of memory and hands out its cells as text or numbers.
 * Load reads the bytes, then CreateTabOffset records an offset and a length for each cell, row by
 * row. The cells have no terminators in the block, so CellText copies them out. The getters turn
 * names or letters into numbers first; a failed search gives -1 or 0, which CellText refuses, and
 * the default is used.
 */
#include "KTabFile.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KPakFile.h"
#include "MemoryFunctions.h"
#include "StringFunctions.h"

namespace
{
const int kNumberText = 64;   // numbers are read from a cell's first 63 characters

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

// The position after the line end at pos (or the end of the data): CR LF is one end.
unsigned long SkipLineEnd(const char* data, unsigned long size, unsigned long pos)
{
    if (pos >= size)
        return pos;
    if (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n')
        return pos + 2;
    return pos + 1;
}

// Lines of the data; a line end at the very end starts no further line.
unsigned long CountLines(const char* data, unsigned long size)
{
    unsigned long lines = 0;
    // Must split lines as CreateTabOffset does, since the index is sized from this count. An empty
    // line counts: "a\n\nb" has 3.
    for (unsigned long pos = 0; pos < size; ++lines)
    {
        while (pos < size && !IsLineEnd(data[pos]))
            ++pos;
        pos = SkipLineEnd(data, size, pos);
    }
    return lines;
}

void CopyOut(const char* text, unsigned long length, char* out, int size)
{
    if (!out || size <= 0)
        return;
    // Keeps one place for the terminator: "hello" with a size of 4 comes out as "hel".
    if (length > static_cast<unsigned long>(size - 1))
        length = size - 1;
    memcpy(out, text, length);
    out[length] = 0;
}

}

KTabFile::KTabFile() : m_Width(0), m_Height(0) {}

KTabFile::~KTabFile() {}

int KTabFile::Load(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    KPakFile file;
    if (!file.Open(fileName))
    {
        printf("Can't open tab file : %s\n", fileName);
        return 0;
    }
    // Cleared only once the file is open, so a file that cannot be opened leaves the old table in
    // place.
    Clear();
    const unsigned long size = file.Size();
    // An empty file loads as a table without rows or columns.
    if (size == 0)
        return 1;
    void* bytes = m_Memory.Alloc(size);
    // The order matters: reading needs the block, and the index may be built only over bytes that
    // were all read.
    if (!bytes || file.Read(bytes, size) != size || !CreateTabOffset())
    {
        Clear();
        return 0;
    }
    return 1;
}

// Every cell of every line up to the width gets its place; cells a short line lacks are empty, fields
// beyond the width are passed over. A table too large to index is refused.
int KTabFile::CreateTabOffset()
{
    const char* data = static_cast<const char*>(m_Memory.GetMemPtr());
    const unsigned long size = m_Memory.GetMemLen();
    // Offsets and lengths are stored as int, so larger data could not be indexed.
    if (size > 0x7FFFFFFF)
        return 0;
    // The first line alone sets the width, one more than its tabs: "ID\tName\tHP" gives 3.
    unsigned long width = 1;
    for (unsigned long pos = 0; pos < size && !IsLineEnd(data[pos]); ++pos)
        width += data[pos] == '\t';
    const unsigned long height = CountLines(data, size);
    const unsigned long long cells = static_cast<unsigned long long>(width) * height;
    if (cells * sizeof(TTabOffset) > KMEM_MAX_ALLOC)
        return 0;
    TTabOffset* index = static_cast<TTabOffset*>(m_OffsetTable.Alloc(static_cast<unsigned long>(cells * sizeof(TTabOffset))));
    if (!index)
        return 0;

    unsigned long pos = 0;
    for (unsigned long row = 0; row < height; ++row)
    {
        TTabOffset* line = index + row * width;
        unsigned long column = 0;
        // Each pass takes one field, and the loop's step moves over the tab that ended it. A field
        // beyond the width is still scanned, so that pos reaches the line's end.
        for (;; ++pos)
        {
            const unsigned long start = pos;
            while (pos < size && data[pos] != '\t' && !IsLineEnd(data[pos]))
                ++pos;
            if (column < width)
                line[column] = {static_cast<int>(start), static_cast<int>(pos - start)};
            ++column;
            if (pos >= size || data[pos] != '\t')
                break;
        }
        pos = SkipLineEnd(data, size, pos);
        for (; column < width; ++column)
            line[column] = {static_cast<int>(pos), 0};
    }
    // Set last: Clear left both at 0, so a table whose index could not be built has no cell to
    // read.
    m_Width = static_cast<int>(width);
    m_Height = static_cast<int>(height);
    return 1;
}

int KTabFile::Save(const char*)
{
    return 0;
}

void KTabFile::Clear()
{
    m_Memory.Free();
    m_OffsetTable.Free();
    m_Width = 0;
    m_Height = 0;
}

// Copies a cell that exists and is not empty.
int KTabFile::CellText(int row, int column, char* out, int size)
{
    if (row < 1 || row > m_Height || column < 1 || column > m_Width)
        return 0;
    // Cells lie row by row: with a width of 5, row 2 and column 3 are at 1 * 5 + 2 = 7.
    const TTabOffset& cell =
        static_cast<const TTabOffset*>(m_OffsetTable.GetMemPtr())[(row - 1) * m_Width + (column - 1)];
    // An empty cell counts as absent, so the getters use the default for it.
    if (cell.nLength <= 0)
        return 0;
    CopyOut(static_cast<const char*>(m_Memory.GetMemPtr()) + cell.nOffset, cell.nLength, out, size);
    return 1;
}

// Compares only the length of name, case-sensitively, so "Lev" matches a cell "Level". Row and
// column are not checked here; callers must pass ones that exist.
int KTabFile::CellBeginsWith(int row, int column, const char* name)
{
    const TTabOffset& cell =
        static_cast<const TTabOffset*>(m_OffsetTable.GetMemPtr())[(row - 1) * m_Width + (column - 1)];
    const size_t length = strlen(name);
    return length <= static_cast<size_t>(cell.nLength) &&
           memcmp(static_cast<const char*>(m_Memory.GetMemPtr()) + cell.nOffset, name, length) == 0;
}

int KTabFile::FindRow(const char* row)
{
    if (!row || m_Width < 1)
        return -1;
    for (int r = 1; r <= m_Height; ++r)
        if (CellBeginsWith(r, 1, row))
            return r;
    return -1;
}

// The leftmost match wins, so "HP" finds "HPMax" if that column stands before "HP". FindRow
// likewise takes the topmost, beginning with row 1.
int KTabFile::FindColumn(const char* column)
{
    if (!column || m_Height < 1)
        return -1;
    for (int c = 1; c <= m_Width; ++c)
        if (CellBeginsWith(1, c, column))
            return c;
    return -1;
}

int KTabFile::Column(const char* columnName, int byName)
{
    return byName ? FindColumn(columnName) : Str2Col(columnName);
}

int KTabFile::ReadString(int row, int column, const char* defaultValue, char* out, int size)
{
    if (CellText(row, column, out, size))
        return 1;
    g_StrCpyLen(out, defaultValue ? defaultValue : "", size);
    return 0;
}

// Text that is no number gives 0 and counts as used; the default is for empty or absent cells.
int KTabFile::ReadInteger(int row, int column, int defaultValue, int* out)
{
    char number[kNumberText];
    const int used = CellText(row, column, number, sizeof(number));
    *out = used ? atoi(number) : defaultValue;
    return used;
}

int KTabFile::ReadFloat(int row, int column, float defaultValue, float* out)
{
    char number[kNumberText];
    const int used = CellText(row, column, number, sizeof(number));
    *out = used ? static_cast<float>(atof(number)) : defaultValue;
    return used;
}

int KTabFile::GetString(const char* rowName, const char* columnName, const char* defaultValue, char* out, int size)
{
    return ReadString(FindRow(rowName), FindColumn(columnName), defaultValue, out, size);
}

int KTabFile::GetString(int row, int column, const char* defaultValue, char* out, int size)
{
    return ReadString(row, column, defaultValue, out, size);
}

int KTabFile::GetString(int row, const char* columnName, const char* defaultValue, char* out, int size, int byName)
{
    return ReadString(row, Column(columnName, byName), defaultValue, out, size);
}

int KTabFile::GetInteger(const char* rowName, const char* columnName, int defaultValue, int* out)
{
    return ReadInteger(FindRow(rowName), FindColumn(columnName), defaultValue, out);
}

int KTabFile::GetInteger(int row, int column, int defaultValue, int* out)
{
    ReadInteger(row, column, defaultValue, out);
    return 1;
}

int KTabFile::GetInteger(int row, const char* columnName, int defaultValue, int* out, int byName)
{
    return ReadInteger(row, Column(columnName, byName), defaultValue, out);
}

int KTabFile::GetFloat(const char* rowName, const char* columnName, float defaultValue, float* out)
{
    return ReadFloat(FindRow(rowName), FindColumn(columnName), defaultValue, out);
}

int KTabFile::GetFloat(int row, int column, float defaultValue, float* out)
{
    return ReadFloat(row, column, defaultValue, out);
}

int KTabFile::GetFloat(int row, const char* columnName, float defaultValue, float* out, int byName)
{
    return ReadFloat(row, Column(columnName, byName), defaultValue, out);
}

int KTabFile::IsTabExist(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    KPakFile file;
    return file.Open(fileName);
}

// Counts from 0, while Str2Col counts from 1. 26 gives 26 / 26 + 64 = 65 and 26 % 26 + 65 = 65,
// which is "AA"; 701 gives "ZZ", the last of two letters. An index out of range gives an empty
// text, and out needs three places.
void KTabFile::Col2Str(int index, char* out)
{
    if (index < 0 || index > 701)
    {
        out[0] = 0;
        return;
    }
    if (index < 26)
    {
        out[0] = static_cast<char>('A' + index);
        out[1] = 0;
        return;
    }
    out[0] = static_cast<char>(index / 26 + 64);
    out[1] = static_cast<char>(index % 26 + 65);
    out[2] = 0;
}
