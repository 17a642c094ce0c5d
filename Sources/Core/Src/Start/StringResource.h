#pragma once

// The numbered texts of "\settings\StringResource.txt" that script actions name instead of
// literal texts: a row per text id (in decimal in the first column), the text in column "STRING".
#include "KTabFile.h"

enum
{
    STRING_RESOURCE_SIZE = 5000,   // the buffer g_GetStringResource fills
};

extern KTabFile g_StringResource;   // loaded by the core's start-up

// The text of that id, at most STRING_RESOURCE_SIZE - 1 bytes; empty for an id without a row.
char* g_GetStringResource(int nId, char* pszBuffer);
