#pragma once

// Small answers about items that the shell and the data queries share.
class KItem;

// The tier of a gold or platina item's frame, from the sum s of the two halves of its luck word:
// below 10 none (0), below 14 6, below 20 7, else 8.
int g_GetItemLuckTier(const KItem* pItem);

// A value that counts only while its flag is set: the value, else 0.
struct KFlaggedValue
{
    int nValue;
    int bFlag;
};
int g_GetFlaggedValue(const KFlaggedValue* pRecord);

// printf into a text of 2048 bytes, written to the process's console when it has one; nothing
// happens without a console.
void g_ConsolePrint(const char* pszFormat, ...);
