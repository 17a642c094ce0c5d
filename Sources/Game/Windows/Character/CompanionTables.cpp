/*
 * Presents companion data in controls and looks it up in tab-separated settings files and in the
 * core. The file look-ups all go through ScanTable, which splits one line at a time and hands it
 * to a callback that decides when to stop. ReadLineColumns picks a row by its line number,
 * ReadKeyedColumn by its first column. A companion's look chains three scans, because the NPC line
 * yields the key that finds the folder and then the sprite. Nothing is cached, so each look-up
 * opens its file again.
 */
#include "CompanionTables.h"

#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppShells.h"
#include "FilePath.h"
#include "GameDataCodes.h"
#include "GameDataRecords.h"
#include "KWndImageTextButton.h"
#include "KWndText.h"
#include "Tcvn3Text.h"
#include "iCoreShell.h"

namespace
{
constexpr KTcvn3Text<24> kKinds[] = {u8"Ngoại Công", u8"Nội Công", u8"Hỗ Trợ"};
constexpr KTcvn3Text<24> kGroups[] = {u8"Tấng Công", u8"Đỡ Đòn", u8"Hỗ Trợ"};
// Indexed by the current level: level 0 needs 100 and level 98 needs 390970. The size is tied to
// COMPANION_TOP_LEVEL, so a higher top level needs more entries here, or the added ones are zero.
const int kExperienceNeeded[COMPANION_TOP_LEVEL + 1] = {
    100,    350,    720,    1210,   1810,   2710,   3610,   4510,   5410,   6310,
    9011,   11711,  14412,  17112,  19813,  22513,  25214,  27914,  30615,  33315,
    36016,  38716,  41417,  44117,  46818,  49518,  52219,  54919,  57620,  60320,
    63021,  65721,  68422,  71122,  73823,  76523,  79224,  81924,  84625,  87325,
    90026,  92726,  95427,  98127,  100828, 103528, 106229, 108929, 111630, 114330,
    119976, 125621, 131267, 136913, 142559, 148204, 153850, 159496, 165141, 170787,
    176433, 182079, 187724, 193370, 199016, 204661, 210307, 215953, 221599, 227244,
    232890, 238536, 244181, 249827, 255473, 261119, 266764, 272410, 278056, 283701,
    289347, 294993, 300639, 306284, 311930, 317576, 323221, 328867, 334513, 340159,
    345804, 351450, 357096, 362741, 368387, 374033, 379679, 385324, 390970, 400970,
};

// The placeholders here and below have to match the arguments g_ShowCompanionFigures passes: ints
// for %d, a non-null string for %s.
constexpr KTcvn3Text kIntimacy(u8"Thân mật: %d");
constexpr KTcvn3Text kComprehension(u8"Lĩnh ngộ: %d");
constexpr KTcvn3Text kKind(u8"Loại: %s");
constexpr KTcvn3Text kGroup(u8"Nhóm: %s");
const char* const kAttributeFormats[4] = {"SM: %d", "TP: %d", "SK: %d", "NC: %d"};

const char kNpcFile[] = "\\settings\\NpcS.txt";
const char kKindFile[] = "\\settings\\npcres\\NpcKinds.txt";
const char kSpriteFile[] = "\\settings\\npcres\\NpcSprites.txt";
// Column numbers count from 1, as TakeColumn expects.
const int kNameColumn = 2;
const int kKindKeyColumn = 13;
const int kFolderColumn = 3;
const int kSpriteColumn = 5;
// A line of this length or more ends the reading.
const int kLineBuffer = 8192;

typedef std::vector<std::string> Columns;

// Empty columns are kept so that later ones hold their position: "a", two tabs and "b" give three
// columns, the middle one empty. An empty line still gives one empty column.
void SplitTabs(const char* pszLine, Columns& columns)
{
    columns.clear();
    const char* p = pszLine;
    for (;;)
    {
        const char* pTab = std::strchr(p, '\t');
        if (!pTab)
        {
            columns.emplace_back(p);
            return;
        }
        columns.emplace_back(p, pTab);
        p = pTab + 1;
    }
}

// The lines of a table from the program's folder, each cut at its CR or LF, handed to pfnLine
// (1-based number, its columns) until it returns true; false when none did.
template <class F>
bool ScanTable(const char* pszFile, F pfnLine)
{
    char szRoot[MAX_PATH] = {};
    g_GetRootPath(szRoot);
    char szPath[MAX_PATH * 2];
    std::snprintf(szPath, sizeof szPath, "%s%s", szRoot, pszFile);
    // Binary mode passes line ends through unchanged, so both CR and LF are cut below.
    FILE* pFile = std::fopen(szPath, "rb");
    if (!pFile)
        return false;
    std::vector<char> line(kLineBuffer);
    Columns columns;
    bool bFound = false;
    for (int nLine = 1; !bFound && std::fgets(line.data(), kLineBuffer, pFile); ++nLine)
    {
        const size_t uLength = std::strcspn(line.data(), "\r\n");
        // fgets stores at most 8191 characters here. With no line end among them the line may have
        // been cut, and its remainder would be read as another line, shifting the numbers that
        // ReadLineColumns relies on.
        if (line[uLength] == 0 && uLength == static_cast<size_t>(kLineBuffer - 1))
            break;
        line[uLength] = 0;
        SplitTabs(line.data(), columns);
        bFound = pfnLine(nLine, columns);
    }
    std::fclose(pFile);
    return bFound;
}

// Column nColumn (1-based) when it is there, not empty and fits in nSize bytes with its end.
bool TakeColumn(const Columns& columns, int nColumn, char* pszOut, int nSize)
{
    // The lower bound is tested first, since a negative number cast to size_t would become huge.
    if (nColumn < 1 || static_cast<size_t>(nColumn) > columns.size())
        return false;
    const std::string& text = columns[static_cast<size_t>(nColumn - 1)];
    // An 80-byte buffer takes at most 79 characters. On failure the output is left as it was.
    if (text.empty() || text.size() >= static_cast<size_t>(nSize))
        return false;
    std::memcpy(pszOut, text.c_str(), text.size() + 1);
    return true;
}

// The callback returns true on the wanted line even when a column is unusable, which ends the
// scan; success travels separately in bRead. The first output may already be filled when the
// second fails, so callers pass local buffers. A null pszSecond skips the second column.
bool ReadLineColumns(const char* pszFile, int nLine, int nFirst, char* pszFirst, int nSecond, char* pszSecond)
{
    bool bRead = false;
    ScanTable(pszFile, [&](int nNumber, const Columns& columns) {
        if (nNumber != nLine)
            return false;
        bRead = TakeColumn(columns, nFirst, pszFirst, COMPANION_NAME_SIZE) &&
                (!pszSecond || TakeColumn(columns, nSecond, pszSecond, COMPANION_NAME_SIZE));
        return true;
    });
    return bRead;
}

// The first row whose first column equals the key exactly, case included, decides the result. A
// later duplicate is not tried, even when the first row's column is empty or too long.
bool ReadKeyedColumn(const char* pszFile, const char* pszKey, int nColumn, char* pszOut)
{
    bool bRead = false;
    ScanTable(pszFile, [&](int, const Columns& columns) {
        if (columns.empty() || columns[0] != pszKey)
            return false;
        bRead = TakeColumn(columns, nColumn, pszOut, COMPANION_NAME_SIZE);
        return true;
    });
    return bRead;
}
}

const char* g_CompanionKindName(int nKind)
{
    return nKind >= 1 && nKind <= 3 ? kKinds[nKind - 1].c_str() : nullptr;
}

const char* g_CompanionGroupName(int nGroup)
{
    return nGroup >= 1 && nGroup <= 3 ? kGroups[nGroup - 1].c_str() : nullptr;
}

void g_ShowCompanionExperience(KWndImageTextButton& bar, int nLevel, int nExperience)
{
    // Emptying the bar first means an out-of-range level leaves no figures of an earlier companion
    // behind.
    bar.SetPart(0, 1);
    bar.SetText("", 0);
    if (nLevel < 0 || nLevel > COMPANION_TOP_LEVEL)
        return;
    if (nLevel == COMPANION_TOP_LEVEL)
    {
        bar.SetPart(1, 1);
        bar.SetText("MAX", -1);
        return;
    }
    const int nNeed = kExperienceNeeded[nLevel];
    const int nHave = nExperience < 0 ? 0 : nExperience;
    // Only the bar is capped, not the text: 150 experience at level 0 fills the bar at 100 of 100
    // but reads "150/100".
    bar.SetPart(nHave < nNeed ? nHave : nNeed, nNeed);
    char sz[32];
    std::snprintf(sz, sizeof sz, "%d/%d", nHave, nNeed);
    bar.SetText(sz, -1);
}

// pTexts must point to eight consecutive controls, as they are addressed by fixed offsets.
void g_ShowCompanionFigures(KWndText32* pTexts, const KCompanionFigures& figures)
{
    char sz[80];
    std::snprintf(sz, sizeof sz, kIntimacy.c_str(), figures.nIntimacy);
    pTexts[0].SetText(sz, -1);
    std::snprintf(sz, sizeof sz, kComprehension.c_str(), figures.nComprehension);
    pTexts[1].SetText(sz, -1);
    // The name is tested before formatting because %s must not receive a null pointer.
    if (const char* pszKind = g_CompanionKindName(figures.nKind))
    {
        std::snprintf(sz, sizeof sz, kKind.c_str(), pszKind);
        pTexts[2].SetText(sz, -1);
    }
    if (const char* pszGroup = g_CompanionGroupName(figures.nGroup))
    {
        std::snprintf(sz, sizeof sz, kGroup.c_str(), pszGroup);
        pTexts[3].SetText(sz, -1);
    }
    for (int i = 0; i < 4; ++i)
    {
        std::snprintf(sz, sizeof sz, kAttributeFormats[i], figures.anAttributes[i]);
        pTexts[4 + i].SetText(sz, -1);
    }
}

int g_CompanionItemGradeSum(int nItemId)
{
    if (nItemId == 0 || !g_pCoreShell)
        return -1;
    KUiItemInfo info = {};
    if (!g_pCoreShell->GetGameData(GDC_ITEM_INFO, &info, nItemId, 0) || info.nGenre != 0)
        return -1;
    // The grade is taken as unsigned so that the shift brings in no sign bits: 0x00030005 gives 5
    // + 3 = 8.
    const unsigned uGrade = static_cast<unsigned>(info.nLuck);
    return static_cast<int>((uGrade & 0xFFFF) + (uGrade >> 16));
}

bool g_ReadCompanionName(int nLine, char* pszName, int nSize)
{
    // Reading into a local buffer keeps pszName untouched on failure. It also limits names to 79
    // characters, however large nSize is.
    char szName[COMPANION_NAME_SIZE];
    if (!ReadLineColumns(kNpcFile, nLine, kNameColumn, szName, 0, nullptr) ||
        std::strlen(szName) >= static_cast<size_t>(nSize))
        return false;
    std::strcpy(pszName, szName);
    return true;
}

bool g_ReadCompanionLook(int nLine, KCompanionLook* pLook)
{
    // Everything is gathered in locals and copied to pLook only after the last check, so a failure
    // cannot leave a half-filled record.
    char szName[COMPANION_NAME_SIZE], szKind[COMPANION_NAME_SIZE];
    char szFolder[COMPANION_NAME_SIZE], szSprite[COMPANION_NAME_SIZE];
    if (!pLook || !ReadLineColumns(kNpcFile, nLine, kNameColumn, szName, kKindKeyColumn, szKind) ||
        !ReadKeyedColumn(kKindFile, szKind, kFolderColumn, szFolder) ||
        !ReadKeyedColumn(kSpriteFile, szKind, kSpriteColumn, szSprite))
        return false;
    // The folder and sprite with their separators and the end must fit the picture's name; the
    // tables write folders from the root, whose separator is not doubled.
    const char* pszFolder = szFolder[0] == '\\' ? szFolder + 1 : szFolder;
    // The 3 stands for two separators and the terminating zero. Folder "\a\b" with sprite "c"
    // becomes "\a\b\c".
    if (std::strlen(pszFolder) + std::strlen(szSprite) + 3 > COMPANION_PICTURE_SIZE)
        return false;
    std::snprintf(pLook->szPicture, sizeof pLook->szPicture, "\\%s\\%s", pszFolder, szSprite);
    std::strcpy(pLook->szName, szName);
    return true;
}
