#pragma once

// How good one rolled attribute value is: the tier labels in front of item attribute lines and the
// tier detail shown while Alt is held. The tables are game balance data.
struct KAttribTierRow
{
    int nAttrib;     // magic attribute id
    int nTierMax;    // the value of the top tier; a tenth of it is one gold tier
    int nTierBase;   // the value the tier detail counts as tier 10
    int nReserved;
};

struct KSignetTierRow
{
    int nAttrib;
    int nStep;       // the value of one signet or ornament tier
    int nReserved[2];
};

enum
{
    ATTRIB_TIER_ROWS = 101,
    SIGNET_TIER_ROWS = 75,
    ATTRIB_TIER_TEXT_SIZE = 128,   // what the label and tier-detail writers may write, with the end
};

extern const KAttribTierRow g_AttribTierTable[ATTRIB_TIER_ROWS];
extern const KSignetTierRow g_SignetTierTable[SIGNET_TIER_ROWS];

// The tier base of an attribute; 10 when the table has no row for it.
int g_GetAttribTierBase(int nAttrib);

// The tier detail of one value (out holds ATTRIB_TIER_TEXT_SIZE characters).
void g_FormatAttribTier(char* pszOut, int nAttrib, int nValue);

// The coloured tier labels "[+t] " of gold, signet and ornament attributes; an empty text when the
// attribute has no label (out holds ATTRIB_TIER_TEXT_SIZE characters).
void g_GetGoldAttribLabel(char* pszOut, int nAttrib, int nValue);
void g_GetSignetAttribLabel(char* pszOut, int nAttrib, int nValue);
void g_GetOrnamentAttribLabel(char* pszOut, int nAttrib, int nValue);
