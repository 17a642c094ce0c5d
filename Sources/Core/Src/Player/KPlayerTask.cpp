/*
 * Keeps a player's task and temporary values as text in two fixed arrays. Number reads parse that
 * text on each call, and SetTaskValue prints the number back into it. Reads outside an array give
 * 0 or an empty string. SetTaskText also accepts a few special ids, whose numbers go into fields
 * of the player instead.
 */
#include "KPlayerTask.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "KPlayer.h"

namespace
{
// A text is kept only whole, with room for its terminator.
void Store(char (&field)[KPlayerTask::TEXT_SIZE], const char* pszText)
{
    // A null or too long text leaves the old value standing. The bounded length check must come
    // first, as strcpy has no limit of its own.
    if (!pszText || strnlen(pszText, KPlayerTask::TEXT_SIZE) >= KPlayerTask::TEXT_SIZE)
        return;
    std::strcpy(field, pszText);
}
}

void KPlayerTask::Clear()
{
    std::memset(m_szTask, 0, sizeof(m_szTask));
    std::memset(m_szTemp, 0, sizeof(m_szTemp));
}

int KPlayerTask::GetTaskValue(int nId) const
{
    return nId >= 0 && nId < MAX_TASK ? atoi(m_szTask[nId]) : 0;
}

const char* KPlayerTask::GetTaskText(int nId) const
{
    // The pointer leads into the array, so a later change of this task shows through it.
    return nId >= 0 && nId < MAX_TASK ? m_szTask[nId] : "";
}

void KPlayerTask::SetTaskText(KPlayer& player, int nId, const char* pszText)
{
    if (nId >= 0 && nId < MAX_TASK)
    {
        Store(m_szTask[nId], pszText);
        return;
    }
    if (nId < SPECIAL_FIRST || nId > SPECIAL_LAST || !pszText)
        return;
    const int nValue = atoi(pszText);
    switch (nId)
    {
    case 513: player.m_nSpecialValue513 = nValue; break;
    case 514: player.m_nSpecialValue514 = nValue; break;
    case 515: player.m_nSpecialValue515 = nValue; break;
    case 516: player.m_nSpecialValue516 = nValue; break;
    case 518: player.m_nSpecialValue518 = nValue; break;
    default: break;   // 517 belongs to automatic play
    }
}

void KPlayerTask::SetTaskValue(int nId, int nValue)
{
    if (nId < 0 || nId >= MAX_TASK)
        return;
    std::snprintf(m_szTask[nId], TEXT_SIZE, "%d", nValue);
}

int KPlayerTask::GetTempValue(int nIndex) const
{
    return nIndex >= 0 && nIndex < MAX_TEMP ? atoi(m_szTemp[nIndex]) : 0;
}

const char* KPlayerTask::GetTempText(int nIndex) const
{
    return nIndex >= 0 && nIndex < MAX_TEMP ? m_szTemp[nIndex] : "";
}

void KPlayerTask::SetTempText(int nIndex, const char* pszText)
{
    if (nIndex >= 0 && nIndex < MAX_TEMP)
        Store(m_szTemp[nIndex], pszText);
}
