/*
 * Keeps the state the user interface shares: whose settings are open, which theme is loaded, which
 * operation status is on, and which outside windows take text. Settings files are loaded when
 * first asked for, cached as objects this class owns, and freed by their close calls, so a pointer
 * got from a getter dies with the matching close. Per-user paths are built from the user name,
 * which therefore has to be set first. LoadScheme picks the theme from the theme list, then passes
 * its fonts, colours, cursors and folder to the other modules. On leaving the game the user
 * configuration is rebuilt from the live state, not edited.
 */
#include "KUiSession.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "AppShells.h"
#include "EngineStart.h"
#include "FilePath.h"
#include "KIme.h"
#include "KIniFile.h"
#include "KMouseOverWnd.h"
#include "KPopupDescWnd.h"
#include "KWndShowAnimate.h"
#include "PopupMenu.h"
#include "UiHotKeys.h"
#include "UiObjectServices.h"
#include "UiShellWindows.h"
#include "WndManager.h"
#include "iRepresentShell.h"

namespace
{
const char kUserData[]        = "\\UserData";
const char kTempFolder[]      = "\\UserData\\Temp";
const char kCommonFile[]      = "\\UserData\\UiCommon.ini";
const char kThemeListFile[]   = "\\Ui\\Setting.ini";
const char kConfigFile[]      = "UiConfig.ini";
const char kAutoConfigFile[]  = "UiAutoConfig.ini";
const char kExpandConfigFile[] = "UiExpandConfig.ini";
const char kSchemeSettings[]  = "UiPubLicSetting.ini";
// The literal is split after \xC6 because a hex escape takes in all hex digits that follow, and
// "c" is one.
const char kDefaultScheme[]   = "M\xC6" "c \xAE\xDE" "nh";   // "Mặc định" in TCVN3
const int  kConfigVersion     = 20260505;
// Slots 0 to 13 are filled from the scheme, so the slots in kStatusCursor, 10 at the highest, stay
// within them.
const int  kSchemeCursors     = 14;

// The cursor slot of each UI operation status; other statuses show slot 0.
const int kStatusCursor[] = {0, 0, 0, 6, 5, 7, 6, 9, 10};

// Backups older than this are removed (100-ns units: seven days).
const unsigned long long kBackupLifetime = 6048000000000ULL;

// The seven keys that tell a sound automatic-play configuration: one of them in 0..10.
const char* const kAutoPlaySanityKeys[] = {"LifeCK",    "ManaCK",    "AutoAttackCK",          "PickKind",
                                           "PartyKind", "UiExpandPK_SelMagic_5", "UiExpandPK_SelMagic_6"};

// The high half is widened to 64 bits before the shift; shifting the 32-bit DWORD by 32 would be
// undefined. The result counts 100-ns units, so two times can be compared or subtracted directly.
unsigned long long FileTimeValue(const FILETIME& time)
{
    return static_cast<unsigned long long>(time.dwHighDateTime) << 32 | time.dwLowDateTime;
}

struct FoundFile
{
    std::string        path;
    unsigned long long lastWrite;
};

// The files (not folders) that match a pattern of full paths, with their last write times.
std::vector<FoundFile> FindFiles(const std::string& pattern)
{
    std::vector<FoundFile> files;
    // The search returns bare file names, so the folder part of the pattern, with its last
    // backslash, is kept to rebuild full paths.
    const std::string::size_type cut = pattern.find_last_of('\\');
    const std::string folder = cut == std::string::npos ? std::string() : pattern.substr(0, cut + 1);
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return files;
    // FindFirstFileA has already delivered the first match, hence a loop that tests at its end.
    // The "." and ".." entries are directories and drop out with the sub-folders.
    do
    {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
            files.push_back({folder + found.cFileName, FileTimeValue(found.ftLastWriteTime)});
    } while (FindNextFileA(search, &found));
    FindClose(search);
    return files;
}

bool FileExists(const char* pszFullPath)
{
    // INVALID_FILE_ATTRIBUTES has all bits set, the directory bit too, but it is tested by itself
    // so that the failure case reads clearly. A folder of that name counts as no file.
    const DWORD attributes = GetFileAttributesA(pszFullPath);
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsSoundAutoConfig(KIniFile& file)
{
    for (const char* key : kAutoPlaySanityKeys)
    {
        int nValue = 0;
        file.GetInteger("AutoPlay", key, 0, &nValue);
        // The cast folds both limits into one test: -1 becomes 4294967295 and fails, while 0 to 10
        // pass. One passing key is enough, so a configuration is refused only when all seven
        // values lie outside the range.
        if (static_cast<unsigned>(nValue) <= 10)
            return true;
    }
    return false;
}
}

KUiSession g_UiSession;
// The null entries are set during static initialization, before the constructor of g_UiSession
// runs, so the loaders that constructor enters are not wiped although the table stands after the
// object.
fnUiSchemeLoader g_UiSchemeLoaders[USL_COUNT] = {};
unsigned g_uEventAnswerTimeoutMs = 2000;

namespace
{
// Plain functions like this one and the next let the hook pointers reach the session without
// knowing its class.
int SessionStatus()
{
    return g_UiSession.GetStatus();
}

void SessionStatusCursor()
{
    g_UiSession.UpdateStatusCursor();
}
}

void g_DeleteFolderFiles(const char* pszFolder, bool bRemoveFolder)
{
    char szPath[MAX_PATH];
    g_GetFullPath(szPath, pszFolder);
    // With an empty path the pattern below would become "\*.*", the root of the current drive, and
    // its files would be deleted.
    if (!szPath[0])
        return;
    for (const FoundFile& file : FindFiles(std::string(szPath) + "\\*.*"))
    {
        // DeleteFileA refuses a read-only file, so the attributes are reset first.
        SetFileAttributesA(file.path.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(file.path.c_str());
    }
    // RemoveDirectoryA removes only an empty folder; one that still holds a sub-folder or a file
    // that could not be deleted stays.
    if (bRemoveFolder)
        RemoveDirectoryA(szPath);
}

KUiSession::KUiSession()
    : m_szUserName(), m_nStatus(0), m_nPreviousStatus(0), m_szThemeName(), m_szSchemeFolder(),
      m_pCommonFile(nullptr), m_pConfigFile(nullptr), m_pThemeList(nullptr), m_pAutoConfigFile(nullptr),
      m_pExpandConfigFile(nullptr)
{
    // The window manager and the tips read the status, and re-apply its cursor, through these.
    g_pfnUiStatus = &SessionStatus;
    g_pfnApplyStatusCursor = &SessionStatusCursor;
    g_UiSchemeLoaders[USL_MOUSE_OVER_TIP] = &KMouseOverWnd::LoadIni;
    g_UiSchemeLoaders[USL_POPUP_DESC] = &KPopupDescWnd::LoadIni;
    g_UiSchemeLoaders[USL_POPUP_MENU] = &g_LoadPopupMenuIni;
}

// Nothing is saved here: changes still held in an open settings object are lost unless a saving
// close ran before.
KUiSession::~KUiSession()
{
    delete m_pCommonFile;
    delete m_pThemeList;
    ClosePerUserFiles();
}

int KUiSession::Initialize()
{
    if (g_pIme)
    {
        g_pIme->DisableLanguageChange();
        g_pIme->CloseIME();
        g_pIme->TurnOn();
    }
    KIniFile* pCommon = GetCommonFile();
    char szScheme[32];
    int nInterval = 20;
    // Without a last-used scheme (a first start) the default theme, so that the front screens
    // have their layouts, fonts and cursors too.
    pCommon->GetString("Main", "LastUsedScheme", kDefaultScheme, szScheme, sizeof(szScheme));
    if (!szScheme[0])
        std::strcpy(szScheme, kDefaultScheme);
    pCommon->GetInteger("Main", "WndMoveInterval", 20, &nInterval);
    // The values needed are already in local variables, because this call frees the object pCommon
    // points to.
    CloseCommonFile(false);
    g_CreatePath(kUserData);
    g_CreatePath(kTempFolder);
    g_SetShowAnimateInterval(static_cast<unsigned>(nInterval));
    // The result is not passed on: start-up reports 1 even when no theme could be selected.
    LoadScheme(szScheme);
    return 1;
}

bool KUiSession::IsUserFolderName(const char* pszName)
{
    // The ".." test looks at the whole name, so "a..b" is refused as well as a plain "..".
    const size_t nLength = std::strlen(pszName);
    if (nLength == 0 || std::strstr(pszName, ".."))
        return false;
    // The bytes are read as unsigned because letters above 127, as in TCVN3 names, would be
    // negative as signed char and fall under the control-character limit of 32.
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(pszName); *p; ++p)
        if (*p < 32 || std::strchr("\\/:*?\"<>|", *p))
            return false;
    const char cLast = pszName[nLength - 1];
    return cLast != '.' && cLast != ' ';
}

void KUiSession::SetUserName(const char* pszName)
{
    if (!pszName || !pszName[0])
        return;
    char szName[sizeof(m_szUserName)];
    // The name is cut to 31 bytes before it is checked, since the cut itself can leave a space or
    // a dot at the end. A refused name leaves the former user in place.
    std::snprintf(szName, sizeof(szName), "%s", pszName);
    if (!IsUserFolderName(szName))
        return;
    // Setting the same name again keeps the open files and their unsaved changes.
    if (std::strcmp(szName, m_szUserName) != 0)
    {
        // Files kept open for the previous user must never be saved into the new user's folder.
        ClosePerUserFiles();
        std::strcpy(m_szUserName, szName);
    }
}

void KUiSession::ClosePerUserFiles()
{
    delete m_pConfigFile;
    delete m_pAutoConfigFile;
    delete m_pExpandConfigFile;
    // The null pointers make the next getter load from disk again, under the user name valid at
    // that time.
    m_pConfigFile = m_pAutoConfigFile = m_pExpandConfigFile = nullptr;
}

int KUiSession::GetUserFolder(char* pszBuffer, int nSize)
{
    if (!m_szUserName[0] || !pszBuffer || nSize <= 0)
        return 0;
    char szFolder[MAX_PATH];
    std::snprintf(szFolder, sizeof(szFolder), "%s\\%s", kUserData, m_szUserName);
    g_CreatePath(szFolder);
    // snprintf returns the length the full text needs, so a result of nSize or more means it was
    // cut; the buffer is then emptied rather than left with part of a path. The longest folder is
    // 9 + 1 + 31 + 1 = 42 characters, so 43 bytes always suffice. The folder has been made by then
    // even if the copy fails.
    const int nLength = std::snprintf(pszBuffer, static_cast<size_t>(nSize), "%s\\", szFolder);
    if (nLength < 0 || nLength >= nSize)
    {
        pszBuffer[0] = 0;
        return 0;
    }
    return 1;
}

const char* KUiSession::GetTempFolder()
{
    return kTempFolder;
}

void KUiSession::ClearTempFolder()
{
    g_DeleteFolderFiles(kTempFolder, false);
}

void KUiSession::DeleteUserFolder(const char* pszName)
{
    // The name comes straight from the caller and files are deleted by it, so it passes the same
    // check as a user name before a path is built.
    if (!pszName || !IsUserFolderName(pszName))
        return;
    char szFolder[MAX_PATH];
    std::snprintf(szFolder, sizeof(szFolder), "%s\\%s", kUserData, pszName);
    g_DeleteFolderFiles(szFolder, true);
}

KIniFile* KUiSession::GetCommonFile()
{
    if (!m_pCommonFile)
    {
        m_pCommonFile = new KIniFile;
        // The load result is ignored on purpose of the getter's contract: a first start has no
        // file, and callers rely on a non-null object.
        m_pCommonFile->Load(kCommonFile);
    }
    return m_pCommonFile;
}

int KUiSession::CloseCommonFile(bool bSave)
{
    int nResult = 1;
    if (m_pCommonFile && bSave)
        nResult = m_pCommonFile->Save(kCommonFile);
    delete m_pCommonFile;
    m_pCommonFile = nullptr;
    return nResult;
}

KIniFile* KUiSession::GetSettingFile()
{
    if (!m_pThemeList)
    {
        m_pThemeList = new KIniFile;
        // Closing resets the pointer to null, so a failed load is reported to the caller and tried
        // again at the next call.
        if (!m_pThemeList->Load(kThemeListFile))
            CloseSettingFile();
    }
    return m_pThemeList;
}

void KUiSession::CloseSettingFile()
{
    delete m_pThemeList;
    m_pThemeList = nullptr;
}

// "\UserData\<user>\<file>"; false without a user name.
bool KUiSession::MakeUserFile(const char* pszFile, char* pszPath, int nSize)
{
    if (!m_szUserName[0])
        return false;
    // A path that does not fit counts as a failure, so no file is opened or written under a
    // shortened name.
    const int nLength = std::snprintf(pszPath, static_cast<size_t>(nSize), "%s\\%s\\%s", kUserData, m_szUserName, pszFile);
    return nLength > 0 && nLength < nSize;
}

// The cache pointer comes by reference, so one routine serves several members. An object already
// open is returned without a look at the disk; without a user name a null pointer stays null.
KIniFile* KUiSession::OpenUserFile(KIniFile*& pFile, const char* pszFile)
{
    char szPath[MAX_PATH];
    if (!pFile && MakeUserFile(pszFile, szPath, sizeof(szPath)))
    {
        pFile = new KIniFile;
        pFile->Load(szPath);
    }
    return pFile;
}

int KUiSession::CloseUserFile(KIniFile*& pFile, const char* pszFile, bool bSave)
{
    int nResult = 1;
    char szPath[MAX_PATH];
    if (pFile && bSave && MakeUserFile(pszFile, szPath, sizeof(szPath)))
    {
        char szFolder[MAX_PATH];
        // GetUserFolder is called for its side effect: the folder has to exist before Save can
        // write into it. The object is freed below even when saving fails, so its changes cannot
        // be saved a second time.
        nResult = GetUserFolder(szFolder, sizeof(szFolder)) && pFile->Save(szPath);
    }
    delete pFile;
    pFile = nullptr;
    return nResult;
}

KIniFile* KUiSession::GetConfigFile()
{
    return OpenUserFile(m_pConfigFile, kConfigFile);
}

// A small configuration is saved like any other: a new character's few settings are worth keeping.
int KUiSession::CloseConfigFile(bool bSave)
{
    return CloseUserFile(m_pConfigFile, kConfigFile, bSave);
}

KIniFile* KUiSession::GetExpandConfigFile()
{
    return OpenUserFile(m_pExpandConfigFile, kExpandConfigFile);
}

int KUiSession::CloseExpandConfigFile(bool bSave)
{
    return CloseUserFile(m_pExpandConfigFile, kExpandConfigFile, bSave);
}

// The full path of the automatic-play configuration, the stem of its backups' names.
bool KUiSession::AutoConfigFullPath(char* pszPath, int nSize)
{
    char szFile[MAX_PATH];
    // g_GetFullPath takes no buffer size, so a buffer shorter than MAX_PATH is refused here.
    if (!MakeUserFile(kAutoConfigFile, szFile, sizeof(szFile)) || nSize < MAX_PATH)
        return false;
    g_GetFullPath(pszPath, szFile);
    return pszPath[0] != 0;
}

KIniFile* KUiSession::GetAutoConfigFile()
{
    if (m_pAutoConfigFile)
        return m_pAutoConfigFile;
    char szFile[MAX_PATH];
    if (!MakeUserFile(kAutoConfigFile, szFile, sizeof(szFile)))
        return nullptr;
    m_pAutoConfigFile = new KIniFile;
    // Three sources are tried in order: the file itself if it loads and looks sound, then the
    // newest backup, then an empty configuration. The object is cached in each case, so the checks
    // run once until it is closed.
    if (m_pAutoConfigFile->Load(szFile) && IsSoundAutoConfig(*m_pAutoConfigFile))
        return m_pAutoConfigFile;
    // Values read from a damaged file are dropped so that they cannot mix with those of the
    // backup.
    m_pAutoConfigFile->Clear();
    if (RestoreNewestBackup(*m_pAutoConfigFile))
        return m_pAutoConfigFile;
    // No backup: the user starts with an empty configuration. A damaged file stays as it is
    // until a save replaces it, so nothing is thrown away before something better is written.
    m_pAutoConfigFile->Clear();
    char szFolder[MAX_PATH];
    char szFullPath[MAX_PATH];
    GetUserFolder(szFolder, sizeof(szFolder));
    if (AutoConfigFullPath(szFullPath, sizeof(szFullPath)) && !FileExists(szFullPath))
    {
        // CREATE_NEW fails if the file has appeared since the check, so an existing file is never
        // emptied here. The handle is closed at once because only the file's presence is wanted.
        HANDLE created = CreateFileA(szFullPath, GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (created != INVALID_HANDLE_VALUE)
            CloseHandle(created);
    }
    return m_pAutoConfigFile;
}

// The newest backup replaces the damaged configuration, on disk too; the backup is removed only
// once the configuration file holds it safely.
bool KUiSession::RestoreNewestBackup(KIniFile& file)
{
    char szFullPath[MAX_PATH];
    if (!AutoConfigFullPath(szFullPath, sizeof(szFullPath)))
        return false;
    const std::vector<FoundFile> backups = FindFiles(std::string(szFullPath) + ".*.bak");
    // This points into the backups vector, which must therefore live unchanged until the last use
    // below. With equal times the first one found is kept.
    const FoundFile* pNewest = nullptr;
    for (const FoundFile& backup : backups)
        if (!pNewest || backup.lastWrite > pNewest->lastWrite)
            pNewest = &backup;
    if (!pNewest || !file.Load(pNewest->path.c_str()))
        return false;
    char szFolder[MAX_PATH];
    // If the save fails the backup stays on disk, yet the result is still true, since the object
    // already holds the restored values.
    if (GetUserFolder(szFolder, sizeof(szFolder)) && file.Save(szFullPath))
        DeleteFileA(pNewest->path.c_str());
    return true;
}

// Unlike the other close operations this gives 1 only after a real save; with nothing open, or
// without the save flag, the result is 0.
int KUiSession::CloseAutoConfigFile(bool bSave)
{
    if (!m_pAutoConfigFile)
        return 0;
    int nResult = 0;
    char szFile[MAX_PATH];
    char szFullPath[MAX_PATH];
    char szFolder[MAX_PATH];
    if (bSave && MakeUserFile(kAutoConfigFile, szFile, sizeof(szFile)) && AutoConfigFullPath(szFullPath, sizeof(szFullPath)) &&
        GetUserFolder(szFolder, sizeof(szFolder)))
    {
        if (FileExists(szFullPath))
        {
            SYSTEMTIME today;
            GetLocalTime(&today);
            // The suffix has 13 characters: a dot, eight digits and ".bak". The 16 extra bytes
            // hold it even after a path of 259 characters.
            char szBackup[MAX_PATH + 16];
            std::snprintf(szBackup, sizeof(szBackup), "%s.%04d%02d%02d.bak", szFullPath, today.wYear, today.wMonth, today.wDay);
            // FALSE lets the copy overwrite, so a second save on the same day replaces that day's
            // backup with the file as it was just before this save. The copy must come before
            // Save, which replaces the contents.
            CopyFileA(szFullPath, szBackup, FALSE);
        }
        nResult = m_pAutoConfigFile->Save(szFile);
    }
    delete m_pAutoConfigFile;
    m_pAutoConfigFile = nullptr;
    return nResult;
}

// To keep changes, run the saving closes before this: once the name is cleared, MakeUserFile
// refuses to build a path.
void KUiSession::CloseAll()
{
    m_szUserName[0] = 0;
    delete m_pCommonFile;
    delete m_pConfigFile;
    m_pCommonFile = m_pConfigFile = nullptr;
    CloseSettingFile();
}

int KUiSession::SelectTheme(const char* pszName)
{
    KIniFile* pList = GetSettingFile();
    if (!pList || !pszName)
        return 0;
    int nCount = 0;
    pList->GetInteger("Theme", "Count", 0, &nCount);
    char szKey[32];
    char szTheme[32];
    char szPath[32];
    // The list holds pairs of keys: for n = 2 the name is under "2" and its folder under "2_Path".
    // When two entries share a name, the first with a folder wins.
    for (int n = 0; n < nCount; ++n)
    {
        std::snprintf(szKey, sizeof(szKey), "%d", n);
        pList->GetString("Theme", szKey, "", szTheme, sizeof(szTheme));
        if (std::strcmp(szTheme, pszName) != 0)
            continue;
        std::snprintf(szKey, sizeof(szKey), "%d_Path", n);
        pList->GetString("Theme", szKey, "", szPath, sizeof(szPath));
        if (szPath[0])   // a theme without a folder lets the search go on
        {
            std::snprintf(m_szThemeName, sizeof(m_szThemeName), "%s", szTheme);
            // The target has 40 bytes: "\Ui\" takes 4, the folder at most 31 and the final zero 1,
            // so 36 are enough.
            std::snprintf(m_szSchemeFolder, sizeof(m_szSchemeFolder), "%s\\%s", "\\Ui", szPath);
            CloseSettingFile();
            return 1;
        }
    }
    // An unknown theme falls back to the first one.
    pList->GetString("Theme", "0", "", szTheme, sizeof(szTheme));
    pList->GetString("Theme", "0_Path", "", szPath, sizeof(szPath));
    CloseSettingFile();
    if (!szPath[0])
        return 0;
    // The name stored is that of the first theme, not the one asked for, so GetThemeName and the
    // saved configuration show what is really in use.
    std::snprintf(m_szThemeName, sizeof(m_szThemeName), "%s", szTheme);
    std::snprintf(m_szSchemeFolder, sizeof(m_szSchemeFolder), "%s\\%s", "\\Ui", szPath);
    return 1;
}

int KUiSession::LoadScheme(const char* pszName)
{
    if (!pszName || !pszName[0])
        return 0;
    if (std::strcmp(pszName, m_szThemeName) == 0)
        return 1;
    char szOldFile[MAX_PATH] = "";
    // The old settings path must be built before SelectTheme overwrites the scheme folder. It
    // stays empty at the first load, when there are no fonts to unload.
    if (m_szSchemeFolder[0])
        std::snprintf(szOldFile, sizeof(szOldFile), "%s\\%s", m_szSchemeFolder, kSchemeSettings);
    if (!SelectTheme(pszName))
        return 0;
    // Old fonts go only after the new theme has been selected, so a failed switch leaves them
    // loaded. They must also go before the new ones arrive: both schemes may use the same font
    // ids, and unloading later would remove the new fonts.
    if (g_pRepresentShell && szOldFile[0])
        UnloadSchemeFonts(szOldFile);
    char szNewFile[MAX_PATH];
    std::snprintf(szNewFile, sizeof(szNewFile), "%s\\%s", m_szSchemeFolder, kSchemeSettings);
    KIniFile scheme;
    scheme.Load(szNewFile);
    if (g_pRepresentShell)
        LoadSchemeFonts(scheme);
    g_LoadObjectContainerColors(&scheme);
    LoadSchemeCursors(scheme);
    // Other modules join a theme switch through this table; each filled entry gets the new scheme
    // folder, and empty entries are skipped.
    for (fnUiSchemeLoader pfnLoad : g_UiSchemeLoaders)
        if (pfnLoad)
            pfnLoad(m_szSchemeFolder);
    return 1;
}

// The session keeps no list of loaded font ids, so they are read again from the old scheme's file.
// The caller must have checked g_pRepresentShell, as for LoadSchemeFonts.
void KUiSession::UnloadSchemeFonts(const char* pszSchemeFile)
{
    KIniFile scheme;
    if (!scheme.Load(pszSchemeFile))
        return;
    int nCount = 0;
    scheme.GetInteger("FontList", "Count", 0, &nCount);
    for (int n = 0; n < nCount; ++n)
    {
        char szKey[16];
        int  nFontId = 0;
        std::snprintf(szKey, sizeof(szKey), "%d", n);
        if (scheme.GetInteger("FontList", szKey, 0, &nFontId))
            g_pRepresentShell->UnloadFont(nFontId);
    }
}

void KUiSession::LoadSchemeFonts(KIniFile& scheme)
{
    int nCount = 0;
    scheme.GetInteger("FontList", "Count", 0, &nCount);
    for (int n = 0; n < nCount; ++n)
    {
        char szKey[16];
        char szFile[260];
        int  nFontId = 0;
        std::snprintf(szKey, sizeof(szKey), "%d", n);
        // An entry needs both an id under "n" and a file under "n_File"; one that lacks either is
        // skipped and the rest still load.
        if (!scheme.GetInteger("FontList", szKey, 0, &nFontId))
            continue;
        std::snprintf(szKey, sizeof(szKey), "%d_File", n);
        scheme.GetString("FontList", szKey, "", szFile, sizeof(szFile));
        if (szFile[0])
            g_pRepresentShell->LoadFont(szFile, 1, nFontId);
    }
}

void KUiSession::LoadSchemeCursors(KIniFile& scheme)
{
    // The systems of the Windows 98 family read cursors of their own section.
    const char* pszSection = GetVersion() < 0x80000000 ? "CursorList" : "CursorList98";
    for (int nSlot = 0; nSlot < kSchemeCursors; ++nSlot)
    {
        char szKey[16];
        char szFile[260];
        std::snprintf(szKey, sizeof(szKey), "%d", nSlot);
        scheme.GetString(pszSection, szKey, "", szFile, sizeof(szFile));
        // Each slot is passed on, even when the scheme names no file for it.
        g_LoadCursor(nSlot, szFile);
    }
}

int KUiSession::GetSchemePath(char* pszBuffer, int nSize)
{
    // The comparison leaves room for the final zero: a folder of 10 characters needs a size of at
    // least 11. On failure the buffer is left untouched.
    if (!pszBuffer || nSize <= static_cast<int>(std::strlen(m_szSchemeFolder)))
        return 0;
    std::strcpy(pszBuffer, m_szSchemeFolder);
    return 1;
}

void KUiSession::LoadUserSettings()
{
    KIniFile* pConfig = GetConfigFile();
    if (!pConfig)
        return;
    char szScheme[32];
    pConfig->GetString("Main", "Scheme", kDefaultScheme, szScheme, sizeof(szScheme));
    // LoadScheme also gives 1 when the theme is already current, so the shortcuts are still read
    // then. The hooks below run whether or not a theme was loaded.
    if (szScheme[0] && LoadScheme(szScheme))
        g_LoadShortcutSettings(pConfig);
    for (const KUiSettingsHooks& hooks : g_UiSettingsHooks)
        if (hooks.pfnLoad)
            hooks.pfnLoad(pConfig);
    // This frees the object handed to the hooks, so a hook must copy what it needs and not keep
    // the pointer.
    CloseConfigFile(false);
}

int KUiSession::SaveUserSettings()
{
    if (!m_szUserName[0] || !g_pCoreShell)
        return 1;
    char szFolder[MAX_PATH];
    GetUserFolder(szFolder, sizeof(szFolder));
    KIniFile* pConfig = GetConfigFile();
    // The old contents are dropped, so a setting survives only if it is written again below or by
    // one of the save hooks. The pointer cannot be null, as the user name was checked above.
    pConfig->Clear();
    pConfig->WriteInteger("Main", "Version", kConfigVersion);
    pConfig->WriteString("Main", "Scheme", m_szThemeName);
    g_SaveShortcutSettings(pConfig);
    for (const KUiSettingsHooks& hooks : g_UiSettingsHooks)
        if (hooks.pfnSave)
            hooks.pfnSave(pConfig);
    const int nSaved = CloseConfigFile(true);
    // Backups are cleaned up whatever the result of the save, which was stored before so that it
    // can still be returned.
    RemoveOldBackups();
    return nSaved;
}

void KUiSession::RemoveOldBackups()
{
    char szFullPath[MAX_PATH];
    if (!AutoConfigFullPath(szFullPath, sizeof(szFullPath)))
        return;
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const unsigned long long uNow = FileTimeValue(now);
    for (const FoundFile& backup : FindFiles(std::string(szFullPath) + ".*.bak"))
        if (uNow > backup.lastWrite && uNow - backup.lastWrite > kBackupLifetime)
            DeleteFileA(backup.path.c_str());
}

void KUiSession::SetStatus(int nStatus)
{
    // Leaving early protects the previous status: after 0, 2, 2 it is still 0 rather than 2.
    if (nStatus == m_nStatus)
        return;
    m_nPreviousStatus = m_nStatus;
    m_nStatus         = nStatus;
    g_EnableGameSpaceInput(nStatus == 0);
    UpdateStatusCursor();
}

void KUiSession::UpdateStatusCursor()
{
    const int nCount = static_cast<int>(sizeof(kStatusCursor) / sizeof(kStatusCursor[0]));
    // Status 3 selects slot 6, for instance; a value outside the table, such as -1 or 9, selects
    // slot 0 instead of reading past its ends.
    g_SwitchCursor(m_nStatus >= 0 && m_nStatus < nCount ? kStatusCursor[m_nStatus] : 0);
}

bool KUiSession::CheckStatus(int nKind) const
{
    switch (nKind)
    {
    case 0:
    case 2:
        return m_nStatus == 0;
    case 1:
        // Statuses 5 and 6 lie outside this range and match none of the other kinds either.
        return m_nStatus >= 1 && m_nStatus <= 4;
    case 3:
        return m_nStatus == 7;
    case 4:
        return m_nStatus == 8;
    default:
        return false;
    }
}

// The register does not notice when a window is destroyed; its entry holds the name until
// UnregisterEvent is called with the same handle.
void KUiSession::RegisterEvent(const char* pszEvent, HWND hWnd)
{
    if (!pszEvent || !hWnd)
        return;
    m_Events.emplace(pszEvent, hWnd);   // an existing registration stays
}

void KUiSession::UnregisterEvent(const char* pszEvent, HWND hWnd)
{
    if (!pszEvent)
        return;
    auto it = m_Events.find(pszEvent);
    // The handle must match as well, so a window whose registration was turned down cannot remove
    // the one that holds the name.
    if (it != m_Events.end() && it->second == hWnd)
        m_Events.erase(it);
}

namespace
{
// The text goes by WM_COPYDATA with its terminating zero. The wait for the window's answer is
// bounded, so that a hung add-in cannot stop the client; a window that does not answer in time
// gives -1, as an unknown one does.
int SendText(HWND hWnd, const char* pszText)
{
    COPYDATASTRUCT data;
    data.dwData = 0;
    // The count includes the final zero, so "abc" is sent as 4 bytes and the receiver can read it
    // as a C string.
    data.cbData = static_cast<DWORD>(std::strlen(pszText) + 1);
    data.lpData = const_cast<char*>(pszText);
    DWORD_PTR uAnswer = 0;
    // Zero means a failure or a timeout; the window's own answer arrives separately in uAnswer, so
    // an answer of 0 is not mistaken for an error.
    if (!SendMessageTimeoutA(hWnd, WM_COPYDATA, reinterpret_cast<WPARAM>(g_GetMainHWnd()),
                             reinterpret_cast<LPARAM>(&data), SMTO_NORMAL | SMTO_ABORTIFHUNG, g_uEventAnswerTimeoutMs,
                             &uAnswer))
        return -1;
    return static_cast<int>(uAnswer);
}
}

bool KUiSession::HasEventWindowOfProcess(unsigned long uProcessId) const
{
    for (const auto& event : m_Events)
    {
        DWORD uOwner = 0;
        // GetWindowThreadProcessId returns 0 for a window that no longer exists, so a stale entry
        // does not match.
        if (event.second && GetWindowThreadProcessId(event.second, &uOwner) && uOwner == uProcessId)
            return true;
    }
    return false;
}

int KUiSession::SendEvent(const char* pszEvent, const char* pszText)
{
    if (!pszText || !pszText[0] || !pszEvent)
        return -1;
    auto it = m_Events.find(pszEvent);
    if (it == m_Events.end() || !it->second)
        return -1;
    return SendText(it->second, pszText);
}

int KUiSession::SendToEventWindows(const char* pszText)
{
    if (!pszText || !pszText[0] || m_Events.empty())
        return -1;
    int nResult = -1;
    for (const auto& event : m_Events)
    {
        if (!event.second)
            continue;
        // A window that fails or times out gives -1 and the loop goes on, so answers of 5 and then
        // -1 end as -1. The waits add up: three windows that do not answer can take up to 6
        // seconds at the default limit.
        nResult = SendText(event.second, pszText);
        if (nResult == 0)
            return 0;
    }
    return nResult;
}

bool KUiSession::IsEventWindow(HWND hWnd) const
{
    if (!hWnd)
        return false;
    // The map is ordered by name, so finding a handle means walking through the entries.
    for (const auto& event : m_Events)
        if (event.second == hWnd)
            return true;
    return false;
}
