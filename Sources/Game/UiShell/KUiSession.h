#pragma once

#include <map>
#include <string>

#include <windows.h>

class KIniFile;

// The UI operation status: what a click on an item does in every item window. The shops set 2 to
// 5, the status window's bind buttons 7 and 8, the bag's price button 6.
enum UI_OPERATION_STATUS
{
    UISTATUS_NORMAL = 0,
    UISTATUS_TRADE = 1,
    UISTATUS_SHOP = 2,
    UISTATUS_SELL = 3,
    UISTATUS_BUY = 4,
    UISTATUS_REPAIR = 5,
    UISTATUS_STALL_PRICE = 6,
    UISTATUS_BIND = 7,
    UISTATUS_UNBIND = 8,
};

// The user interface's base object: whose data is shown (the user name selects \UserData\<name>),
// the settings files of the user interface, opened on demand and kept until closed, the interface
// scheme, the UI operation status and the register of outside windows that receive lines by
// WM_COPYDATA.
class KUiSession
{
public:
    KUiSession();
    ~KUiSession();

    // Start-up: the last-used scheme from the common file, the user folders, the slide step.
    int  Initialize();

    // Ignores an empty name, and a name that would leave \UserData: one with a path separator,
    // ":", "..", a character no file name may hold, or a trailing dot or space (which Windows
    // drops, so that the name would select another folder).
    void SetUserName(const char* pszName);
    // A name that is one folder below \UserData and nothing else (the rule SetUserName keeps).
    static bool IsUserFolderName(const char* pszName);
    // Makes \UserData\<user>\ and copies it; 0 without a user name or when it does not fit.
    int  GetUserFolder(char* pszBuffer, int nSize);
    static const char* GetTempFolder();
    void ClearTempFolder();
    // Deletes the files of \UserData\<name> and the folder; a name refused by SetUserName is
    // refused here too.
    void DeleteUserFolder(const char* pszName);

    // The cached settings files. A file that cannot be loaded still gives an empty object, except
    // the theme list, which is null then; the per-user files are null without a user name. The
    // close operations free the object and, with the save flag, save it first: their result is 0
    // only when asked to save and the file could not be written.
    KIniFile* GetCommonFile();
    int       CloseCommonFile(bool bSave);
    KIniFile* GetSettingFile();
    void      CloseSettingFile();
    KIniFile* GetConfigFile();
    int       CloseConfigFile(bool bSave);
    KIniFile* GetExpandConfigFile();
    int       CloseExpandConfigFile(bool bSave);
    // The automatic-play configuration; a damaged one is replaced by its newest dated backup.
    KIniFile* GetAutoConfigFile();
    // With the save flag the file on disk is first copied to the backup of the day. 1 when saved.
    int       CloseAutoConfigFile(bool bSave);
    // Clears the user name; frees the common file, the user configuration and the theme list
    // without saving.
    void      CloseAll();

    // Switches to a theme: the old scheme's fonts unloaded and the new one's loaded, its cursors
    // put into their slots. The current theme's name does nothing; 0 when no theme can be
    // selected, and then nothing changes.
    int  LoadScheme(const char* pszName);
    // The theme of that name (the first with a folder), else the first theme.
    int  SelectTheme(const char* pszName);
    int  GetSchemePath(char* pszBuffer, int nSize);
    const char* GetThemeName() const { return m_szThemeName; }

    // When the game is entered: the scheme the user saved.
    void LoadUserSettings();
    // When the game is left: the user configuration written anew, and the dated backups of the
    // automatic-play configuration older than seven days removed. 0 when the configuration could
    // not be written; 1 otherwise, also when there is nothing to save (no user, no core).
    int  SaveUserSettings();

    // A new status opens the world view's input only in status 0 and selects its cursor.
    void SetStatus(int nStatus);
    void UpdateStatusCursor();
    // kind 0 or 2: status 0; kind 1: 1 to 4; kind 3: 7; kind 4: 8; other kinds: false.
    bool CheckStatus(int nKind) const;
    int  GetStatus() const { return m_nStatus; }
    int  GetPreviousStatus() const { return m_nPreviousStatus; }

    // The first window registered under a name keeps it; a null window is ignored.
    void RegisterEvent(const char* pszEvent, HWND hWnd);
    void UnregisterEvent(const char* pszEvent, HWND hWnd);
    // The window's answer to the text, or -1 for an empty text, an unknown name or no window.
    int  SendEvent(const char* pszEvent, const char* pszText);
    // Every registered window in name order; 0 as soon as one answers 0, else the last answer;
    // -1 for an empty text or an empty register.
    int  SendToEventWindows(const char* pszText);
    // Whether the window is registered under some name (a null window never is).
    bool IsEventWindow(HWND hWnd) const;
    // Whether a window of that process is registered.
    bool HasEventWindowOfProcess(unsigned long uProcessId) const;

private:
    bool      MakeUserFile(const char* pszFile, char* pszPath, int nSize);
    KIniFile* OpenUserFile(KIniFile*& pFile, const char* pszFile);
    int       CloseUserFile(KIniFile*& pFile, const char* pszFile, bool bSave);
    void      ClosePerUserFiles();
    bool      AutoConfigFullPath(char* pszPath, int nSize);
    bool      RestoreNewestBackup(KIniFile& file);
    void      RemoveOldBackups();
    static void UnloadSchemeFonts(const char* pszSchemeFile);
    static void LoadSchemeFonts(KIniFile& scheme);
    static void LoadSchemeCursors(KIniFile& scheme);

    char      m_szUserName[32];
    int       m_nStatus;
    int       m_nPreviousStatus;
    char      m_szThemeName[32];
    char      m_szSchemeFolder[40];
    KIniFile* m_pCommonFile;
    KIniFile* m_pConfigFile;
    KIniFile* m_pThemeList;
    KIniFile* m_pAutoConfigFile;
    KIniFile* m_pExpandConfigFile;
    std::map<std::string, HWND> m_Events;

    KUiSession(const KUiSession&) = delete;
    KUiSession& operator=(const KUiSession&) = delete;
};

extern KUiSession g_UiSession;

// How long a line sent to an event window waits for its answer (2000 ms).
extern unsigned g_uEventAnswerTimeoutMs;

// Deletes the files of a folder (its sub-folders stay) and, with the flag, the folder itself.
void g_DeleteFolderFiles(const char* pszFolder, bool bRemoveFolder);
