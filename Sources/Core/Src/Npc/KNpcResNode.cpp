/*
 * Turns the settings tables of one character type into arrays that can be indexed by part, variant
 * and action, so that drawing needs no file access. Init finds the type's row and takes one of two
 * paths: a normal NPC gets a single body part with one variant, a "SpecialNpc" gets separate parts
 * with variants, weapon-dependent actions and a drawing order. The loaders run once, inside Init,
 * and the const getters then work on what they left. A table that fails to load after the required
 * ones leaves its array empty or at its defaults, and the getters answer with an empty string, a
 * default, null or -1.
 */
#include "KNpcResNode.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "KIniFile.h"
#include "KTabFile.h"
#include "KActionNameTable.h"
#include "NpcResTables.h"

namespace
{
const char kResFolder[] = "\\settings\\npcres\\";
const char kSoundFolder[] = "sound";
const int kShadowRefX = 160;
const int kShadowRefY = 190;
// These triples are in the order frames, directions, interval, which is how the loaders unpack
// anNumbers.
const int kPartSprite[3] = {16, 16, 0};
const int kPartEffect[3] = {0, 0, 0};
const int kNpcSprite[3] = {16, 8, 0};
const int kPlayerShadow[3] = {16, 8, 1};
const size_t kEffectStemLimit = 69;    // effect tables of longer names are not looked for
const int kOrderValue = 256;

// "npc" and 动作声音表 ("action sound table") in GBK.
const char kNpcSoundTable[] = "\\settings\\npcres\\npc\xB6\xAF\xD7\xF7\xC9\xF9\xD2\xF4\xB1\xED.txt";

// The horse effect tables may name the riding actions by their Chinese names (GBK) instead.
const char* const kRidingAlias[][2] = {
    {"RideStand", "\xC6\xEF\xC2\xED\xD5\xBE\xC1\xA2"},                    // 骑马站立
    {"RideWalk", "\xC6\xEF\xC2\xED\xD7\xDF\xB6\xAF"},                     // 骑马走动
    {"RideRun", "\xC6\xEF\xC2\xED\xC5\xDC\xB2\xBD"},                      // 骑马跑步
    {"RideCut", "\xC6\xEF\xC2\xED\xB9\xA5\xBB\xF7\xC5\xFC"},              // 骑马攻击劈
    {"RidePuncture", "\xC6\xEF\xC2\xED\xB9\xA5\xBB\xF7\xB4\xCC"},         // 骑马攻击刺
    {"RideMagic", "\xC6\xEF\xC2\xED\xC4\xA7\xB7\xA8"},                    // 骑马魔法
    {"RideWound", "\xC6\xEF\xC2\xED\xCA\xDC\xC9\xCB"},                    // 骑马受伤
    {"RideDie", "\xC6\xEF\xC2\xED\xCB\xC0\xCD\xF6"},                      // 骑马死亡
    {"RideStand1", "\xC6\xEF\xC2\xED\xD5\xBE\xC1\xA2" "1"},               // 骑马站立1
    {"RideStand2", "\xC6\xEF\xC2\xED\xD5\xBE\xC1\xA2" "2"},               // 骑马站立2
};

// Parts 10 and 11, the weapon effects, have tables of their own per gender.
const char* const kWeaponEffect[2][2][2] = {
    {{"Male_LeftWeapon_effect.txt", "Male_LeftWeapon_spr_effect.txt"},
     {"Male_RightWeapon_effect.txt", "Male_RightWeapon_spr_effect.txt"}},
    {{"Female_LeftWeapon_effect.txt", "Female_LeftWeapon_spr_effect.txt"},
     {"Female_RightWeapon_effect.txt", "Female_RightWeapon_spr_effect.txt"}},
};

bool LoadTable(KTabFile& table, const char* pszName)
{
    // Without this check an empty table cell would turn into a load of the bare folder path.
    if (!pszName || !pszName[0])
        return false;
    std::string path = std::string(kResFolder) + pszName;
    return table.Load(path.c_str()) != 0;
}

// An optional table: most parts have none, and its absence is no news.
bool LoadOptionalTable(KTabFile& table, const std::string& name)
{
    const std::string path = std::string(kResFolder) + name;
    return KTabFile::IsTabExist(path.c_str()) && table.Load(path.c_str()) != 0;
}

// Text that does not fit with its terminator leaves the output empty instead of cut short, so a
// truncated name can never match or open something else.
bool Copy(char* pszOut, int nSize, const std::string& text)
{
    pszOut[0] = 0;
    if (text.size() + 1 > static_cast<size_t>(nSize))
        return false;
    memcpy(pszOut, text.c_str(), text.size() + 1);
    return true;
}

// The column of an action in a horse effect table, by its name or its riding alias.
int EffectColumn(KTabFile& table, const char* pszAction)
{
    int nColumn = g_FindResColumn(table, pszAction);
    // Column 1 holds the row names, so data starts at column 2 and any smaller result counts as
    // not found.
    if (nColumn >= 2)
        return nColumn;
    // The alias works in both directions, whichever of the two names the action table uses. The
    // first pair that contains the action settles the result, found or not.
    for (const auto& pair : kRidingAlias)
    {
        const char* pszOther = strcmp(pair[0], pszAction) == 0   ? pair[1]
                               : strcmp(pair[1], pszAction) == 0 ? pair[0]
                                                                 : nullptr;
        if (pszOther)
        {
            nColumn = g_FindResColumn(table, pszOther);
            return nColumn >= 2 ? nColumn : -1;
        }
    }
    return -1;
}

// A sprite file of a table cell joined to a folder; empty when it does not fit.
void ReadFile(KTabFile& table, int nRow, int nColumn, const char* pszFolder, char* pszOut)
{
    char szCell[NPC_RES_NAME_SIZE];
    g_ReadResCell(table, nRow, nColumn, szCell, sizeof(szCell));
    g_JoinResPath(pszOut, NPC_RES_NAME_SIZE, pszFolder, szCell);
}

// The integers of a render-order value: runs of digits and minus signs.
std::vector<int> OrderNumbers(const char* pszValue)
{
    // A minus sign does not separate numbers: "3,10,-1" gives 3, 10 and -1, but "5-6" is one run,
    // which atoi reads as 5.
    std::vector<int> numbers;
    for (const char* p = pszValue; *p;)
    {
        if (!isdigit(static_cast<unsigned char>(*p)) && *p != '-')
        {
            ++p;
            continue;
        }
        const char* pszStart = p;
        while (*p && (isdigit(static_cast<unsigned char>(*p)) || *p == '-'))
            ++p;
        numbers.push_back(atoi(std::string(pszStart, p).c_str()));
    }
    return numbers;
}
}

KNpcResNode::KNpcResNode() : m_bNormal(1), m_nPartCount(0)
{
    m_szName[0] = 0;
    m_szResPath[0] = 0;
    for (Part& part : m_Part)
    {
        part.bPresent = 0;
        part.szName[0] = part.szSprTable[0] = part.szSprInfo[0] = 0;
        part.nVariants = part.nActions = 0;
    }
    m_nWeaponActionCodes[0] = m_nWeaponActionCodes[1] = 0;
    memset(m_szSound, 0, sizeof(m_szSound));
}

bool KNpcResNode::Init(const char* pszName, const KActionNameTable& playerActions,
                       const KActionNameTable& npcActions)
{
    // The name is stored before any table is read because InitNormal and the shadow and sound
    // loaders look up their rows or columns by m_szName. A name too long for the buffer fails
    // here.
    if (!pszName || !pszName[0] || !Copy(m_szName, sizeof(m_szName), pszName))
        return false;
    KTabFile kinds;
    if (!LoadTable(kinds, "NpcKinds.txt"))
        return false;
    const int nRow = g_FindResRow(kinds, pszName);
    if (nRow < 0)
        return false;
    char szType[NPC_RES_NAME_SIZE];
    g_ReadResCell(kinds, nRow, g_FindResColumn(kinds, "CharacterType"), szType, sizeof(szType));
    g_ReadResCell(kinds, nRow, g_FindResColumn(kinds, "ResFilePath"), m_szResPath, sizeof(m_szResPath));
    // Only the exact text "SpecialNpc" selects the part-based path; any other type text, an empty
    // one included, is treated as a normal NPC.
    m_bNormal = strcmp(szType, "SpecialNpc") != 0;
    return m_bNormal ? InitNormal(kinds, nRow, npcActions) : InitPlayer(kinds, nRow, playerActions);
}

bool KNpcResNode::InitNormal(KTabFile&, int, const KActionNameTable& npcActions)
{
    // The sprite table and the type's row in it are required. The info and sound tables are
    // optional: without them the row stays -1 and the NPC still loads.
    KTabFile sprites;
    if (!LoadTable(sprites, "NpcSprites.txt"))
        return false;
    const int nRow = g_FindResRow(sprites, m_szName);
    if (nRow < 0)
        return false;
    KTabFile info, sounds;
    const int nInfoRow = LoadTable(info, "NpcSprites_spr.txt") ? g_FindResRow(info, m_szName) : -1;
    const int nSoundRow = sounds.Load(kNpcSoundTable) ? g_FindResRow(sounds, m_szName) : -1;

    m_nPartCount = 1;
    Part& part = m_Part[NPC_PART_BODY];
    part.bPresent = 1;
    part.nVariants = 1;
    part.nActions = npcActions.GetCount();
    // With a single variant the grid index is simply the action, the same index that Sprite
    // computes for variant 0.
    part.Grid.assign(part.nActions, KNpcResSprite{});
    m_Shadow.assign(part.nActions, KNpcResShadow{});
    for (int a = 0; a < part.nActions; ++a)
    {
        const char* pszAction = npcActions.GetName(a);
        KNpcResSprite& sprite = part.Grid[a];
        ReadFile(sprites, nRow, g_FindResColumn(sprites, pszAction), m_szResPath, sprite.szFile);
        int anNumbers[3];
        g_ReadResNumbers(info, nInfoRow, nInfoRow < 0 ? -1 : g_FindResColumn(info, pszAction), kNpcSprite,
                         anNumbers);
        sprite.nFrames = anNumbers[0];
        sprite.nDirections = anNumbers[1];
        sprite.nInterval = anNumbers[2];
        // The number of actions comes from a file while m_szSound has a fixed size, so actions
        // from NPC_RES_SOUNDS on get no sound.
        if (nSoundRow >= 0 && a < NPC_RES_SOUNDS)
            ReadFile(sounds, nSoundRow, g_FindResColumn(sounds, pszAction), kSoundFolder, m_szSound[a]);

        // A normal NPC has no shadow table. The shadow's file name is derived from the body
        // sprite's, and it takes over the sprite's frames, directions and interval so that both
        // step together.
        KNpcResShadow& shadow = m_Shadow[a];
        g_MakeShadowSprName(shadow.szFile, sizeof(shadow.szFile), sprite.szFile);
        shadow.nFrames = sprite.nFrames;
        shadow.nDirections = sprite.nDirections;
        shadow.nInterval = sprite.nInterval;
        shadow.nRefX = kShadowRefX;
        shadow.nRefY = kShadowRefY;
    }
    return true;
}

// Only the parts table is required here. A part, order, shadow or sound table that cannot be read
// leaves its own data empty and the type still loads.
bool KNpcResNode::InitPlayer(KTabFile& kinds, int nRow, const KActionNameTable& playerActions)
{
    char szFile[NPC_RES_NAME_SIZE];
    KTabFile parts;
    g_ReadResCell(kinds, nRow, g_FindResColumn(kinds, "PartFileName"), szFile, sizeof(szFile));
    if (!LoadTable(parts, szFile))
        return false;

    // Part p is named in row 2 + p / 4, column 3 + p % 4; its tables come from the type's row.
    const int nGender = nRow == 2 ? 0 : 1;
    m_nPartCount = 0;
    // For example, part 5 is named in row 2 + 5 / 4 = 3, column 3 + 5 % 4 = 4. The part name found
    // there is in turn the column of the type's row that holds the part's sprite table.
    for (int p = 0; p < NPC_RES_PARTS; ++p)
    {
        Part& part = m_Part[p];
        if (g_ReadResCell(parts, 2 + p / 4, 3 + p % 4, part.szName, sizeof(part.szName)))
        {
            ++m_nPartCount;
            part.bPresent = 1;
            g_ReadResCell(kinds, nRow, g_FindResColumn(kinds, part.szName), part.szSprTable,
                          sizeof(part.szSprTable));
            // The last four characters are taken to be the extension: "body.txt" gives
            // "body_spr.txt".
            const size_t uStem = strlen(part.szSprTable) < 4 ? 0 : strlen(part.szSprTable) - 4;
            Copy(part.szSprInfo, sizeof(part.szSprInfo), std::string(part.szSprTable, uStem) + "_spr.txt");
        }
        // These two parts take their tables from kWeaponEffect, overriding anything read above;
        // gender index 0, the type in row 2, selects the male set. Marking them present here does
        // not raise m_nPartCount, which sets the length of the render-order lines.
        if (p == NPC_PART_LEFT_EFFECT || p == NPC_PART_RIGHT_EFFECT)
        {
            const char* const* ppszFiles = kWeaponEffect[nGender][p - NPC_PART_LEFT_EFFECT];
            part.bPresent = 1;
            Copy(part.szSprTable, sizeof(part.szSprTable), ppszFiles[0]);
            Copy(part.szSprInfo, sizeof(part.szSprInfo), ppszFiles[1]);
        }
        if (part.bPresent && part.szSprTable[0])
            LoadPart(p, playerActions);
    }

    const char* const kMapColumns[2] = {"WeaponActionTab1", "WeaponActionTab2"};
    // Map 0 is used on foot and map 1 while riding; GetActionIndex picks between them in the same
    // way.
    for (int m = 0; m < 2; ++m)
    {
        g_ReadResCell(kinds, nRow, g_FindResColumn(kinds, kMapColumns[m]), szFile, sizeof(szFile));
        LoadWeaponActions(m, szFile, playerActions);
    }
    // The render order has to be read after the part loop, because ReadOrderLine sizes each line
    // by the final m_nPartCount.
    g_ReadResCell(kinds, nRow, g_FindResColumn(kinds, "ActionRenderOrderTab"), szFile, sizeof(szFile));
    LoadRenderOrder(szFile, playerActions);
    LoadPlayerShadows(playerActions);
    LoadPlayerSounds();
    return true;
}

// Fills the part's grid from its sprite table and the matching info table. If either cannot be
// read, the part keeps zero variants and actions, so Sprite returns null for it although HasPart
// still says true.
void KNpcResNode::LoadPart(int nPart, const KActionNameTable& playerActions)
{
    Part& part = m_Part[nPart];
    KTabFile table, info;
    if (!LoadTable(table, part.szSprTable) || !LoadTable(info, part.szSprInfo))
        return;
    // The first row is the header: a table of height 5 has four variants, in rows 2 to 5.
    part.nVariants = table.GetHeight() > 1 ? table.GetHeight() - 1 : 0;
    part.nActions = playerActions.GetCount();
    // The grid is stored variant by variant: with 10 actions, variant 2 of action 3 is at 2 * 10 +
    // 3 = 23. Sprite and LoadPartEffects use the same formula.
    part.Grid.assign(static_cast<size_t>(part.nVariants) * part.nActions, KNpcResSprite{});
    const int nColourColumn = g_FindResColumn(table, "ChangeColor");
    for (int v = 0; v < part.nVariants; ++v)
    {
        char szColour[16];
        std::uint32_t uColour = 0;
        // The cell is a hexadecimal colour and the alpha byte is forced to full, so "00FF00"
        // becomes 0xFF00FF00. A colour that was read is therefore never 0, which leaves 0 to mean
        // that there is none.
        if (g_ReadResCell(table, v + 2, nColourColumn, szColour, sizeof(szColour)))
            uColour = static_cast<std::uint32_t>(strtoul(szColour, nullptr, 16)) | 0xFF000000u;
        for (int a = 0; a < part.nActions; ++a)
        {
            KNpcResSprite& sprite = part.Grid[static_cast<size_t>(v) * part.nActions + a];
            // Columns are taken by position, not by name: action a is in column a + 2. The columns
            // of the part tables must keep the order of the player action table, or actions show
            // each other's sprites.
            ReadFile(table, v + 2, a + 2, m_szResPath, sprite.szFile);
            int anNumbers[3];
            g_ReadResNumbers(info, v + 2, a + 2, kPartSprite, anNumbers);
            sprite.nFrames = anNumbers[0];
            sprite.nDirections = anNumbers[1];
            sprite.nInterval = anNumbers[2];
            sprite.uColour = uColour;
        }
    }
    // Effects are written into existing grid entries, so this has to follow the loop that sized
    // and filled the grid.
    if (nPart >= NPC_PART_HORSE && nPart < NPC_PART_FIFTH)
        LoadPartEffects(part, playerActions);
}

// The effect sprites over a horse part: optional tables beside the part's own, columns by name.
void KNpcResNode::LoadPartEffects(Part& part, const KActionNameTable& playerActions)
{
    // The effect table names come from the part's own two tables: "horse.txt" and "horse_spr.txt"
    // lead to "horse_effect.txt" and "horse_spr_effect.txt". A name without a dot has no stem to
    // build on and the part goes without effects.
    const char* pszTableDot = strrchr(part.szSprTable, '.');
    const char* pszInfoDot = strrchr(part.szSprInfo, '.');
    if (!pszTableDot || !pszInfoDot)
        return;
    const std::string tableStem(part.szSprTable, size_t(pszTableDot - part.szSprTable));
    const std::string infoStem(part.szSprInfo, size_t(pszInfoDot - part.szSprInfo));
    if (tableStem.size() >= kEffectStemLimit || infoStem.size() >= kEffectStemLimit)
        return;
    KTabFile table, info;
    if (!LoadOptionalTable(table, tableStem + "_effect.txt"))
        return;
    // The info table may be missing while the effect sprites exist; its column is then -1 for
    // every action.
    const bool bInfo = LoadOptionalTable(info, infoStem + "_effect.txt");
    for (int a = 0; a < part.nActions; ++a)
    {
        const char* pszAction = playerActions.GetName(a);
        // Unlike the part's own table, the effect tables are searched by action name, so their
        // columns may be in another order or leave actions out. An action without a column keeps
        // an empty effect file.
        const int nColumn = EffectColumn(table, pszAction);
        const int nInfoColumn = bInfo ? EffectColumn(info, pszAction) : -1;
        for (int v = 0; v < part.nVariants; ++v)
        {
            KNpcResSprite& sprite = part.Grid[static_cast<size_t>(v) * part.nActions + a];
            if (nColumn >= 2)
                ReadFile(table, v + 2, nColumn, m_szResPath, sprite.szEffect);
            int anNumbers[3];
            g_ReadResNumbers(info, v + 2, nInfoColumn, kPartEffect, anNumbers);
            sprite.nEffectFrames = anNumbers[0];
            sprite.nEffectDirections = anNumbers[1];
            // A negative interval is raised to 0 here; the part's own interval is stored as read.
            sprite.nEffectInterval = anNumbers[2] < 0 ? 0 : anNumbers[2];
        }
    }
}

void KNpcResNode::LoadWeaponActions(int nMap, const char* pszFile, const KActionNameTable& playerActions)
{
    KTabFile table;
    // Clearing first means that a failed load leaves zero action codes, and GetActionIndex then
    // returns -1 for every code.
    m_WeaponActions[nMap].clear();
    m_nWeaponActionCodes[nMap] = 0;
    if (!LoadTable(table, pszFile) || table.GetHeight() < 2 || table.GetWidth() < 2)
        return;
    const int nKinds = table.GetHeight() - 1;
    const int nCodes = table.GetWidth() - 1;
    m_nWeaponActionCodes[nMap] = nCodes;
    // The table has a row per weapon kind and a column per action code, both after a header. Cells
    // that are not filled in stay -1, meaning no action for that pair.
    m_WeaponActions[nMap].assign(static_cast<size_t>(nKinds) * nCodes, -1);
    for (int k = 0; k < nKinds; ++k)
        for (int c = 0; c < nCodes; ++c)
        {
            char szAction[KActionNameTable::NAME_SIZE];
            if (g_ReadResCell(table, k + 2, c + 2, szAction, sizeof(szAction)))
                m_WeaponActions[nMap][static_cast<size_t>(k) * nCodes + c] = playerActions.GetIndex(szAction);
        }
}

// The first number of a value is its key and the rest are part numbers in order. With five parts,
// "4,0,5,6" gives key 4 and parts 0, 5, 6, -1, -1. A missing value gives key -1 and no parts, and
// numbers beyond the part count are dropped.
void KNpcResNode::ReadOrderLine(KIniFile& ini, const char* pszSection, const char* pszKey, OrderLine& line) const
{
    char szValue[kOrderValue];
    const int nParts = m_nPartCount > 1 ? m_nPartCount : 1;
    std::vector<int> numbers;
    if (ini.GetString(pszSection, pszKey, "", szValue, sizeof(szValue)))
        numbers = OrderNumbers(szValue);
    line.nKey = numbers.empty() ? -1 : numbers[0];
    line.Parts.assign(nParts, -1);
    for (int i = 0; i < nParts && i + 1 < static_cast<int>(numbers.size()); ++i)
        line.Parts[i] = numbers[i + 1];
}

// Puts all lines into the one vector m_OrderLines: first the default line of each direction, then
// for each action with a section its own direction lines, if any, followed by its frame lines. The
// actions refer to their lines by index, since the vector may move its elements as it grows.
void KNpcResNode::LoadRenderOrder(const char* pszFile, const KActionNameTable& playerActions)
{
    m_OrderLines.clear();
    m_ActionOrder.assign(playerActions.GetCount(), ActionOrder{-1, 0, 0});
    KIniFile ini;
    if (!pszFile || !pszFile[0] || !ini.Load((std::string(kResFolder) + pszFile).c_str()))
        return;
    char szKey[16];
    // A line is added even when its key is missing, so that direction d is always at index d - 1.
    for (int d = 1; d <= NPC_RES_ORDER_DIRS; ++d)
    {
        snprintf(szKey, sizeof(szKey), "Dir%d", d);
        m_OrderLines.emplace_back();
        ReadOrderLine(ini, "DEFAULT", szKey, m_OrderLines.back());
    }
    char szValue[kOrderValue];
    for (int a = 0; a < playerActions.GetCount(); ++a)
    {
        const char* pszSection = playerActions.GetName(a);
        if (!pszSection[0] || !ini.IsSectionExist(pszSection))
            continue;
        ActionOrder& order = m_ActionOrder[a];
        bool bDirs = false;
        // One key of its own is enough to give the action a full set of direction lines.
        for (int d = 1; d <= NPC_RES_ORDER_DIRS && !bDirs; ++d)
        {
            snprintf(szKey, sizeof(szKey), "Dir%d", d);
            bDirs = ini.GetString(pszSection, szKey, "", szValue, sizeof(szValue)) != 0;
        }
        if (bDirs)
        {
            order.nDirLines = static_cast<int>(m_OrderLines.size());
            for (int d = 1; d <= NPC_RES_ORDER_DIRS; ++d)
            {
                snprintf(szKey, sizeof(szKey), "Dir%d", d);
                // Each line starts as a copy of the default and is replaced only where the section
                // has that key. An action that gives just Dir3 therefore still has a usable line
                // for the other directions at the same offsets.
                m_OrderLines.push_back(m_OrderLines[d - 1]);
                if (ini.GetString(pszSection, szKey, "", szValue, sizeof(szValue)))
                    ReadOrderLine(ini, pszSection, szKey, m_OrderLines.back());
            }
        }
        // Must be taken after the direction lines were added, so that it points at the first frame
        // line.
        order.nFirstLine = static_cast<int>(m_OrderLines.size());
        // Numbering has to be without gaps: with Line1, Line2 and Line4, reading stops at the
        // missing Line3 and Line4 is ignored.
        for (int n = 1;; ++n)
        {
            snprintf(szKey, sizeof(szKey), "Line%d", n);
            if (!ini.GetString(pszSection, szKey, "", szValue, sizeof(szValue)))
                break;
            m_OrderLines.emplace_back();
            ReadOrderLine(ini, pszSection, szKey, m_OrderLines.back());
            ++order.nLineCount;
        }
    }
}

void KNpcResNode::LoadPlayerShadows(const KActionNameTable& playerActions)
{
    KTabFile table;
    m_Shadow.assign(playerActions.GetCount(), KNpcResShadow{});
    // Without the table or the type's row, each action keeps the kPlayerShadow numbers and no
    // sprite file, but still has an entry for GetShadow.
    const int nRow = LoadTable(table, "PlayerActionShadows.txt") ? g_FindResRow(table, m_szName) : -1;
    for (int a = 0; a < playerActions.GetCount(); ++a)
    {
        KNpcResShadow& shadow = m_Shadow[a];
        int anNumbers[3] = {kPlayerShadow[0], kPlayerShadow[1], kPlayerShadow[2]};
        if (nRow >= 0)
        {
            // Each action takes two columns, the file and then its numbers: action 3 uses columns
            // 8 and 9.
            ReadFile(table, nRow, 2 + 2 * a, m_szResPath, shadow.szFile);
            g_ReadResNumbers(table, nRow, 3 + 2 * a, kPlayerShadow, anNumbers);
        }
        shadow.nFrames = anNumbers[0];
        shadow.nDirections = anNumbers[1];
        shadow.nInterval = anNumbers[2];
        shadow.nRefX = kShadowRefX;
        shadow.nRefY = kShadowRefY;
    }
}

void KNpcResNode::LoadPlayerSounds()
{
    KTabFile table;
    if (!LoadTable(table, "PLAYER_SOUND.txt"))
        return;
    // This table is turned round compared with the NPC one: a type is a column and action a is row
    // a + 2, by position. Without the table or the column the names stay empty, as the constructor
    // left them.
    const int nColumn = g_FindResColumn(table, m_szName);
    if (nColumn < 0)
        return;
    for (int a = 0; a < NPC_RES_SOUNDS; ++a)
        ReadFile(table, a + 2, nColumn, kSoundFolder, m_szSound[a]);
}

// The one bounds check behind all sprite getters. The pointer leads into the part's grid, so it
// holds as long as the node lives and its grid is not assigned again.
const KNpcResSprite* KNpcResNode::Sprite(int nPart, int nAction, int nVariant) const
{
    if (nPart < 0 || nPart >= NPC_RES_PARTS)
        return nullptr;
    const Part& part = m_Part[nPart];
    if (nAction < 0 || nAction >= part.nActions || nVariant < 0 || nVariant >= part.nVariants)
        return nullptr;
    return &part.Grid[static_cast<size_t>(nVariant) * part.nActions + nAction];
}

// Tells whether the part was named or is a weapon effect, not whether its sprites could be read.
bool KNpcResNode::HasPart(int nPart) const
{
    return nPart >= 0 && nPart < NPC_RES_PARTS && m_Part[nPart].bPresent;
}

// Goes by part number and looks at variant 0 only. With bDirections set, a sprite without a
// positive direction count is passed over in favour of a later part.
const KNpcResSprite* KNpcResNode::FirstPartSprite(int nAction, bool bDirections) const
{
    for (int nPart = 0; nPart < NPC_RES_PARTS; ++nPart)
    {
        const KNpcResSprite* pSprite = HasPart(nPart) ? Sprite(nPart, nAction, 0) : nullptr;
        if (pSprite && pSprite->szFile[0] && (!bDirections || pSprite->nDirections > 0))
            return pSprite;
    }
    return nullptr;
}

// The result is never null: a cell outside the tables gives an empty string, just like a cell
// without a file.
const char* KNpcResNode::GetSprFile(int nPart, int nAction, int nVariant, bool bEffect) const
{
    const KNpcResSprite* pSprite = Sprite(nPart, nAction, nVariant);
    return !pSprite ? "" : bEffect ? pSprite->szEffect : pSprite->szFile;
}

// The default applies only to a part, action or variant outside the tables. An entry that exists
// returns its stored number even when that is 0. GetTotalDirs and GetInterval follow the same
// rule.
int KNpcResNode::GetTotalFrames(int nPart, int nAction, int nVariant, int nDefault, bool bEffect) const
{
    const KNpcResSprite* pSprite = Sprite(nPart, nAction, nVariant);
    return !pSprite ? nDefault : bEffect ? pSprite->nEffectFrames : pSprite->nFrames;
}

int KNpcResNode::GetTotalDirs(int nPart, int nAction, int nVariant, int nDefault, bool bEffect) const
{
    const KNpcResSprite* pSprite = Sprite(nPart, nAction, nVariant);
    return !pSprite ? nDefault : bEffect ? pSprite->nEffectDirections : pSprite->nDirections;
}

int KNpcResNode::GetInterval(int nPart, int nAction, int nVariant, int nDefault, bool bEffect) const
{
    const KNpcResSprite* pSprite = Sprite(nPart, nAction, nVariant);
    return !pSprite ? nDefault : bEffect ? pSprite->nEffectInterval : pSprite->nInterval;
}

std::uint32_t KNpcResNode::GetColor(int nPart, int nAction, int nVariant) const
{
    const KNpcResSprite* pSprite = Sprite(nPart, nAction, nVariant);
    return pSprite ? pSprite->uColour : 0;
}

// For a normal NPC the action code is already the column and passes through unchecked; Sprite,
// GetShadow and GetActionSound do their own range checks.
int KNpcResNode::GetActionIndex(int nActionCode, int nWeaponKind, bool bRiding) const
{
    if (m_bNormal)
        return nActionCode;
    const std::vector<int>& map = m_WeaponActions[bRiding ? 1 : 0];
    const int nCodes = m_nWeaponActionCodes[bRiding ? 1 : 0];
    // Checking the start of the kind's row is enough, because the map holds whole rows of nCodes
    // entries. With 20 codes, kind 3 and code 5 read entry 65. An empty map is already refused by
    // the code check, as nCodes is then 0.
    if (nActionCode < 0 || nActionCode >= nCodes || nWeaponKind < 0 ||
        static_cast<size_t>(nWeaponKind) * nCodes >= map.size())
        return -1;
    return map[static_cast<size_t>(nWeaponKind) * nCodes + nActionCode];
}

// Fills pnOut with part numbers in drawing order, -1 for unused places. The most specific line
// wins: one for the action's current frame, then the action's line for the direction, then the
// default for the direction.
void KNpcResNode::GetRenderOrder(int nAction, int nDirIndex, int nFrame, int* pnOut, int nCount) const
{
    for (int i = 0; i < nCount; ++i)
        pnOut[i] = -1;
    if (m_bNormal)
    {
        if (nCount > 0)
            pnOut[0] = NPC_PART_BODY;
        return;
    }
    // Without an order file there are no lines at all, and the caller gets nothing but -1.
    if (m_OrderLines.size() < NPC_RES_ORDER_DIRS || nDirIndex < 0 || nDirIndex >= NPC_RES_ORDER_DIRS)
        return;
    int nLine = nDirIndex;
    if (nAction >= 0 && nAction < static_cast<int>(m_ActionOrder.size()))
    {
        const ActionOrder& order = m_ActionOrder[nAction];
        if (order.nDirLines >= 0)
            nLine = order.nDirLines + nDirIndex;
        // Frame lines carry no direction, so a match replaces the direction's line for every
        // direction. The first line with the frame as its key is used.
        for (int i = 0; i < order.nLineCount; ++i)
            if (m_OrderLines[order.nFirstLine + i].nKey == nFrame)
            {
                nLine = order.nFirstLine + i;
                break;
            }
    }
    const std::vector<int>& parts = m_OrderLines[nLine].Parts;
    for (int i = 0; i < nCount && i < static_cast<int>(parts.size()); ++i)
        pnOut[i] = parts[i];
}

const char* KNpcResNode::GetActionSound(int nAction) const
{
    return nAction >= 0 && nAction < NPC_RES_SOUNDS ? m_szSound[nAction] : "";
}

bool KNpcResNode::GetShadow(int nAction, KNpcResShadow* pShadow) const
{
    if (nAction < 0 || nAction >= static_cast<int>(m_Shadow.size()))
        return false;
    // A null pShadow is allowed and merely asks whether the action has an entry. The caller gets a
    // copy, not a pointer into the node.
    if (pShadow)
        *pShadow = m_Shadow[nAction];
    return true;
}
