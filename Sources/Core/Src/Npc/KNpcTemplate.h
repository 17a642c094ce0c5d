#pragma once

class KITabFile;

enum
{
    MAX_NPC_TEMPLATE = 3000,   // template ids 0..2999
};

// What a row of the NPC settings table gives every NPC made from it. Template t is row t + 2.
struct KNpcTemplate
{
    char m_szName[32];
    int  m_nKind;
    int  m_nCamp;
    int  m_nSeries;
    int  m_nHeadImage;
    int  m_bClientOnly;
    int  m_nCorpseIdx;
    int  m_nDeathFrames;
    int  m_nWalkFrames;
    int  m_nStandFrames;
    int  m_nStandFrames1;
    int  m_nRunFrames;
    int  m_nHurtFrames;
    int  m_nWalkSpeed;
    int  m_nAttackFrames;
    int  m_nCastFrames;
    int  m_nRunSpeed;
    int  m_nArmorType;
    int  m_nHelmType;
    int  m_nWeaponType;
    int  m_nHorseType;
    int  m_bRideHorse;
    int  m_nTemplateId;
    int  m_bLoaded;
    int  m_nStature;

    // Reads the template's row, its columns found by their header names; a missing row or cell
    // gives the column's default.
    void Load(KITabFile& table, int nTemplateId);
};
static_assert(sizeof(KNpcTemplate) == 128, "a template record is 128 bytes");

// The templates read so far, kept for the life of the process.
extern KNpcTemplate* g_NpcTemplateCache[MAX_NPC_TEMPLATE];

// The template, read from the NPC settings table on first use; null outside 0..2999.
KNpcTemplate* g_GetNpcTemplate(int nTemplateId);
// Forgets every template read; the next use reads the table again.
void g_ClearNpcTemplateCache();
