#pragma once

#include "EngineApi.h"

// The interface of tab-separated table readers. Rows and columns count from 1; row 1 holds the column
// names. A column given by name is looked up in row 1 when byName is non-zero, else read as column
// letters ("A" is 1, "Z" 26, "AA" 27). Getters return 1 when a cell was used, 0 for the default.
class ENGINE_API KITabFile
{
public:
    virtual ~KITabFile() {}
    virtual int  Load(const char* fileName) = 0;
    virtual int  Save(const char* fileName) = 0;
    virtual int  FindRow(const char* row) = 0;        // -1 when none
    virtual int  FindColumn(const char* column) = 0;  // -1 when none
    virtual int  GetWidth() = 0;
    virtual int  GetHeight() = 0;
    virtual int  GetString(const char* rowName, const char* columnName, const char* defaultValue, char* out,
                           int size) = 0;
    virtual int  GetString(int row, int column, const char* defaultValue, char* out, int size) = 0;
    virtual int  GetString(int row, const char* columnName, const char* defaultValue, char* out, int size,
                           int byName) = 0;
    virtual int  GetInteger(const char* rowName, const char* columnName, int defaultValue, int* out) = 0;
    virtual int  GetInteger(int row, int column, int defaultValue, int* out) = 0;
    virtual int  GetInteger(int row, const char* columnName, int defaultValue, int* out, int byName) = 0;
    virtual int  GetFloat(const char* rowName, const char* columnName, float defaultValue, float* out) = 0;
    virtual int  GetFloat(int row, int column, float defaultValue, float* out) = 0;
    virtual int  GetFloat(int row, const char* columnName, float defaultValue, float* out, int byName) = 0;
    virtual void Clear() = 0;

protected:
    // The column that letters name (case does not matter, only the first two count); 0 for none.
    static int Str2Col(const char* letters);
};
