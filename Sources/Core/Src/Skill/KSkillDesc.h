#pragma once

// The tooltip texts of skills: encoded text with colour tags, TCVN3 bytes.
#include "GameDataCodes.h"

// A text the caller owns, appended to and never written past its size (always terminated).
class KSkillText
{
public:
    KSkillText(char* pszText, int nSize) : m_pszText(pszText), m_nSize(nSize) {}
    void Add(const char* pszText);
    void AddFormat(const char* pszFormat, ...);
    int  Length() const;
    int  Size() const { return m_nSize; }

private:
    char* m_pszText;
    int   m_nSize;
};

// The damage of a skill's missiles per element for one NPC.
struct KSkillDamageRange
{
    enum
    {
        PHYSICS = 0,
        COLD = 1,
        FIRE = 2,
        LIGHTNING = 3,
        POISON = 4,
        ELEMENTS = 5,
    };
    int nMin[ELEMENTS];
    int nMax[ELEMENTS];
};

// Appends the tooltip of skill nSkillId at nLevel (0: not learned) for NPC nNpc to the text of
// nSize bytes; nothing for a null text or an NPC that is not in use. With bShowNext the next
// level's block follows. Holding Alt gives the technical view.
void g_GetSkillDesc(int nSkillId, int nLevel, char* pszText, int nNpc, int bShowNext,
                    int nSize = GDC_TIP_TEXT_SIZE);
