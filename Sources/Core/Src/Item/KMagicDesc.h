#pragma once

// The tooltip line of one magic attribute, from the templates of "\settings\MagicDesc.Ini": its
// section "Descript" maps an attribute's name to a text in which four-character placeholders
// ('#', a letter, a value selector and a sign modifier) stand for the attribute's values and for
// words of the item's series. Every description is written into one shared result text, which
// the next description overwrites.
#include "KIniFile.h"

struct KMagicAttrib;

enum
{
    MAGIC_DESC_SIZE = 256,   // the result text, with its end
};

class KMagicDesc
{
public:
    KMagicDesc();

    // Loads "\settings\MagicDesc.Ini"; until then, and when it fails, every attribute has the
    // default template.
    int Load();
    // The "Descript" template of an attribute name, at most size - 1 characters; false when the
    // file has none.
    bool GetTemplate(const char* pszName, char* pszOut, int nSize);
    char* Result() { return m_szResult; }

private:
    KIniFile m_Settings;
    char m_szResult[MAGIC_DESC_SIZE];
};

extern KMagicDesc g_MagicDesc;

// The description line of one attribute in the result text (possibly empty); null for a null
// record, or for a first value of 0 when bNeedValue. nIndex is the attribute's place among the
// item's magic attributes (-1 for others), nNature the item's nature and nSeries its series (5 or
// more for none). While Alt is held, bDetail shows the values' tier details.
const char* g_GetMagicAttribDesc(const KMagicAttrib* pAttr, bool bNeedValue, int nIndex, bool bDetail,
                                 bool bHideZero, bool bSignet, bool bOrnament, int nNature, int nSeries);

// The raw template of an attribute ("-1" when the file has none), in the result text.
const char* g_GetMagicAttribDescript(int nId);
