/*
 * Runs the login window: server choice, account and password entry, cards for saved logins, and a
 * registration form that shares the window. One instance sits behind a file-wide pointer and is
 * usually hidden rather than destroyed, so its account name and server list outlive an attempt.
 * Choosing a server passes it to the login object and to the global address; a login then opens
 * the connect dialog, either with an error text or to follow the status of the request just sent.
 * Registration uses one request at a time, polled while the window is painted.
 */
#include "KUiLogin.h"

#include <windows.h>
// The renderer's operation, not the system's text function.
#undef DrawText

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "AppShells.h"
#include "FilePath.h"
#include "KIniFile.h"
#include "KUiConnectInfo.h"
#include "KUiSession.h"
#include "RoleScreens.h"
#include "LoginWindowHooks.h"
#include "Md5.h"
#include "PopupMenu.h"
#include "Tcvn3Text.h"
#include "UiMessages.h"
#include "UiSound.h"
#include "WndManager.h"
#include "iRepresentShell.h"

// Address bytes of the selected server: SelectServer writes them and OnLogin connects with them,
// so they follow m_nSelectedServer.
unsigned char g_LoginServerAddress[4];

namespace
{
KUiLogin* s_pSelf = nullptr;

// These texts live as long as the process, which lets CheckRegistration and PollRegistration pass
// plain pointers to them around.
const auto kNoServers = KTcvn3Text(u8"Không tìm thấy thông tin máy chủ");
const auto kChooseServer = KTcvn3Text(u8"VUi lòng chọn máy chủ");
const auto kNoSavedPassword = KTcvn3Text(u8"Không tìm thấy thông tin mật khẩu. Hãy đăng nhập thủ công");
const auto kCloseButton = KTcvn3Text(u8"Đóng (ESC)");
const auto kLoadingConfig = KTcvn3Text(u8"Đang tải cấu hình...");
const auto kConfigNotStarted = KTcvn3Text(u8"Không thể tải cấu hình.");
const auto kRegistered = KTcvn3Text(u8"Đăng ký thành công. Kiểm tra email để lấy mật khẩu");
const auto kMailedPassword = KTcvn3Text(u8"Sau khi đăng ký thành công, mật khẩu sẽ được gửi qua email đăng ký");
const auto kEightAccounts = KTcvn3Text(u8"Lưu ý: mỗi email chỉ đăng ký được 8 tài khoản");
const auto kWrongMailDomain = KTcvn3Text(u8"Chỉ hỗ trợ email của tên miền đã cấu hình");
const auto kBadAccount = KTcvn3Text(u8"Tài khoản không được chứa ký tự đặc biệt");
const auto kBadPassword = KTcvn3Text(u8"Mật khẩu không được chứa ký tự đặc biệt");
const auto kPasswordsDiffer = KTcvn3Text(u8"2 mật khẩu không giống nhau");
const auto kSubmitting = KTcvn3Text(u8"Đang xử lý...");
const auto kSubmitNotStarted = KTcvn3Text(u8"Không thể gửi thông tin đăng ký");
const char kLoginImage[] = "\\spr\\pxkw\\dialog\\login.spr";
const char kRegisterImage[] = "\\spr\\pxkw\\dialog\\registration-2.spr";
const char kMailedRegisterImage[] = "\\spr\\pxkw\\dialog\\registration-1.spr";
const char kPreviewFile[] = "\\UserData\\LoginCardPreview.ini";
const char kDefaultCardIcon[] = "\\spr\\pxkw\\dialog\\saved-account-default.spr";
// The pop-up menu takes its item count and selection as signed 16-bit values, so the flat server
// list may not grow past 32767 entries.
const int kMaxServers = 32767;
// The preview file's sections run from Card01 to Card32.
const int kMaxPreviewCards = 32;
// Limits how many folders are collected, before they are sorted; the menu then shows only the
// first kAccountMenuItems of the sorted list.
const int kMaxUserFolders = 100;
const int kAccountMenuItems = 10;

// The menu's owner values: what a choice of the pop-up is for.
enum
{
    // The value comes back in the high word of UIMSG_MENU_SELECT's lParam, where WndProc tells the
    // two menus apart.
    MENU_ACCOUNT = 1,
    MENU_SERVER = 2,
};

const unsigned kAccountColor = 0xffeee9de;
const unsigned kRoleColor = 0xffffd17c;

struct UserFolder
{
    // Room for 31 characters and the zero. UserFolders skips longer names instead of cutting them,
    // since a cut name put into the account edit would be a different account.
    char     szName[32];
    FILETIME time;
};

// The user folders below "UserData", newest first; read once per process.
const std::vector<UserFolder>& UserFolders()
{
    static std::vector<UserFolder> s_Folders;
    static bool s_bRead = false;
    if (s_bRead)
        return s_Folders;
    // Set before the search, so a missing UserData folder also counts as read and gives an empty
    // list from then on. The order stays fixed for the whole process, which lets a menu item's
    // number be looked up again when the choice arrives.
    s_bRead = true;
    char root[MAX_PATH], pattern[MAX_PATH];
    g_GetRootPath(root);
    std::snprintf(pattern, sizeof pattern, "%s\\UserData\\*", root);
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(pattern, &data);
    if (find == INVALID_HANDLE_VALUE)
        return s_Folders;
    do
    {
        // Skips plain files, names that start with a dot (so "." and ".." too), names that start
        // with "Temp" and names over 31 characters. In a do-while loop continue jumps to the
        // condition, so FindNextFileA still moves on.
        if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) || data.cFileName[0] == '.' ||
            std::strncmp(data.cFileName, "Temp", 4) == 0 || std::strlen(data.cFileName) > 31)
            continue;
        UserFolder folder = {};
        std::snprintf(folder.szName, sizeof folder.szName, "%s", data.cFileName);
        folder.time = data.ftLastWriteTime;
        s_Folders.push_back(folder);
    } while (s_Folders.size() < kMaxUserFolders && FindNextFileA(find, &data));
    FindClose(find);
    std::sort(s_Folders.begin(), s_Folders.end(),
              [](const UserFolder& a, const UserFolder& b) { return CompareFileTime(&a.time, &b.time) > 0; });
    return s_Folders;
}

// A single-column menu of its own data, placed under the control.
void ShowMenuUnder(KPopupMenuData* pMenu, const KWndWindow& control, KWndWindow* pOwner, int nOwnerValue)
{
    int x = 0, y = 0, width = 0, height = 0;
    control.GetAbsolutePos(&x, &y);
    control.GetSize(&width, &height);
    pMenu->nX = static_cast<std::int16_t>(x);
    pMenu->nY = static_cast<std::int16_t>(y + height);
    // Hands the block over to the menu: the callers allocate it with malloc and do not free it
    // after this call.
    pMenu->uFlags |= PMF_OWNS_DATA;
    g_ShowPopupMenu(pMenu, pOwner, nOwnerValue, 1);
}

bool IsAccountCharacter(char c)
{
    // Digits and lower-case letters only; a capital in the account edit makes OnLogin refuse the
    // name.
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z');
}

bool IsPasswordCharacter(char c)
{
    return IsAccountCharacter(c) || (c >= 'A' && c <= 'Z');
}

bool IsMailNameCharacter(char c)
{
    // strchr also matches the terminating zero, so a zero character would pass this test.
    // IsMailOfDomain tests only the characters ahead of the at sign, where none can occur.
    return IsPasswordCharacter(c) || std::strchr("._%+-", c) != nullptr;
}

// A whole text of 6 to 31 characters of the class.
bool IsWordOf(const char* pszText, bool (*pfnIsOf)(char))
{
    const size_t n = std::strlen(pszText);
    // 31 characters and their zero are what the 32-byte buffers of SubmitRegistration can hold.
    return n >= 6 && n <= 31 && std::all_of(pszText, pszText + n, pfnIsOf);
}

// A mail name, an at sign and the domain, the domain's letters in any case.
bool IsMailOfDomain(const char* pszEmail, const char* pszDomain)
{
    const char* pAt = std::strchr(pszEmail, '@');
    // The first at sign splits the text; it may not stand at the very start, and a second one
    // counts as part of the domain. With an empty domain setting nothing is accepted.
    return pAt && pAt > pszEmail && std::all_of(pszEmail, pAt, IsMailNameCharacter) && pszDomain[0] &&
           _stricmp(pAt + 1, pszDomain) == 0;
}
}

KUiLogin::AccountCard::AccountCard() : m_Record()
{
    AddChild(&m_Icon);
}

// Keeps a copy of the record and picks the icon: the faction's number names the sprite, and the
// default icon takes its place for a negative faction, an absent renderer or a sprite whose
// information cannot be read.
void KUiLogin::AccountCard::SetRecord(const KLoginSavedLogin& record)
{
    m_Record = record;
    char icon[MAX_PATH];
    std::snprintf(icon, sizeof icon, "\\spr\\Ui3\\UiTeamManageBar\\%d.spr", record.nFaction);
    KImageInfo info = {};
    if (record.nFaction < 0 || !g_pRepresentShell || !g_pRepresentShell->GetImageInfo(icon, &info, IMAGE_TYPE_SPRITE))
        std::snprintf(icon, sizeof icon, "%s", kDefaultCardIcon);
    m_Icon.SetImage(IMAGE_TYPE_SPRITE, icon, true);
    int width = 0, height = 0;
    m_Icon.GetSize(&width, &height);
    // Centres the icon on the point 25, 31 of the card, so its size has to be read after SetImage.
    // A sprite of 30 by 40 goes to 10, 11.
    m_Icon.SetPosition(25 - width / 2, 31 - height / 2);
}

void KUiLogin::AccountCard::GetRoleLine(char* pszLine, int nSize) const
{
    if (!m_Record.Role[0])
    {
        std::snprintf(pszLine, static_cast<size_t>(nSize), "N/A");
        return;
    }
    char level[16];
    std::snprintf(level, sizeof level, " lv.%d", m_Record.nLevel > 0 ? m_Record.nLevel : 1);
    // The line is held to 19 characters and the level is kept whole, so the role name is what gets
    // cut. Level 120 makes " lv.120", 7 characters, and leaves 12 for the name. A level of 0 or
    // less is shown as 1.
    const int room = 19 - static_cast<int>(std::strlen(level));
    std::snprintf(pszLine, static_cast<size_t>(nSize), "%.*s%s", room > 0 ? room : 0, m_Record.Role, level);
}

void KUiLogin::AccountCard::PaintWindow()
{
    int x = 0, y = 0;
    g_GetCursorPos(&x, &y);
    // A checked card takes frame 1 even with the cursor over it; hovering alone gives frame 2. The
    // frame must be set before the base class paints.
    SetFrame(IsButtonChecked() ? 1 : PtInWindow(x, y) ? 2 : 0);
    KWndButton::PaintWindow();
    if (!g_pRepresentShell)
        return;
    // At most 16 characters of the account are drawn; strnlen stops there even if no zero has
    // come.
    const int account = static_cast<int>(strnlen(m_Record.Account, 16));
    g_pRepresentShell->DrawText(12, m_Record.Account, account, m_nAbsoluteLeft + 48, m_nAbsoluteTop + 17, kAccountColor, 0,
                                TEXT_Z_SCREEN, 0);
    char line[32];
    GetRoleLine(line, sizeof line);
    g_pRepresentShell->DrawText(12, line, static_cast<int>(std::strlen(line)), m_nAbsoluteLeft + 48, m_nAbsoluteTop + 33,
                                kRoleColor, 0, TEXT_Z_SCREEN, 0);
}

void KUiLogin::LoginButton::PaintWindow()
{
    // Held down, a check-box look would stay: the plain frame is drawn instead.
    const int checked = IsButtonChecked();
    if (checked)
        CheckButton(0);
    KWndButton::PaintWindow();
    if (checked)
        CheckButton(1);
}

// Starts with no server (-1) and no password mode (0). Mode 0 means that no registration settings
// have arrived, and it blocks a submission; in mode 1 the password is mailed, in mode 2 the player
// chooses it.
KUiLogin::KUiLogin()
    : m_nSelectedServer(-1), m_bPreview(false), m_nPreviewPage(0), m_nColumns(2), m_bRegisterMode(false),
      m_nRegPasswordMode(0), m_pRegRequest(nullptr), m_szRegisterUrl(), m_szMailDomain(), m_szLoginBg()
{
    for (KWndWindow* pChild : {static_cast<KWndWindow*>(&m_RegEmail), static_cast<KWndWindow*>(&m_RegAccount),
                               static_cast<KWndWindow*>(&m_RegPass), static_cast<KWndWindow*>(&m_RegRepeat),
                               static_cast<KWndWindow*>(&m_RegSubmit), static_cast<KWndWindow*>(&m_RegBack),
                               static_cast<KWndWindow*>(&m_RegStatus), static_cast<KWndWindow*>(&m_ServerName),
                               static_cast<KWndWindow*>(&m_ServerPopup), static_cast<KWndWindow*>(&m_AccountPopup),
                               static_cast<KWndWindow*>(&m_Account), static_cast<KWndWindow*>(&m_Password),
                               static_cast<KWndWindow*>(&m_Login), static_cast<KWndWindow*>(&m_Register),
                               static_cast<KWndWindow*>(&m_Text), static_cast<KWndWindow*>(&m_Invisible),
                               static_cast<KWndWindow*>(&m_Remember), static_cast<KWndWindow*>(&m_PreviewPage),
                               static_cast<KWndWindow*>(&m_RememberPassword)})
        AddChild(pChild);
    for (int i = 0; i < LOGIN_SAVED_SLOTS; ++i)
    {
        AddChild(&m_Cards[i]);
        AddChild(&m_Forget[i]);
    }
}

KUiLogin::~KUiLogin()
{
    // The window owns its registration request, so one that is still running is released with it.
    g_ReleaseRegistrationRequest(m_pRegRequest);
    if (s_pSelf == this)
        s_pSelf = nullptr;
}

KUiLogin* KUiLogin::GetIfVisible()
{
    return s_pSelf && s_pSelf->IsVisible() ? s_pSelf : nullptr;
}

KUiLogin* KUiLogin::OpenWindow()
{
    if (!s_pSelf)
    {
        s_pSelf = new KUiLogin;
        s_pSelf->LoadScheme();
        g_AddTopWindow(s_pSelf, WL_NORMAL);
    }
    UiPlaySoundByIndex(1);
    if (g_LoginWindowHooks.pfnCloseRoleSelection)
        g_LoginWindowHooks.pfnCloseRoleSelection();
    s_pSelf->Show();
    return s_pSelf;
}

// Saves two check boxes into the login object on both ways out. Hiding keeps the window and its
// account name for the next OpenWindow but drops the typed password; destroying clears s_pSelf, so
// the next OpenWindow builds a new window.
void KUiLogin::CloseWindow(bool bDestroy)
{
    if (!s_pSelf)
        return;
    // The pop-up has this window as its owner, so it is closed before the window hides or goes.
    g_ClosePopupMenuOf(s_pSelf);
    g_Login.SetRememberAccount(s_pSelf->m_Remember.IsButtonChecked());
    g_Login.SetInvisibleLogin(s_pSelf->m_Invisible.IsButtonChecked());
    if (bDestroy)
    {
        s_pSelf->Destroy();
        s_pSelf = nullptr;
        return;
    }
    s_pSelf->m_Password.ClearText(true);
    s_pSelf->Hide();
}

void KUiLogin::LoadScheme()
{
    KIniFile ini;
    if (g_LoadSchemeFile(&ini, "UiLogin.ini"))
    {
        int width = LOGIN_WINDOW_WIDTH, height = LOGIN_WINDOW_HEIGHT, screenWidth = 0, screenHeight = 0;
        ini.GetInteger("Main", "Width", LOGIN_WINDOW_WIDTH, &width);
        ini.GetInteger("Main", "Height", LOGIN_WINDOW_HEIGHT, &height);
        g_GetScreenSize(&screenWidth, &screenHeight);
        // The window stands centred: its place too, or it would slide from the centre to the
        // layout's corner.
        ini.WriteInteger("Main", "Left", (screenWidth - width) / 2);
        ini.WriteInteger("Main", "Top", (screenHeight - height) / 2);
        // Start and end of the slide are the same point, so the window does not travel. On a
        // screen 1024 wide, a window 400 wide gets (1024 - 400) / 2 = 312 for each left value.
        ini.WriteInteger2("Main", "StartPos", (screenWidth - width) / 2, (screenHeight - height) / 2);
        ini.WriteInteger2("Main", "EndPos", (screenWidth - width) / 2, (screenHeight - height) / 2);
        Init(&ini, "Main");
        ini.GetString("Main", "RegisterUrl", "", m_szRegisterUrl, sizeof m_szRegisterUrl);
        ini.GetString("Main", "RegisterMailDomain", "", m_szMailDomain, sizeof m_szMailDomain);
        ini.GetString("Main", "LoginBg", "", m_szLoginBg, sizeof m_szLoginBg);
        m_RegEmail.Init(&ini, "RegEmail");
        m_RegAccount.Init(&ini, "RegAccount");
        m_RegPass.Init(&ini, "RegPass");
        m_RegRepeat.Init(&ini, "RegRepeat");
        m_RegSubmit.Init(&ini, "RegSubmit");
        m_RegBack.Init(&ini, "RegBack");
        m_RegStatus.Init(&ini, "RegStatus");
        m_ServerName.Init(&ini, "ServerName");
        m_ServerPopup.Init(&ini, "ServerPopup");
        m_AccountPopup.Init(&ini, "AccountPopup");
        m_Account.Init(&ini, "Account");
        m_Password.Init(&ini, "Password");
        m_Login.Init(&ini, "Login");
        m_Register.Init(&ini, "Register");
        m_Text.Init(&ini, "Text");
        m_Invisible.Init(&ini, "Invisible");
        m_Remember.Init(&ini, "Remember");
        m_PreviewPage.Init(&ini, "PreviewPage");
        m_RememberPassword.Init(&ini, "RememberPassword");
        // Every slot reads the same two sections; LayoutCards later gives each card and its forget
        // button a place of their own.
        for (int i = 0; i < LOGIN_SAVED_SLOTS; ++i)
        {
            m_Cards[i].Init(&ini, "AccountCard");
            m_Forget[i].Init(&ini, "ForgetCard");
        }
    }
    ShowRegistrationControls(false);
    // These steps run even if the scheme file could not be loaded. The hidden check boxes still
    // count: Show fills m_Invisible and m_Remember from the login object, and CloseWindow writes
    // them back.
    m_Text.Hide();
    m_Invisible.Hide();
    m_Remember.Hide();
    m_PreviewPage.Hide();
    m_AccountPopup.Show();
    // The same places that SetRegisterMode(false) restores, so a change here has to be made there
    // too.
    m_ServerName.SetPosition(138, 57);
    m_ServerPopup.SetPosition(291, 56);
}

void KUiLogin::Show()
{
    LayoutCards();
    KWndShowAnimate::Show();
    // Showing puts the window at its layout place, centred for the layout's height; the saved
    // logins' cards make it taller.
    Centre();
    if (g_LoginWindowHooks.pfnSetLoginBackground)
        g_LoginWindowHooks.pfnSetLoginBackground(m_szLoginBg);
    // The list is kept between openings and read again only when it is empty, which ClickCard
    // brings about after a successful saved login.
    if (m_Servers.empty())
        FillServerList();
    m_RememberPassword.CheckButton(g_Login.GetRememberPassword());
    char account[33] = {};
    m_Remember.CheckButton(g_Login.GetAccountName(account));
    account[32] = 0;
    m_Invisible.CheckButton(g_Login.GetInvisibleLogin());
    // A first byte of 0xFF is taken as no name. The cast matters: where char is signed, that byte
    // would read as -1 and never equal 0xFF.
    m_Account.SetText(static_cast<unsigned char>(account[0]) == 0xFF ? "" : account, -1);
    SecureZeroMemory(account, sizeof account);
    // The buffer is used again to ask what the edit now holds: with a name in place the focus goes
    // to the password, otherwise to the account.
    g_SetFocusWindow(m_Account.GetText(account, sizeof account, true) > 1 ? static_cast<KWndWindow*>(&m_Password)
                                                                           : static_cast<KWndWindow*>(&m_Account));
}

// Flattens the regions and their servers into one list, whose index the menu and m_nSelectedServer
// use. With regions of 3 and 2 servers, the first server of the second region gets index 3. The
// remembered server is matched by region title and server title together, since a server title may
// recur in another region; the first match wins, and without one entry 0 is selected.
void KUiLogin::FillServerList()
{
    m_Servers.clear();
    m_nSelectedServer = -1;
    g_Login.LoadLoginSettings();
    char region[32] = {}, server[32] = {};
    g_Login.GetServerNames(region, server);
    int regions = 0, selectedRegion = 0, remembered = -1;
    KLoginRegion* pRegions = g_Login.LoadRegionList(&regions, &selectedRegion);
    for (int i = 0; i < regions && static_cast<int>(m_Servers.size()) < kMaxServers; ++i)
    {
        int count = 0, selected = 0;
        KLoginServer* pServers = g_Login.LoadServerList(i, &count, &selected);
        for (int j = 0; j < count && static_cast<int>(m_Servers.size()) < kMaxServers; ++j)
        {
            ServerEntry entry = {};
            std::memcpy(entry.Title, pServers[j].Title, sizeof entry.Title);
            std::memcpy(entry.Address, pServers[j].Address, sizeof entry.Address);
            entry.nRegion = i;
            std::memcpy(entry.RegionTitle, pRegions[i].Title, sizeof entry.RegionTitle);
            // The size before push_back is the index that the new entry is about to get.
            if (remembered < 0 && std::strcmp(entry.RegionTitle, region) == 0 && std::strcmp(entry.Title, server) == 0)
                remembered = static_cast<int>(m_Servers.size());
            m_Servers.push_back(entry);
        }
        // The arrays of both list calls belong to the caller; this one can go because its entries
        // have been copied.
        delete[] pServers;
    }
    delete[] pRegions;
    if (m_Servers.empty())
    {
        // The selection stays at -1, which sends OnLogin and SubmitRegistration to the server menu
        // and makes ClickCard ask for a choice.
        m_ServerName.SetText(kNoServers.c_str(), -1);
        return;
    }
    SelectServer(remembered >= 0 ? remembered : 0);
}

void KUiLogin::SelectServer(int nIndex)
{
    if (nIndex < 0 || nIndex >= static_cast<int>(m_Servers.size()))
        return;
    // OnLogin connects only from the idle status. Without this step, a login after a change of
    // server would go out without a new connect.
    if (nIndex != m_nSelectedServer && g_Login.GetStatus() != LOGIN_STATUS_IDLE)
        g_Login.ReturnToIdle();
    m_nSelectedServer = nIndex;
    const ServerEntry& entry = m_Servers[nIndex];
    int count = 0, selected = 0;
    // Only the call itself matters here, as the array is released unread. FillServerList has
    // walked through the regions, so without it the last one asked for would be the last of the
    // list and not necessarily this server's.
    delete[] g_Login.LoadServerList(entry.nRegion, &count, &selected);
    KLoginServer server = {};
    std::memcpy(server.Title, entry.Title, sizeof server.Title);
    std::memcpy(server.Address, entry.Address, sizeof server.Address);
    g_Login.SetGameServer(&server);
    std::memcpy(g_LoginServerAddress, entry.Address, sizeof g_LoginServerAddress);
    char text[80];
    std::snprintf(text, sizeof text, "%s - %s", entry.RegionTitle, entry.Title);
    m_ServerName.SetText(text, -1);
}

void KUiLogin::ShowServerPopup()
{
    if (m_Servers.empty())
        FillServerList();
    const int count = static_cast<int>(m_Servers.size());
    KPopupMenuData* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(count)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, count);
    pMenu->nNumItem = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i)
    {
        KPopupMenuItem& item = pMenu->Items[i];
        item.nTextLen = std::snprintf(item.szText, sizeof item.szText, "%s - %s", m_Servers[i].RegionTitle, m_Servers[i].Title);
        // snprintf returns the length that the whole text would have had, so it is limited to what
        // the field holds. In a field of 64 bytes, a text of 80 characters would be recorded as
        // 63.
        item.nTextLen = std::min<int>(item.nTextLen, sizeof item.szText - 1);
    }
    pMenu->nSelItem = static_cast<std::int16_t>(m_nSelectedServer);
    ShowMenuUnder(pMenu, m_ServerName, this, MENU_SERVER);
}

void KUiLogin::ShowAccountPopup()
{
    const std::vector<UserFolder>& folders = UserFolders();
    // Items stand in the order of UserFolders, so WndProc can use an item's number as an index
    // into that list.
    const int count = std::min<int>(kAccountMenuItems, static_cast<int>(folders.size()));
    if (!count)
        return;
    KPopupMenuData* pMenu = static_cast<KPopupMenuData*>(std::malloc(PopupMenuDataSize(count)));
    if (!pMenu)
        return;
    g_InitPopupMenuData(pMenu, count);
    pMenu->nNumItem = static_cast<std::int16_t>(count);
    for (int i = 0; i < count; ++i)
        pMenu->Items[i].nTextLen = std::snprintf(pMenu->Items[i].szText, sizeof pMenu->Items[i].szText, "%s", folders[i].szName);
    ShowMenuUnder(pMenu, m_Account, this, MENU_ACCOUNT);
}

// Hides the login window before the dialog opens. The account name stays for the next try, while
// CloseWindow clears the password.
void KUiLogin::StartConnectDialog(int nText, int nWait)
{
    CloseWindow(false);
    KUiConnectInfo::OpenWindow(nText, nWait, 0);
}

// Checks in turn for a selected server, for valid characters in the account and for both texts
// being present. A failure ends in the server menu or in the connect dialog with the ending that
// leads back to the login. After that it connects if idle, hashes the password, sends the request
// and leaves the dialog to wait for the role list.
void KUiLogin::OnLogin()
{
    if (m_nSelectedServer < 0)
    {
        ShowServerPopup();
        return;
    }
    char account[32] = {}, password[32] = {};
    m_Account.GetText(account, sizeof account, true);
    // An empty account passes this loop and is caught by the next test.
    for (const char* p = account; *p; ++p)
        if (!IsAccountCharacter(*p))
        {
            StartConnectDialog(46, CONNECT_END_BACK_TO_LOGIN);
            return;
        }
    m_Password.GetText(password, sizeof password, false);
    if (!account[0] || !password[0])
    {
        SecureZeroMemory(password, sizeof password);
        StartConnectDialog(15, CONNECT_END_BACK_TO_LOGIN);
        return;
    }
    // In any status but idle the connect is left out. If the call returns false, no request is
    // sent, and the dialog opens to wait for LOGIN_STATUS_CONNECTED.
    if (g_Login.GetStatus() == LOGIN_STATUS_IDLE && !g_Login.ConnectAndLogin(g_LoginServerAddress))
    {
        SecureZeroMemory(password, sizeof password);
        StartConnectDialog(1, LOGIN_STATUS_CONNECTED);
        return;
    }
    char md5[64] = {};
    // Only the digest goes to the login object. The plain text is wiped with SecureZeroMemory
    // because a memset of a buffer that is not read again may be optimised away.
    ZNT_StringToMD5String(md5, password);
    SecureZeroMemory(password, sizeof password);
    g_Login.SetRememberAccount(1);
    // The box has to follow the setting: CloseWindow below writes its state back through
    // SetRememberAccount, and an unchecked box would undo the line above.
    m_Remember.CheckButton(1);
    g_Login.SetRememberPassword(m_RememberPassword.IsButtonChecked());
    Sleep(2);
    g_Login.SendLoginRequest(account, md5, 1);
    SecureZeroMemory(md5, sizeof md5);
    CloseWindow(false);
    KUiConnectInfo::OpenWindow(1, LOGIN_STATUS_ROLE_LIST, 0);
}

int KUiLogin::GetVisibleCards() const
{
    int n = 0;
    for (const AccountCard& card : m_Cards)
        n += card.IsVisible() ? 1 : 0;
    return n;
}

// Fills the cards from the saved logins, or from the preview file if there is one, places them in
// a grid and sizes the window around them. It has to run again whenever a slot changes, as
// ClickForget does.
void KUiLogin::LayoutCards()
{
    KLoginSavedLogin records[LOGIN_SAVED_SLOTS] = {};
    int screenWidth = 0, screenHeight = 0, firstColumn = 7;
    g_GetScreenSize(&screenWidth, &screenHeight);
    char root[MAX_PATH], preview[MAX_PATH];
    g_GetRootPath(root);
    std::snprintf(preview, sizeof preview, "%s%s", root, kPreviewFile);
    m_bPreview = GetFileAttributesA(preview) != INVALID_FILE_ATTRIBUTES;
    m_nColumns = 2;
    if (m_bPreview)
    {
        m_nColumns = std::max(2, std::min(8, (screenWidth - 12) / LOGIN_CARD_WIDTH));
        const int rows = std::max(1, (screenHeight - 252) / LOGIN_CARD_HEIGHT);
        const int pageSize = m_nColumns * rows;
        // Rounds up: 4 columns by 3 rows make pages of 12, and (32 + 11) / 12 = 3 pages. The page
        // button only counts upwards, so the modulo below brings it round to the first page. Page
        // index 2 then starts at Card25.
        const int pages = (kMaxPreviewCards + pageSize - 1) / pageSize;
        const int page = m_nPreviewPage % pages;
        KIniFile ini;
        ini.Load(kPreviewFile);
        for (int i = 0; i < pageSize && page * pageSize + i < kMaxPreviewCards && i < LOGIN_SAVED_SLOTS; ++i)
        {
            char section[16];
            std::snprintf(section, sizeof section, "Card%02d", page * pageSize + i + 1);
            KLoginSavedLogin& record = records[i];
            ini.GetString(section, "Account", "", record.Account, sizeof record.Account);
            ini.GetString(section, "Role", "", record.Role, sizeof record.Role);
            // The default of -1 leads SetRecord to the default icon. A missing section leaves the
            // account empty, and the loop below then hides that card.
            ini.GetInteger(section, "Faction", -1, &record.nFaction);
            ini.GetInteger(section, "Level", 0, &record.nLevel);
        }
        if (pages >= 2)
        {
            char text[32];
            std::snprintf(text, sizeof text, "Trang %d/%d  >", page + 1, pages);
            m_PreviewPage.SetLabel(text);
            m_PreviewPage.Show();
        }
        else
            m_PreviewPage.Hide();
        firstColumn = (LOGIN_WINDOW_WIDTH - m_nColumns * LOGIN_CARD_WIDTH) / 2 + 3;
    }
    else
    {
        m_PreviewPage.Hide();
        g_Login.LoadSavedLogins(records);
    }
    int shown = 0;
    for (int i = 0; i < LOGIN_SAVED_SLOTS; ++i)
    {
        if (!records[i].Account[0])
        {
            m_Cards[i].Hide();
            m_Forget[i].Hide();
            continue;
        }
        // shown counts the places on screen and i the slots: empty slots leave no gap, yet a card
        // keeps its slot number for ClickCard and ClickForget. With two columns and slots 0, 2 and
        // 3 filled, slot 3 gets place 2, which is column 0 of row 1.
        const int x = (shown % m_nColumns) * LOGIN_CARD_WIDTH + firstColumn;
        const int y = (shown / m_nColumns) * LOGIN_CARD_HEIGHT + LOGIN_CARDS_TOP;
        m_Cards[i].SetRecord(records[i]);
        m_Cards[i].SetPosition(x, y);
        m_Cards[i].Show();
        m_Forget[i].SetPosition(x + 151, y + 3);
        m_Forget[i].Show();
        ++shown;
    }
    // Rounds up, so 3 cards in 2 columns take 2 rows. Without cards the window goes back to its
    // plain height.
    const int rows = (shown + m_nColumns - 1) / m_nColumns;
    SetSize(LOGIN_WINDOW_WIDTH, shown ? rows * LOGIN_CARD_HEIGHT + LOGIN_CARDS_TOP : LOGIN_WINDOW_HEIGHT);
    Centre();
}

void KUiLogin::Centre()
{
    int screenWidth = 0, screenHeight = 0;
    g_GetScreenSize(&screenWidth, &screenHeight);
    // Works from the window's current size, so it has to come after SetSize.
    SetPosition((screenWidth - m_nWidth) / 2, (screenHeight - m_nHeight) / 2);
}

void KUiLogin::ShowMessage(const char* pszText)
{
    // Without the hook no message appears, and the caller is not told.
    if (g_LoginWindowHooks.pfnShowInformation)
        g_LoginWindowHooks.pfnShowInformation(pszText, static_cast<int>(std::strlen(pszText)), kCloseButton.c_str(), nullptr);
}

void KUiLogin::ClickCard(int i)
{
    // Preview cards come from a file and not from the saved slots, so a click on one must not
    // start a login with the slot of the same number.
    if (m_bPreview || i < 0 || i >= LOGIN_SAVED_SLOTS)
        return;
    if (m_nSelectedServer < 0)
    {
        ShowMessage(kChooseServer.c_str());
        return;
    }
    m_RememberPassword.CheckButton(1);
    // A copy, so the entry stays valid whatever happens to m_Servers while the login is started.
    const ServerEntry entry = m_Servers[m_nSelectedServer];
    KLoginServer server = {};
    std::memcpy(server.Title, entry.Title, sizeof server.Title);
    std::memcpy(server.Address, entry.Address, sizeof server.Address);
    CloseWindow(false);
    // The window is already hidden at this point and comes back with a message if the call fails.
    // On success the list is emptied, so that the next Show reads the servers and the remembered
    // choice again.
    if (g_Login.LoginWithSavedLogin(i, &server, entry.RegionTitle))
    {
        m_Servers.clear();
        m_nSelectedServer = -1;
        return;
    }
    OpenWindow();
    ShowMessage(kNoSavedPassword.c_str());
}

void KUiLogin::ClickForget(int i)
{
    if (m_bPreview || i < 0 || i >= LOGIN_SAVED_SLOTS)
        return;
    // The account on the card goes along with the slot number. Afterwards the password box is read
    // back from the login object, and the new layout closes the gap.
    g_Login.DeleteSavedLogin(i, m_Cards[i].GetRecord().Account);
    m_RememberPassword.CheckButton(g_Login.GetRememberPassword());
    LayoutCards();
}

void KUiLogin::ShowRegistrationControls(bool bShow)
{
    for (KWndWindow* pControl : {static_cast<KWndWindow*>(&m_RegEmail), static_cast<KWndWindow*>(&m_RegAccount),
                                 static_cast<KWndWindow*>(&m_RegPass), static_cast<KWndWindow*>(&m_RegRepeat),
                                 static_cast<KWndWindow*>(&m_RegSubmit), static_cast<KWndWindow*>(&m_RegBack),
                                 static_cast<KWndWindow*>(&m_RegStatus)})
        bShow ? pControl->Show() : pControl->Hide();
}

void KUiLogin::EnableRegistrationForm(bool bEnable)
{
    // The server button is locked together with the edits, so the server cannot be changed from
    // the form while a submission runs. The submit and back buttons are left to the callers, which
    // switch them by rules of their own.
    for (KWndWindow* pControl : {static_cast<KWndWindow*>(&m_RegEmail), static_cast<KWndWindow*>(&m_RegAccount),
                                 static_cast<KWndWindow*>(&m_RegPass), static_cast<KWndWindow*>(&m_RegRepeat),
                                 static_cast<KWndWindow*>(&m_ServerPopup)})
        pControl->Enable(bEnable);
}

void KUiLogin::SetRegisterAddress(const char* pszUrl)
{
    // Replaces the address that LoadScheme read. Null counts as empty, and a text too long for the
    // field is cut.
    std::snprintf(m_szRegisterUrl, sizeof m_szRegisterUrl, "%s", pszUrl ? pszUrl : "");
}

void KUiLogin::SetRegistrationTexts(const char* pszEmail, const char* pszAccount, const char* pszPassword,
                                    const char* pszRepeat)
{
    m_RegEmail.SetText(pszEmail, -1);
    m_RegAccount.SetText(pszAccount, -1);
    m_RegPass.SetText(pszPassword, -1);
    m_RegRepeat.SetText(pszRepeat, -1);
}

void KUiLogin::SetRegisterMode(bool bOn)
{
    // A request in flight keeps the form until its answer is in.
    if (m_pRegRequest)
        return;
    m_bRegisterMode = bOn;
    m_ServerName.SetPosition(bOn ? 141 : 138, bOn ? 39 : 57);
    m_ServerPopup.SetPosition(bOn ? 312 : 291, bOn ? 38 : 56);
    for (KWndWindow* pControl : {static_cast<KWndWindow*>(&m_Account), static_cast<KWndWindow*>(&m_Password),
                                 static_cast<KWndWindow*>(&m_Login), static_cast<KWndWindow*>(&m_Register),
                                 static_cast<KWndWindow*>(&m_RememberPassword), static_cast<KWndWindow*>(&m_AccountPopup)})
        bOn ? pControl->Hide() : pControl->Show();
    ShowRegistrationControls(bOn);
    SetImage(IMAGE_TYPE_SPRITE, bOn ? kRegisterImage : kLoginImage, false);
    // Cleared in both directions, so FinishRegistration has to read the new account and password
    // before it switches back.
    m_RegPass.ClearText(true);
    m_RegRepeat.ClearText(true);
    m_Password.ClearText(true);
    m_RegAccount.ClearText(true);
    if (!bOn)
    {
        // Brings back the cards that the registration form had hidden.
        LayoutCards();
        g_SetFocusWindow(&m_Account);
        return;
    }
    for (int i = 0; i < LOGIN_SAVED_SLOTS; ++i)
    {
        m_Cards[i].Hide();
        m_Forget[i].Hide();
    }
    m_PreviewPage.Hide();
    m_nRegPasswordMode = 0;
    // This request carries no email, account or password; it asks for the settings. The submit
    // button stays off until PollRegistration has a password mode. The back button is off while
    // the request runs, since leaving would be refused at the top anyway.
    m_pRegRequest = g_StartRegistrationRequest(m_szRegisterUrl, nullptr, nullptr, nullptr);
    m_RegSubmit.Enable(0);
    m_RegBack.Enable(m_pRegRequest == nullptr);
    m_RegStatus.SetText(m_pRegRequest ? kLoadingConfig.c_str() : kConfigNotStarted.c_str(), -1);
    g_SetFocusWindow(&m_RegEmail);
}

void KUiLogin::PollRegistration()
{
    int mode = m_nRegPasswordMode;
    bool success = false;
    char message[256] = {};
    // False means that there is no answer yet. Once it is true, m_pRegRequest has to be null for
    // what follows: FinishRegistration calls SetRegisterMode, which does nothing while a request
    // is set.
    if (!g_PollRegistrationResult(m_pRegRequest, &mode, &success, message, sizeof message))
        return;
    m_nRegPasswordMode = mode;
    EnableRegistrationForm(true);
    if (success)
    {
        FinishRegistration();
        return;
    }
    const char* pszText = message;
    // An answer with neither success nor a message counts as the settings. Mode 1 then changes to
    // the form without password edits, while the other modes keep them.
    if (!message[0])
    {
        if (mode == 1)
        {
            SetImage(IMAGE_TYPE_SPRITE, kMailedRegisterImage, false);
            m_RegPass.Hide();
            m_RegRepeat.Hide();
        }
        pszText = mode == 1 ? kMailedPassword.c_str() : kEightAccounts.c_str();
    }
    // In mode 0 there is nothing to submit, and only the way back is opened.
    m_RegSubmit.Enable(mode != 0);
    m_RegBack.Enable(1);
    m_RegStatus.SetText(pszText, -1);
}

void KUiLogin::FinishRegistration()
{
    char account[32] = {}, password[32] = {};
    m_RegAccount.GetText(account, sizeof account, true);
    m_RegPass.GetText(password, sizeof password, false);
    const int mode = m_nRegPasswordMode;
    SetRegisterMode(false);
    m_Account.SetText(account, -1);
    if (mode == 2)
        m_Password.SetText(password, -1);
    else
        m_Password.ClearText(true);
    SecureZeroMemory(account, sizeof account);
    SecureZeroMemory(password, sizeof password);
    // In mode 2 the password is the player's own and already in the edit, so the login starts at
    // once. Otherwise it comes by mail, and the focus waits in the password edit for it.
    if (mode == 2)
    {
        OnLogin();
        return;
    }
    g_SetFocusWindow(&m_Password);
    ShowMessage(kRegistered.c_str());
}

// Returns the text of the first check that fails, or null when the input passes. The passwords are
// looked at only in mode 2, the one mode in which SubmitRegistration sends one. The caller must
// not free the result.
const char* KUiLogin::CheckRegistration(const char* pszEmail, const char* pszAccount, const char* pszPassword,
                                        const char* pszRepeat) const
{
    if (!IsMailOfDomain(pszEmail, m_szMailDomain))
        return kWrongMailDomain.c_str();
    if (!IsWordOf(pszAccount, IsAccountCharacter))
        return kBadAccount.c_str();
    if (m_nRegPasswordMode == 2)
    {
        if (!IsWordOf(pszPassword, IsPasswordCharacter))
            return kBadPassword.c_str();
        if (std::strcmp(pszPassword, pszRepeat) != 0)
            return kPasswordsDiffer.c_str();
    }
    return nullptr;
}

void KUiLogin::SubmitRegistration()
{
    // Refuses a second submission while a request runs, and one made before the settings have
    // given a mode.
    if (m_pRegRequest || !m_nRegPasswordMode)
        return;
    if (m_nSelectedServer < 0)
    {
        ShowServerPopup();
        return;
    }
    char email[513] = {}, account[32] = {}, password[32] = {}, repeat[32] = {};
    m_RegEmail.GetText(email, sizeof email, true);
    email[254] = 0;
    m_RegAccount.GetText(account, sizeof account, true);
    m_RegPass.GetText(password, sizeof password, false);
    m_RegRepeat.GetText(repeat, sizeof repeat, false);
    const char* pszFailed = CheckRegistration(email, account, password, repeat);
    // The password goes along only in mode 2. The buffers are wiped right after the call, so the
    // request may not rely on these pointers later.
    if (!pszFailed)
        m_pRegRequest = g_StartRegistrationRequest(m_szRegisterUrl, email, account, m_nRegPasswordMode == 2 ? password : nullptr);
    SecureZeroMemory(password, sizeof password);
    SecureZeroMemory(repeat, sizeof repeat);
    // The pointer was null on entry, so a value here means that this call has started a request.
    // The form stays locked until PollRegistration has its answer.
    if (m_pRegRequest)
    {
        g_SetFocusWindow(nullptr);
        EnableRegistrationForm(false);
        m_RegBack.Enable(0);
        m_RegSubmit.Enable(0);
    }
    m_RegStatus.SetText(pszFailed ? pszFailed : m_pRegRequest ? kSubmitting.c_str() : kSubmitNotStarted.c_str(), -1);
}

void KUiLogin::PaintWindow()
{
    // The answer is picked up ahead of the base class's painting, so that its text and controls
    // already show in the same frame.
    if (m_bRegisterMode && m_pRegRequest)
        PollRegistration();
    KWndShowAnimate::PaintWindow();
}

// Tab and Shift+Tab among the registration edits; the mailed-password form has only the first two,
// and there both keys move forward.
void KUiLogin::MoveRegistrationFocus(const KWndWindow* pFrom, bool bBack)
{
    KWndWindow* const order[] = {&m_RegEmail, &m_RegAccount, &m_RegPass, &m_RegRepeat};
    const int count = m_nRegPasswordMode == 1 ? 2 : 4;
    if (m_nRegPasswordMode == 1)
        bBack = false;
    int at = 0;
    // A sender outside the list, such as the null of a plain key press, ends at count and leads to
    // the first edit. Going back is a step of count - 1: from the second of four edits, (1 + 3) %
    // 4 = 0.
    while (at < count && order[at] != pFrom)
        ++at;
    at = at >= count ? 0 : (at + (bBack ? count - 1 : 1)) % count;
    g_SetFocusWindow(order[at]);
}

// The keys of the registration form; 1 when one was taken.
int KUiLogin::RegistrationKey(unsigned uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const bool special = uMsg == UIMSG_EDIT_SPECIAL_KEY;
    // An edit's special key brings the key in lParam and the edit in wParam, whereas a plain key
    // press has the key in wParam.
    const unsigned key = static_cast<unsigned>(special ? lParam : static_cast<std::intptr_t>(wParam));
    if (!special && uMsg != WM_KEYDOWN)
        return 0;
    if (key == VK_ESCAPE)
    {
        // Does nothing while a request runs, yet the key still counts as taken.
        SetRegisterMode(false);
        return 1;
    }
    if (key == VK_RETURN)
    {
        SubmitRegistration();
        return 1;
    }
    if (key == VK_TAB)
    {
        MoveRegistrationFocus(special ? reinterpret_cast<const KWndWindow*>(wParam) : nullptr,
                              (g_pfnWndKeyState(VK_SHIFT) & 0x8000) != 0);
        return 1;
    }
    return 0;
}

int KUiLogin::WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam)
{
    const auto is = [wParam](const KWndWindow& w) { return wParam == reinterpret_cast<std::uintptr_t>(&w); };
    // The login form's keys do not reach the registration form.
    if (m_bRegisterMode && (uMsg == WM_KEYDOWN || uMsg == UIMSG_EDIT_SPECIAL_KEY))
        return RegistrationKey(uMsg, wParam, lParam) || uMsg == UIMSG_EDIT_SPECIAL_KEY
                   ? 1
                   : KWndShowAnimate::WndProc(uMsg, wParam, lParam);
    // Tested before the switch, so that Escape does the same from an edit as from the window
    // itself. The login object goes back to idle, and the next login therefore connects anew.
    if ((uMsg == WM_KEYDOWN && wParam == VK_ESCAPE) || (uMsg == UIMSG_EDIT_SPECIAL_KEY && lParam == VK_ESCAPE))
    {
        CloseWindow(false);
        g_Login.ReturnToIdle();
        if (g_LoginWindowHooks.pfnOpenStartScreen)
            g_LoginWindowHooks.pfnOpenStartScreen(0, 0);
        return 1;
    }
    switch (uMsg)
    {
    case UIMSG_BUTTON_CLICK:
        if (is(m_Login))
            OnLogin();
        else if (is(m_Register))
            SetRegisterMode(true);
        else if (is(m_RegSubmit))
            SubmitRegistration();
        else if (is(m_RegBack))
            SetRegisterMode(false);
        else if (is(m_ServerPopup))
            ShowServerPopup();
        else if (is(m_AccountPopup))
            ShowAccountPopup();
        else if (is(m_RememberPassword))
            g_Login.SetRememberPassword(m_RememberPassword.IsButtonChecked());
        else if (is(m_PreviewPage))
        {
            ++m_nPreviewPage;
            LayoutCards();
        }
        // The cards are tested apart from the chain above. Each control has its own address, so at
        // most one branch of the two acts on a click.
        for (int i = 0; i < LOGIN_SAVED_SLOTS; ++i)
        {
            if (is(m_Cards[i]))
                ClickCard(i);
            else if (is(m_Forget[i]))
                ClickForget(i);
        }
        return 0;
    case UIMSG_MENU_SELECT:
    {
        // The high word is the owner value given to ShowMenuUnder, the low word the item:
        // 0x00020003 is item 3 of the server menu. An item of 0xFFFF becomes 65535, which is past
        // the end of both lists and changes nothing.
        const int owner = static_cast<int>((lParam >> 16) & 0xFFFF), item = static_cast<int>(lParam & 0xFFFF);
        if (owner == MENU_SERVER)
            SelectServer(item);
        else if (owner == MENU_ACCOUNT && item < kAccountMenuItems && item < static_cast<int>(UserFolders().size()))
            m_Account.SetText(UserFolders()[item].szName, -1);
        return 0;
    }
    case UIMSG_EDIT_SPECIAL_KEY:
    {
        // A key acted on is reported as handled: the window manager would otherwise offer it to
        // the other windows too, and the connect dialog that a login opens would take the same
        // Enter as its confirmation and lead straight back here.
        const unsigned key = static_cast<unsigned>(lParam);
        const bool shift = (g_pfnWndKeyState(VK_SHIFT) & 0x8000) != 0;
        if (is(m_Account) && key == VK_RETURN)
            g_SetFocusWindow(&m_Password);
        else if (is(m_Account) && key == VK_TAB && !shift)
            g_SetFocusWindow(&m_Password);
        else if (is(m_Password) && key == VK_RETURN)
            OnLogin();
        else if (is(m_Password) && key == VK_TAB && shift)
            g_SetFocusWindow(&m_Account);
        else if (is(m_Password) && key == VK_TAB)
        {
            // Plain Tab leaves the edits: none keeps the focus, and the cursor is put on the login
            // button instead.
            g_SetFocusWindow(nullptr);
            m_Login.MoveCursorToCenter();
        }
        else if (is(m_Account) && key == VK_TAB)
        {
            // Only Shift+Tab gets here, since plain Tab in the account edit was taken above. It
            // goes backwards, to the register button.
            g_SetFocusWindow(nullptr);
            m_Register.MoveCursorToCenter();
        }
        else
            return 0;
        return 1;
    }
    case WM_KEYDOWN:
        if (wParam == VK_RETURN || wParam == VK_SPACE)
        {
            // The cursor's place decides in the way a focused button would: over the register or
            // server button the key works that button, and anywhere else it logs in.
            int x = 0, y = 0;
            g_GetCursorPos(&x, &y);
            if (m_Register.PtInWindow(x, y))
                SetRegisterMode(true);
            else if (m_ServerPopup.PtInWindow(x, y))
                ShowServerPopup();
            else
                OnLogin();
            return 1;
        }
        if (wParam == VK_LEFT)
        {
            m_Login.MoveCursorToCenter();
            return 1;
        }
        if (wParam == VK_RIGHT)
        {
            m_Register.MoveCursorToCenter();
            return 1;
        }
        if (wParam == VK_TAB)
        {
            // Leads from the buttons back into the edits, starting at the account.
            g_SetFocusWindow(&m_Account);
            return 1;
        }
        break;
    default:
        break;
    }
    return KWndShowAnimate::WndProc(uMsg, wParam, lParam);
}
