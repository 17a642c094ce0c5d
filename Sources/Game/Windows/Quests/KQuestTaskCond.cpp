/*
 * Turns one of the character's task values into a quest status. g_ReadQuestTaskCond reads a rule
 * from an ini section, GetValue fetches the number the rule points at from the core, and Classify
 * maps that number to a status, so they are used in that order. GetValue reports a missing core, a
 * missing task or a bad digit field as a negative number, which Classify treats as open.
 */
#include "KQuestTaskCond.h"

#include <cstdio>

#include "AppShells.h"
#include "GameDataCodes.h"
#include "KIniFile.h"
#include "StringValues.h"
#include "iCoreShell.h"

namespace
{
const int kMaxDigits = 9;
const int kMaxMaskBit = 30;

int MaskBit(int nValue)
{
    // Bits above 30 would not fit a signed int. A value outside 0..30 gives 0, which matches no
    // mask and leaves the decision to the ranges.
    return nValue >= 0 && nValue <= kMaxMaskBit ? 1 << nValue : 0;
}

bool InRange(int nValue, int nMin, int nMax)
{
    // A negative minimum marks a range as unset, so the default of -1 matches nothing.
    return nMin >= 0 && nMax >= nMin && nValue >= nMin && nValue <= nMax;
}

int ReadKey(KIniFile* pIni, const char* pszSection, const char* pszPrefix, const char* pszName, int nDefault)
{
    char szKey[96];
    std::snprintf(szKey, sizeof szKey, "%s%s", pszPrefix, pszName);
    int nValue = nDefault;
    pIni->GetInteger(pszSection, szKey, nDefault, &nValue);
    return nValue;
}
}

int g_GetQuestTaskValue(int nTaskId)
{
    return g_pCoreShell ? g_pCoreShell->GetGameData(GDC_TASK_VALUE, nullptr, nTaskId, 0) : -1;
}

int KQuestTaskCond::GetValue() const
{
    if (!g_pCoreShell || nTaskId < 0)
        return -1;
    const int nValue = g_GetQuestTaskValue(nTaskId);
    if (nValue < 0 || nTaskDigits == 0)
        return nValue;
    // The field must lie within 9 digits: with 2 digits a position, 9 / 2 = 4, so positions 1..4
    // pass and 5 gives -1.
    if (nTaskDigits >= 1 && nTaskDigits <= kMaxDigits && nTaskPosition > 0 && kMaxDigits / nTaskDigits >= nTaskPosition)
        return ZNT_StringGetValue(nTaskDigits, nValue, nTaskPosition);
    return -1;
}

int KQuestTaskCond::Classify(int nValue) const
{
    const int nBit = MaskBit(nValue);
    if (nValue < 0)
        return QS_OPEN;
    // Masks come before ranges, so one bit can make an exception: a DoneMask of 8 makes the value
    // 3 done even inside an active range of 1..5.
    if (nDoneMask & nBit)
        return QS_DONE;
    if (nActiveMask & nBit)
        return QS_ACTIVE;
    if (nAvailableMask & nBit)
        return QS_OPEN;
    if (InRange(nValue, nDoneMin, nDoneMax))
        return QS_DONE;
    if (InRange(nValue, nActiveMin, nActiveMax))
        return QS_ACTIVE;
    if (InRange(nValue, nAvailableMin, nAvailableMax))
        return QS_OPEN;
    return QS_NOT_YET_OPEN;
}

void g_ReadQuestTaskCond(KIniFile* pIni, const char* pszSection, const char* pszPrefix, KQuestTaskCond* pCond)
{
    KQuestTaskCond& cond = *pCond;
    cond.nTaskId = ReadKey(pIni, pszSection, pszPrefix, "TaskId", -1);
    cond.nTaskDigits = ReadKey(pIni, pszSection, pszPrefix, "TaskDigits", 0);
    cond.nTaskPosition = ReadKey(pIni, pszSection, pszPrefix, "TaskPosition", 1);
    cond.nAvailableMin = ReadKey(pIni, pszSection, pszPrefix, "AvailableMin", -1);
    // Each Min must be read before its Max, which takes it as the default.
    cond.nAvailableMax = ReadKey(pIni, pszSection, pszPrefix, "AvailableMax", cond.nAvailableMin);
    cond.nActiveMin = ReadKey(pIni, pszSection, pszPrefix, "ActiveMin", -1);
    cond.nActiveMax = ReadKey(pIni, pszSection, pszPrefix, "ActiveMax", cond.nActiveMin);
    cond.nDoneMin = ReadKey(pIni, pszSection, pszPrefix, "DoneMin", -1);
    cond.nDoneMax = ReadKey(pIni, pszSection, pszPrefix, "DoneMax", cond.nDoneMin);
    cond.nActiveMask = ReadKey(pIni, pszSection, pszPrefix, "ActiveMask", 0);
    cond.nDoneMask = ReadKey(pIni, pszSection, pszPrefix, "DoneMask", 0);
    cond.nAvailableMask = ReadKey(pIni, pszSection, pszPrefix, "AvailableMask", 0);
}
