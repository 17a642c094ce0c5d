/*
 * Chooses the background piece for the player's map and has g_pMusic play it. LoadSetFile fills a
 * table of maps with time slots and a list of fight stages. Play then hands each call to PlayMap
 * or PlayFight, which compare the wanted piece with m_szCurrentFile and start another through
 * SelectFile and StartPiece. Play does nothing in MODE_OFF, which loading and Release both set, so
 * Start or ScriptPlay has to come after a load. A script piece holds the map's choice back until
 * it ends.
 */
#include "KMapMusic.h"

#include <cstdio>
#include <cstring>
#include <new>

#include "Start/CoreGlobals.h"
#include "KIniFile.h"
#include "KMusic.h"
#include "KTabFile.h"
#include "Random.h"
#include "Script/GameFolderPath.h"
#include "StringFunctions.h"

namespace
{
const char kMusicSetFile[] = "\\settings\\music\\MusicSet.txt";
const char kFightSetFile[] = "\\settings\\music\\MusicFightSet.ini";
const int kFullVolume = 100;
const int kColumnsPerSlot = 5;   // file, volume, start, end and a note column nobody reads

int Clamp100(int nVolume)
{
    return nVolume < 0 ? 0 : nVolume > 100 ? 100 : nVolume;
}
}

KMapMusic::KMapMusic()
    : m_nMode(MODE_OFF), m_nCurrentMap(-1), m_nCurrentEntry(-1), m_nCurrentSlot(0), m_nGameVolume(kFullVolume),
      m_nWeatherVolume(kFullVolume), m_szCurrentFile{}, m_nEntryCount(0), m_bFightSetLoaded(0), m_pEntries(nullptr),
      m_nInFight(0), m_nCurrentStage(-1), m_bOpenFailed(0)
{
    ResetStages();
}

KMapMusic::~KMapMusic()
{
    delete[] m_pEntries;
}

void KMapMusic::ResetStages()
{
    // Zeroing alone is not enough: FindStage reads map ids until it meets -1, so a zero would
    // count as an id.
    std::memset(m_Stages, 0, sizeof(m_Stages));
    for (KMapMusicStage& stage : m_Stages)
        for (std::int32_t& nMapId : stage.nMapId)
            nMapId = -1;
}

void KMapMusic::Init()
{
    LoadSetFile();
    SetGameVolume(kFullVolume);
    SetWeatherVolume(kFullVolume);
}

// Goes back to the constructed state. The player object is not touched, so a piece that is
// sounding runs on; Stop is the call that ends it.
void KMapMusic::Release()
{
    m_szCurrentFile[0] = 0;
    m_nMode = MODE_OFF;
    m_nCurrentMap = -1;
    m_nCurrentEntry = -1;
    m_nCurrentSlot = 0;
    m_nGameVolume = kFullVolume;
    m_nWeatherVolume = kFullVolume;
    delete[] m_pEntries;
    m_pEntries = nullptr;
    m_nEntryCount = 0;
    m_bFightSetLoaded = 0;
    m_nCurrentStage = -1;
    m_nInFight = 0;
    m_bOpenFailed = 0;
    ResetStages();
}

void KMapMusic::LoadSetFile()
{
    // Frees the old table before a reload. It also sets MODE_OFF, so a reload in the middle of a
    // game needs a new Start.
    Release();
    KTabFile table;
    if (!table.Load(kMusicSetFile) || table.GetHeight() < 2)
        return;
    // Row 1 holds no map: a table of height 5 gives 4 entries, read from rows 2 to 5.
    const int nCount = table.GetHeight() - 1;
    m_pEntries = new (std::nothrow) KMapMusicEntry[nCount]();
    if (!m_pEntries)
        return;
    m_nEntryCount = nCount;
    for (int i = 0; i < nCount; ++i)
    {
        KMapMusicEntry& entry = m_pEntries[i];
        const int nRow = i + 2;
        table.GetInteger(nRow, 1, 0, &entry.nMapId);
        for (int k = 0; k < SLOT_COUNT; ++k)
        {
            KMapMusicSlot& slot = entry.Slot[k];
            // Column 1 is the map id, so the four slots begin at columns 2, 7, 12 and 17.
            const int nColumn = 2 + kColumnsPerSlot * k;
            table.GetString(nRow, nColumn, "", slot.szFile, sizeof(slot.szFile));
            table.GetInteger(nRow, nColumn + 1, kFullVolume, &slot.nVolume);
            table.GetInteger(nRow, nColumn + 2, 0, &slot.nStartTime);
            // With both times missing the slot runs from 0 to 172799, the whole cycle, and hides
            // the slots after it, since FindSlot takes the first match.
            table.GetInteger(nRow, nColumn + 3, DAY_LOOPS - 1, &slot.nEndTime);
        }
    }
    LoadFightSet();
}

void KMapMusic::LoadFightSet()
{
    KIniFile ini;
    if (!ini.Load(kFightSetFile))
        return;
    int nStages = 0;
    ini.GetInteger("Stage", "StageNum", 0, &nStages);
    // Clamped to the array size before it bounds the loop, as are the map and music counts below.
    nStages = nStages < 0 ? 0 : nStages > MAX_STAGE ? MAX_STAGE : nStages;
    for (int d = 0; d < nStages; ++d)
    {
        KMapMusicStage& stage = m_Stages[d];
        char szSection[32];
        char szKey[32];
        snprintf(szSection, sizeof(szSection), "Stage%d", d);
        int nMaps = 0;
        ini.GetInteger(szSection, "MapNum", 0, &nMaps);
        nMaps = nMaps < 0 ? 0 : nMaps > MAX_STAGE_MAPS ? MAX_STAGE_MAPS : nMaps;
        for (int i = 0; i < nMaps; ++i)
        {
            snprintf(szKey, sizeof(szKey), "Map%03d", i);
            // A missing key leaves -1, which ends the list for FindStage, so ids after a gap in
            // the numbering are not found.
            ini.GetInteger(szSection, szKey, -1, &stage.nMapId[i]);
        }
        int nMusic = 0;
        ini.GetInteger(szSection, "MusicNum", 0, &nMusic);
        nMusic = nMusic < 0 ? 0 : nMusic > MAX_STAGE_MUSIC ? MAX_STAGE_MUSIC : nMusic;
        stage.nMusicCount = nMusic;
        for (int i = 0; i < nMusic; ++i)
        {
            snprintf(szKey, sizeof(szKey), "Music%03d", i);
            ini.GetString(szSection, szKey, "", stage.szMusic[i], sizeof(stage.szMusic[i]));
            if (!stage.szMusic[i][0])
            {
                // Cutting the count at the first empty name keeps empty pieces out of the random
                // draw. With MusicNum 5 and no Music002 the count becomes 2.
                stage.nMusicCount = i;
                break;
            }
        }
    }
    m_bFightSetLoaded = 1;
}

int KMapMusic::FindEntry(int nMapId) const
{
    for (int i = 0; i < m_nEntryCount; ++i)
        if (m_pEntries[i].nMapId == nMapId)
            return i;
    return -1;
}

int KMapMusic::FindStage(int nMapId) const
{
    for (int d = 0; d < MAX_STAGE; ++d)
    {
        const KMapMusicStage& stage = m_Stages[d];
        // A stage without a first map ends the whole search, so stages must be filled without
        // gaps.
        if (stage.nMapId[0] == -1)
            break;
        for (int i = 0; i < MAX_STAGE_MAPS && stage.nMapId[i] != -1; ++i)
            if (stage.nMapId[i] == nMapId)
                return d;
    }
    return -1;
}

// The first slot whose times hold t; slot 0 when none does.
int KMapMusic::FindSlot(const KMapMusicEntry& entry, int nTime) const
{
    // Both ends belong to the slot. Where slots overlap the lower number wins, and a slot whose
    // start is later than its end holds no time.
    for (int k = 0; k < SLOT_COUNT; ++k)
        if (nTime >= entry.Slot[k].nStartTime && nTime <= entry.Slot[k].nEndTime)
            return k;
    return 0;
}

// A fight piece has no time slot: it plays at the full slot volume.
int KMapMusic::GetVolume() const
{
    int nSlotVolume = kFullVolume;
    if (!m_nInFight && m_nCurrentEntry >= 0 && m_nCurrentEntry < m_nEntryCount && m_nCurrentSlot >= 0 &&
        m_nCurrentSlot < SLOT_COUNT)
        nSlotVolume = m_pEntries[m_nCurrentEntry].Slot[m_nCurrentSlot].nVolume;
    // The product of three percentages is brought to 0..10000 and shifted to -10000..0, where 0 is
    // full volume. Slot 100, weather 100 and game 50 give 500000 / 100 - 10000 = -5000.
    return nSlotVolume * m_nWeatherVolume * m_nGameVolume / 100 - 10000;
}

void KMapMusic::ApplyVolume()
{
    if (g_pMusic)
        g_pMusic->SetVolume(GetVolume());
}

void KMapMusic::SelectFile(const char* pszFile)
{
    // The failure flag belongs to the current file, so a new name clears it.
    g_StrCpyLen(m_szCurrentFile, pszFile, sizeof(m_szCurrentFile));
    m_bOpenFailed = 0;
}

// Played once: the next frames choose again when it ends. A file that cannot be opened is tried
// again only when it is chosen again.
void KMapMusic::StartPiece()
{
    if (!m_szCurrentFile[0])
        return;
    if (!g_pMusic->Open(m_szCurrentFile))
    {
        m_bOpenFailed = 1;
        return;
    }
    ApplyVolume();
    g_pMusic->Play(0);
}

void KMapMusic::Play(int nMapId, int nTime, int nFightMode)
{
    // Refusing ids below 1 keeps -1 free to mean that no map is current.
    if (m_nMode == MODE_OFF || m_nEntryCount <= 0 || nMapId < 1 || !g_pMusic)
        return;
    if (m_nMode == MODE_SCRIPT)
    {
        if (g_pMusic->IsPlaying())
        {
            ApplyVolume();
            return;
        }
        g_pMusic->Stop();
        // No accepted map id equals -1, so the call below sees a changed map and chooses afresh
        // instead of waiting on the old state.
        m_nCurrentMap = -1;
        m_nMode = MODE_MAP;
    }
    if (nFightMode)
        PlayFight(nMapId, nFightMode);
    else
        PlayMap(nMapId, nTime);
}

void KMapMusic::PlayFight(int nMapId, int nFightMode)
{
    // Runs on entering fight mode or changing map during it; later calls in the same fight go to
    // the part below.
    if (nMapId != m_nCurrentMap || !m_nInFight)
    {
        m_nInFight = nFightMode;
        m_nCurrentMap = nMapId;
        const int nStage = FindStage(nMapId);
        if (nStage < 0)
            return;
        m_nCurrentStage = nStage;
        const KMapMusicStage& stage = m_Stages[nStage];
        // A piece that already belongs to the stage is kept, so walking between maps of one stage
        // does not restart it.
        for (int i = 0; i < stage.nMusicCount; ++i)
            if (std::strcmp(m_szCurrentFile, stage.szMusic[i]) == 0)
            {
                m_nCurrentSlot = i;
                return;
            }
        if (stage.nMusicCount <= 0)
            return;
        g_pMusic->Stop();
        m_nCurrentSlot = static_cast<int>(g_Random(static_cast<unsigned>(stage.nMusicCount)));
        SelectFile(stage.szMusic[m_nCurrentSlot]);
        StartPiece();
        return;
    }
    // Same fight, same map: the playing piece only follows the volume, and once it ends another is
    // drawn, which may be the same one.
    if (g_pMusic->IsPlaying())
    {
        ApplyVolume();
        return;
    }
    if (m_nCurrentStage < 0 || m_Stages[m_nCurrentStage].nMusicCount <= 0)
        return;
    const KMapMusicStage& stage = m_Stages[m_nCurrentStage];
    const int nPiece = static_cast<int>(g_Random(static_cast<unsigned>(stage.nMusicCount)));
    if (!stage.szMusic[nPiece][0])
        return;
    g_pMusic->Stop();
    m_nCurrentSlot = nPiece;
    SelectFile(stage.szMusic[nPiece]);
    StartPiece();
}

void KMapMusic::PlayMap(int nMapId, int nTime)
{
    // Folds any frame count into 0..172799, negative ones included: -1 becomes 172799 and 172805
    // becomes 5.
    const int t = (nTime % DAY_LOOPS + DAY_LOOPS) % DAY_LOOPS;
    if (nMapId == m_nCurrentMap && !m_nInFight)
    {
        // A map without a row chooses nothing: whatever plays runs out.
        if (m_nCurrentEntry < 0)
            return;
        const KMapMusicEntry& entry = m_pEntries[m_nCurrentEntry];
        const KMapMusicSlot& current = entry.Slot[m_nCurrentSlot < 0 || m_nCurrentSlot >= SLOT_COUNT ? 0 : m_nCurrentSlot];
        // The current slot is kept while it holds t, even if a lower slot holds it too.
        if (t < current.nStartTime || t > current.nEndTime)
        {
            m_nCurrentSlot = FindSlot(entry, t);
            const char* pszFile = entry.Slot[m_nCurrentSlot].szFile;
            // Two slots may share a piece; then the music goes on and takes the new slot's volume.
            if (std::strcmp(pszFile, m_szCurrentFile) == 0)
                ApplyVolume();
            else
            {
                SelectFile(pszFile);
                // Stopped even when the new slot has no file, which makes that slot silent.
                g_pMusic->Stop();
                StartPiece();
            }
        }
        else if (g_pMusic->IsPlaying())
            ApplyVolume();
        else if (!m_bOpenFailed)
        {
            // The piece ended within its slot, so it is started again. m_bOpenFailed keeps a file
            // that would not open from being tried on every frame.
            g_pMusic->Stop();
            StartPiece();
        }
        return;
    }
    m_nCurrentMap = nMapId;
    // Cleared before any ApplyVolume, because GetVolume uses the slot's volume only outside a
    // fight.
    m_nInFight = 0;
    m_nCurrentEntry = FindEntry(nMapId);
    if (m_nCurrentEntry < 0)
        return;
    const KMapMusicEntry& entry = m_pEntries[m_nCurrentEntry];
    m_nCurrentSlot = FindSlot(entry, t);
    const char* pszFile = entry.Slot[m_nCurrentSlot].szFile;
    // Neighbouring maps with the same piece share it without a break.
    if (g_pMusic->IsPlaying() && std::strcmp(m_szCurrentFile, pszFile) == 0)
    {
        ApplyVolume();
        return;
    }
    SelectFile(pszFile);
    // Unlike a slot change, a map change to an empty slot returns before Stop, so the previous
    // piece is left to run out.
    if (!m_szCurrentFile[0])
        return;
    g_pMusic->Stop();
    StartPiece();
}

void KMapMusic::Start(int nMapId, int nTime, int nFightMode)
{
    // Makes Play treat the map as new even if it is the one already current.
    m_nCurrentMap = -1;
    m_nMode = MODE_MAP;
    Play(nMapId, nTime, nFightMode);
}

void KMapMusic::Stop()
{
    if (g_pMusic)
        g_pMusic->Stop();
    m_nMode = MODE_OFF;
}

void KMapMusic::ScriptPlay(const char* pszFile)
{
    if (!pszFile || !pszFile[0])
        return;
    // A name cut to the current-file field would be another file's.
    if (std::strlen(pszFile) >= sizeof(m_szCurrentFile) || !g_IsGameFolderPath(pszFile))
    {
        printf("[ERROR!] KMapMusic::ScriptPlay: %s\n", pszFile);
        return;
    }
    // Set after the checks, so a refused name leaves the present music alone. It is set before
    // Open, so if the file fails to open and nothing plays, the next Play falls back to map music.
    // That also holds when the mode was MODE_OFF before.
    m_nMode = MODE_SCRIPT;
    SelectFile(pszFile);
    if (!g_pMusic)
        return;
    g_pMusic->Stop();
    if (!g_pMusic->Open(m_szCurrentFile))
        return;
    ApplyVolume();
    g_pMusic->Play(0);
}

void KMapMusic::SetGameVolume(int nVolume)
{
    m_nGameVolume = Clamp100(nVolume);
    ApplyVolume();
}

void KMapMusic::SetWeatherVolume(int nVolume)
{
    m_nWeatherVolume = Clamp100(nVolume);
    ApplyVolume();
}
