#pragma once

#include "EngineApi.h"
#include "KITabFile.h"
#include "KNodeList.h"

// One cell of an editable table: its own copy of the text.
class ENGINE_API TTabColNode : public KNode
{
public:
    TTabColNode(const char* text, int length);
    ~TTabColNode() override;
    void SetText(const char* text, int length);

    char* m_pString;
};

// One row of an editable table; rows may have different numbers of cells.
class ENGINE_API TTabLineNode : public KNode
{
public:
    ~TTabLineNode() override;

    KNodeList m_ColList;
};

// An editable table kept as lists of rows and cells, written back with Save. Lines end at CR, LF or
// CR LF. Names match a cell exactly; every existing cell, empty or not, is used by the getters.
class ENGINE_API KTabFileCtrl : public KITabFile
{
public:
    KTabFileCtrl();
    ~KTabFileCtrl() override;

    // Appends the file's rows after the existing ones.
    int  Load(const char* fileName) override;
    // The same from a packed file (the "PACK" header of packed INI files, then the codec's data).
    int  LoadPack(const char* fileName);
    // Cells joined by tabs, each row ended by CR LF; 0 when the file could not be written, and then the
    // file on disk is as it was.
    int  Save(const char* fileName) override;
    int  FindRow(const char* row) override;
    int  FindColumn(const char* column) override;
    int  GetWidth() override;
    int  GetHeight() override;
    int  GetString(const char* rowName, const char* columnName, const char* defaultValue, char* out,
                   int size) override;
    int  GetString(int row, int column, const char* defaultValue, char* out, int size) override;
    int  GetString(int row, const char* columnName, const char* defaultValue, char* out, int size,
                   int byName) override;
    int  GetInteger(const char* rowName, const char* columnName, int defaultValue, int* out) override;
    int  GetInteger(int row, int column, int defaultValue, int* out) override;
    int  GetInteger(int row, const char* columnName, int defaultValue, int* out, int byName) override;
    int  GetFloat(const char* rowName, const char* columnName, float defaultValue, float* out) override;
    int  GetFloat(int row, int column, float defaultValue, float* out) override;
    int  GetFloat(int row, const char* columnName, float defaultValue, float* out, int byName) override;
    void Clear() override;

    const char* GetColName(int column);
    const char* GetRowName(int row);

    // Missing rows and cells up to the target are added empty. length 0 takes the whole text.
    int WriteString(int row, int column, const char* text, int length = 0);
    int WriteString(int row, const char* columnName, const char* text, int byName);
    int WriteString(const char* rowName, const char* columnName, const char* text);
    int WriteInteger(int row, int column, int value);
    int WriteInteger(int row, const char* columnName, int value, int byName);
    int WriteInteger(const char* rowName, const char* columnName, int value);
    int WriteFloat(int row, int column, float value);
    int WriteFloat(int row, const char* columnName, float value, int byName);
    int WriteFloat(const char* rowName, const char* columnName, float value);

    // The column of that name, added at the end of row 1 when missing; -1 for no name.
    int InsertNewCol(const char* name);
    // Row 1 or less means the first row; 0 when the row does not exist.
    int InsertAfter(int row);
    int InsertBefore(int row);
    int Remove(int row);
    // The row found by name, or named by letters when byName is 0.
    int InsertAfter(const char* name, int byName);
    int InsertBefore(const char* name, int byName);
    int Remove(const char* name, int byName);

private:
    TTabLineNode* GetLine(int row);
    TTabColNode*  GetCell(int row, int column);
    TTabColNode*  MakeCell(int row, int column);
    TTabLineNode* ExistingLine(int row);
    void          AddLine(const char* line, int length);
    void          AddText(const char* data, unsigned long size);
    int           Column(const char* columnName, int byName);
    int           Row(const char* name, int byName);
    int           ReadString(int row, int column, const char* defaultValue, char* out, int size);
    int           ReadInteger(int row, int column, int defaultValue, int* out);
    int           ReadFloat(int row, int column, float defaultValue, float* out);

    KNodeList m_RowList;
};
