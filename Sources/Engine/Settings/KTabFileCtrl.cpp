/*
 * Keeps an editable table as a linked list of rows, each owning a linked list of cells, and
 * converts it to and from tab-separated text. Loading reads a file's bytes and passes them to
 * AddText, which cuts lines and has AddLine cut the cells. Getters and writers first turn names
 * into 1-based row and column numbers, then meet in a few numeric helpers. A failed name lookup is
 * -1, which those helpers treat as no cell: reads give the default and writes return 0.
 */
#include "KTabFileCtrl.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "Diagnostics.h"
#include "KMemClass.h"
#include "KPakFile.h"
#include "PackedFile.h"
#include "StringFunctions.h"
#include "WriteFileViaTemp.h"

namespace
{
const int kNumberText = 64;
// Limits the unpacked length to 16 MiB; g_ReadPackedFile refuses a header that names more before
// it allocates.
const unsigned long kMaxPackedTable = 0x1000000;   // as for packed INI files

bool IsLineEnd(char c)
{
    return c == '\r' || c == '\n';
}

std::string IntegerText(int value)
{
    char text[16];
    snprintf(text, sizeof(text), "%d", value);
    return text;
}

// "%f" keeps six decimals, so 0.5 becomes "0.500000" and 0.0000001 becomes "0.000000". The largest
// float has 39 digits before the point, 47 characters with sign, point and decimals, which the
// buffer holds.
std::string FloatText(float value)
{
    char text[64];
    snprintf(text, sizeof(text), "%f", value);
    return text;
}

TTabColNode* NextCell(KNode* node)
{
    return static_cast<TTabColNode*>(node ? node->GetNext() : nullptr);
}
}

TTabColNode::TTabColNode(const char* text, int length) : m_pString(nullptr)
{
    SetText(text, length);
}

TTabColNode::~TTabColNode()
{
    delete[] m_pString;
}

// The copy is made before the old string is deleted, so text may point into this cell's present
// string. text needs no ending zero: exactly length bytes are taken and the zero is added here.
void TTabColNode::SetText(const char* text, int length)
{
    char* copy = new char[length + 1];
    memcpy(copy, text, length);
    copy[length] = 0;
    delete[] m_pString;
    m_pString = copy;
}

TTabLineNode::~TTabLineNode()
{
    while (KNode* cell = m_ColList.RemoveHead())
        delete cell;
}

KTabFileCtrl::KTabFileCtrl() {}

KTabFileCtrl::~KTabFileCtrl()
{
    Clear();
}

void KTabFileCtrl::Clear()
{
    while (KNode* line = m_RowList.RemoveHead())
        delete line;
}

// Each line is cut at every tab; an empty line is a row without cells, as Save writes one.
void KTabFileCtrl::AddLine(const char* line, int length)
{
    TTabLineNode* row = new TTabLineNode;
    m_RowList.AddTail(row);
    if (length == 0)
        return;
    // The loop ends on the piece with no tab behind it, so there is one cell more than there are
    // tabs: "a\t\tb" gives "a", "" and "b", and "a\t" gives "a" and "".
    for (int start = 0;;)
    {
        const char* tab = static_cast<const char*>(memchr(line + start, '\t', length - start));
        const int end = tab ? static_cast<int>(tab - line) : length;
        row->m_ColList.AddTail(new TTabColNode(line + start, end - start));
        if (!tab)
            break;
        start = end + 1;
    }
}

int KTabFileCtrl::Load(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    KPakFile file;
    if (!file.Open(fileName))
    {
        g_DebugLog("Can't open ini file : %s", fileName);
        return 0;
    }
    const unsigned long size = file.Size();
    KMemClass memory;
    char* data = static_cast<char*>(memory.Alloc(size));
    // An empty file succeeds without adding rows. A short read returns before AddText, so the
    // table stays as it was.
    if (size && (!data || file.Read(data, size) != size))
        return 0;
    AddText(data, size);
    return 1;
}

// A table packed like the packed INI files; 0 with the table as it was when the file is missing, is
// not packed or does not unpack.
int KTabFileCtrl::LoadPack(const char* fileName)
{
    KMemClass memory;
    unsigned long size = 0;
    if (g_ReadPackedFile(fileName, kMaxPackedTable, memory, size) != PACKED_OK)
        return 0;
    AddText(static_cast<const char*>(memory.GetMemPtr()), size);
    return 1;
}

// CR, LF and CR LF all end a line; a line end at the very end starts no further row.
void KTabFileCtrl::AddText(const char* data, unsigned long size)
{
    for (unsigned long pos = 0; pos < size;)
    {
        const unsigned long start = pos;
        while (pos < size && !IsLineEnd(data[pos]))
            ++pos;
        AddLine(data + start, static_cast<int>(pos - start));
        // Skipping the '\n' of a CR LF pair keeps it from counting as an extra empty line:
        // "a\r\n\r\nb" gives "a", one row without cells, and "b".
        if (pos < size && data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n')
            ++pos;
        ++pos;
    }
}

int KTabFileCtrl::Save(const char* fileName)
{
    if (!fileName || !fileName[0])
        return 0;
    std::string text;
    for (KNode* line = m_RowList.GetHead(); line; line = line->GetNext())
    {
        const KNodeList& cells = static_cast<TTabLineNode*>(line)->m_ColList;
        for (TTabColNode* cell = static_cast<TTabColNode*>(cells.GetHead()); cell; cell = NextCell(cell))
        {
            // The tab goes before each cell but the first, so a row ends without a stray tab,
            // which Load would read as one more empty cell.
            if (cell != cells.GetHead())
                text += '\t';
            text += cell->m_pString;
        }
        text += "\r\n";
    }
    return g_WriteFileViaTemp(fileName, text.data(), static_cast<unsigned long>(text.size()), nullptr, 0);
}

// The width is the cell count of row 1 alone; other rows may be longer or shorter.
int KTabFileCtrl::GetWidth()
{
    TTabLineNode* first = GetLine(1);
    return first ? static_cast<int>(first->m_ColList.GetNodeCount()) : 0;
}

int KTabFileCtrl::GetHeight()
{
    return static_cast<int>(m_RowList.GetNodeCount());
}

// Rows count from 1. The walk starts at the head each time, so its cost grows with the row number;
// a row past the end gives null.
TTabLineNode* KTabFileCtrl::GetLine(int row)
{
    if (row < 1)
        return nullptr;
    KNode* line = m_RowList.GetHead();
    for (int r = 1; line && r < row; ++r)
        line = line->GetNext();
    return static_cast<TTabLineNode*>(line);
}

TTabColNode* KTabFileCtrl::GetCell(int row, int column)
{
    TTabLineNode* line = GetLine(row);
    if (!line || column < 1)
        return nullptr;
    KNode* cell = line->m_ColList.GetHead();
    for (int c = 1; cell && c < column; ++c)
        cell = cell->GetNext();
    return static_cast<TTabColNode*>(cell);
}

// Grows the table until the cell exists. In a table of two rows, cell (4, 3) adds rows 3 and 4,
// then three empty cells to row 4; row 3 stays without cells. Numbers below 1, such as a failed
// lookup's -1, are refused before anything is added.
TTabColNode* KTabFileCtrl::MakeCell(int row, int column)
{
    if (row < 1 || column < 1)
        return nullptr;
    for (int height = GetHeight(); height < row; ++height)
        m_RowList.AddTail(new TTabLineNode);
    TTabLineNode* line = GetLine(row);
    for (int width = static_cast<int>(line->m_ColList.GetNodeCount()); width < column; ++width)
        line->m_ColList.AddTail(new TTabColNode("", 0));
    return GetCell(row, column);
}

// Row 1 or less is the first row; null when the table is empty or the row does not exist.
TTabLineNode* KTabFileCtrl::ExistingLine(int row)
{
    return GetLine(row < 1 ? 1 : row);
}

int KTabFileCtrl::FindRow(const char* row)
{
    if (!row)
        return -1;
    int r = 1;
    for (KNode* line = m_RowList.GetHead(); line; line = line->GetNext(), ++r)
    {
        KNode* first = static_cast<TTabLineNode*>(line)->m_ColList.GetHead();
        // A row without cells ends the search, so names below an empty line are not found.
        if (!first)
            return -1;
        if (strcmp(static_cast<TTabColNode*>(first)->m_pString, row) == 0)
            return r;
    }
    return -1;
}

int KTabFileCtrl::FindColumn(const char* column)
{
    TTabLineNode* first = GetLine(1);
    if (!first || !column)
        return -1;
    int c = 1;
    for (KNode* cell = first->m_ColList.GetHead(); cell; cell = cell->GetNext(), ++c)
        if (strcmp(static_cast<TTabColNode*>(cell)->m_pString, column) == 0)
            return c;
    return -1;
}

// The pointer is to the cell's own string and is valid only until that cell is rewritten or
// removed.
const char* KTabFileCtrl::GetColName(int column)
{
    TTabColNode* cell = GetCell(1, column);
    return cell ? cell->m_pString : nullptr;
}

const char* KTabFileCtrl::GetRowName(int row)
{
    TTabColNode* cell = GetCell(row, 1);
    return cell ? cell->m_pString : nullptr;
}

int KTabFileCtrl::Column(const char* columnName, int byName)
{
    return byName ? FindColumn(columnName) : Str2Col(columnName);
}

int KTabFileCtrl::Row(const char* name, int byName)
{
    return byName ? FindRow(name) : Str2Col(name);
}

// out is filled in both cases: from the cell, or from the default, a null default counting as "".
// The result tells whether the cell exists, so an existing empty cell gives "" and 1.
int KTabFileCtrl::ReadString(int row, int column, const char* defaultValue, char* out, int size)
{
    TTabColNode* cell = GetCell(row, column);
    g_StrCpyLen(out, cell ? cell->m_pString : defaultValue ? defaultValue : "", size);
    return cell != nullptr;
}

// The default is for a missing cell only. An existing cell that is empty or not a number goes
// through atoi and gives 0, with 1 returned; "12abc" gives 12.
int KTabFileCtrl::ReadInteger(int row, int column, int defaultValue, int* out)
{
    char number[kNumberText];
    TTabColNode* cell = GetCell(row, column);
    g_StrCpyLen(number, cell ? cell->m_pString : "", sizeof(number));
    *out = cell ? atoi(number) : defaultValue;
    return cell != nullptr;
}

// As in ReadInteger, an empty cell reads as 0 and not as the default.
int KTabFileCtrl::ReadFloat(int row, int column, float defaultValue, float* out)
{
    char number[kNumberText];
    TTabColNode* cell = GetCell(row, column);
    g_StrCpyLen(number, cell ? cell->m_pString : "", sizeof(number));
    *out = cell ? static_cast<float>(atof(number)) : defaultValue;
    return cell != nullptr;
}

int KTabFileCtrl::GetString(const char* rowName, const char* columnName, const char* defaultValue, char* out,
                            int size)
{
    return ReadString(FindRow(rowName), FindColumn(columnName), defaultValue, out, size);
}

int KTabFileCtrl::GetString(int row, int column, const char* defaultValue, char* out, int size)
{
    return ReadString(row, column, defaultValue, out, size);
}

int KTabFileCtrl::GetString(int row, const char* columnName, const char* defaultValue, char* out, int size,
                            int byName)
{
    return ReadString(row, Column(columnName, byName), defaultValue, out, size);
}

int KTabFileCtrl::GetInteger(const char* rowName, const char* columnName, int defaultValue, int* out)
{
    return ReadInteger(FindRow(rowName), FindColumn(columnName), defaultValue, out);
}

int KTabFileCtrl::GetInteger(int row, int column, int defaultValue, int* out)
{
    return ReadInteger(row, column, defaultValue, out);
}

int KTabFileCtrl::GetInteger(int row, const char* columnName, int defaultValue, int* out, int byName)
{
    return ReadInteger(row, Column(columnName, byName), defaultValue, out);
}

int KTabFileCtrl::GetFloat(const char* rowName, const char* columnName, float defaultValue, float* out)
{
    return ReadFloat(FindRow(rowName), FindColumn(columnName), defaultValue, out);
}

int KTabFileCtrl::GetFloat(int row, int column, float defaultValue, float* out)
{
    return ReadFloat(row, column, defaultValue, out);
}

int KTabFileCtrl::GetFloat(int row, const char* columnName, float defaultValue, float* out, int byName)
{
    return ReadFloat(row, Column(columnName, byName), defaultValue, out);
}

// A length from 1 up to the text's own cuts it: of "abcdef", 3 stores "abc", while 0 or 9 stores
// all six characters.
int KTabFileCtrl::WriteString(int row, int column, const char* text, int length)
{
    // Tested before MakeCell, so that a null text does not grow the table.
    if (!text)
        return 0;
    const int whole = static_cast<int>(strlen(text));
    TTabColNode* cell = MakeCell(row, column);
    if (!cell)
        return 0;
    cell->SetText(text, length > 0 && length < whole ? length : whole);
    return 1;
}

int KTabFileCtrl::WriteString(int row, const char* columnName, const char* text, int byName)
{
    return WriteString(row, Column(columnName, byName), text);
}

// Both names must already exist: a missing one gives -1, which MakeCell refuses. No row is added,
// though a short row is filled up to the column.
int KTabFileCtrl::WriteString(const char* rowName, const char* columnName, const char* text)
{
    return WriteString(FindRow(rowName), FindColumn(columnName), text);
}

int KTabFileCtrl::WriteInteger(int row, int column, int value)
{
    return WriteString(row, column, IntegerText(value).c_str());
}

int KTabFileCtrl::WriteInteger(int row, const char* columnName, int value, int byName)
{
    return WriteString(row, columnName, IntegerText(value).c_str(), byName);
}

int KTabFileCtrl::WriteInteger(const char* rowName, const char* columnName, int value)
{
    return WriteString(rowName, columnName, IntegerText(value).c_str());
}

int KTabFileCtrl::WriteFloat(int row, int column, float value)
{
    return WriteString(row, column, FloatText(value).c_str());
}

int KTabFileCtrl::WriteFloat(int row, const char* columnName, float value, int byName)
{
    return WriteString(row, columnName, FloatText(value).c_str(), byName);
}

int KTabFileCtrl::WriteFloat(const char* rowName, const char* columnName, float value)
{
    return WriteString(rowName, columnName, FloatText(value).c_str());
}

int KTabFileCtrl::InsertNewCol(const char* name)
{
    if (!name || !name[0])
        return -1;
    const int found = FindColumn(name);
    if (found > 0)
        return found;
    // In an empty table the width is 0, so the name goes to column 1 and WriteString creates row
    // 1. Other rows are not padded.
    const int column = GetWidth() + 1;
    WriteString(1, column, name);
    return column;
}

int KTabFileCtrl::InsertAfter(int row)
{
    TTabLineNode* line = ExistingLine(row);
    if (!line)
        return 0;
    line->InsertAfter(new TTabLineNode);
    return 1;
}

int KTabFileCtrl::InsertBefore(int row)
{
    TTabLineNode* line = ExistingLine(row);
    if (!line)
        return 0;
    line->InsertBefore(new TTabLineNode);
    return 1;
}

int KTabFileCtrl::Remove(int row)
{
    TTabLineNode* line = ExistingLine(row);
    if (!line)
        return 0;
    line->Remove();
    delete line;
    return 1;
}

// A name that matches no row changes nothing.
int KTabFileCtrl::InsertAfter(const char* name, int byName)
{
    const int row = Row(name, byName);
    // ExistingLine turns any row below 1 into the first, so without this test a name that is not
    // found, -1, would insert after row 1.
    return row > 0 ? InsertAfter(row) : 0;
}

int KTabFileCtrl::InsertBefore(const char* name, int byName)
{
    const int row = Row(name, byName);
    return row > 0 ? InsertBefore(row) : 0;
}

int KTabFileCtrl::Remove(const char* name, int byName)
{
    const int row = Row(name, byName);
    // Here the same test keeps an unknown name from deleting the first row.
    return row > 0 ? Remove(row) : 0;
}
