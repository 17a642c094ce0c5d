#pragma once

#include "EngineApi.h"
#include "KITabFile.h"
#include "KMemClass.h"

// Where one cell lies in the table's bytes.
struct TTabOffset
{
    int nOffset;
    int nLength;
};

// A read-only table: the file's bytes and an index of every cell. Lines end at CR, LF or CR LF; cells are
// raw bytes between tabs, and an empty cell counts as missing. Names match a cell that begins with them.
class ENGINE_API KTabFile : public KITabFile
{
public:
    KTabFile();
    ~KTabFile() override;

    int  Load(const char* fileName) override;
    // A table read from a file is not written back: always 0.
    int  Save(const char* fileName) override;
    int  FindRow(const char* row) override;
    int  FindColumn(const char* column) override;
    int  GetWidth() override { return m_Width; }
    int  GetHeight() override { return m_Height; }
    int  GetString(const char* rowName, const char* columnName, const char* defaultValue, char* out,
                   int size) override;
    int  GetString(int row, int column, const char* defaultValue, char* out, int size) override;
    int  GetString(int row, const char* columnName, const char* defaultValue, char* out, int size,
                   int byName) override;
    int  GetInteger(const char* rowName, const char* columnName, int defaultValue, int* out) override;
    // Always 1: a missing cell gives the default.
    int  GetInteger(int row, int column, int defaultValue, int* out) override;
    int  GetInteger(int row, const char* columnName, int defaultValue, int* out, int byName) override;
    int  GetFloat(const char* rowName, const char* columnName, float defaultValue, float* out) override;
    int  GetFloat(int row, int column, float defaultValue, float* out) override;
    int  GetFloat(int row, const char* columnName, float defaultValue, float* out, int byName) override;
    void Clear() override;

    static int  IsTabExist(const char* fileName);
    // Letters of a 0-based column index: 0 is "A", 26 "AA", 701 "ZZ"; out holds 3 characters.
    static void Col2Str(int index, char* out);

private:
    int  CreateTabOffset();
    int  CellText(int row, int column, char* out, int size);
    int  ReadInteger(int row, int column, int defaultValue, int* out);
    int  ReadFloat(int row, int column, float defaultValue, float* out);
    int  ReadString(int row, int column, const char* defaultValue, char* out, int size);
    int  Column(const char* columnName, int byName);
    int  CellBeginsWith(int row, int column, const char* name);

    int       m_Width;
    int       m_Height;
    KMemClass m_Memory;       // the file's bytes
    KMemClass m_OffsetTable;  // width x height TTabOffset, row by row

    KTabFile(const KTabFile&) = delete;
    KTabFile& operator=(const KTabFile&) = delete;
};
