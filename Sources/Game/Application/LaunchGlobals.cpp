/*
 * Zero-initialised storage for the launch values, so names are empty and no automatic login is
 * wanted until they are filled, and a character-by-character test of an account text.
 */
#include "LaunchGlobals.h"

#include <cstddef>

char          g_AccountName[32] = {};
char          g_PasswordMD5[64] = {};
char          g_RoleName[32] = {};
unsigned char g_bAutoLogin = 0;
int           g_b3DMode = 0;
bool          g_bRepresent3D = false;

int g_nScreenWidth = 0;
int g_nScreenHeight = 0;

unsigned g_nLinkAliveTick = 0;
char g_ClientVersion[32] = {};

bool g_IsAccountNameText(const char* pszText)
{
    // One less than the array, leaving room for the terminator: 31.
    const std::size_t kCountedLength = sizeof g_AccountName - 1;
    for (std::size_t i = 0; i < kCountedLength && pszText[i]; ++i)
    {
        const char c = pszText[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
            return false;
    }
    return true;
}
