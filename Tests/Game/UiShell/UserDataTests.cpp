/*
 * Tests the files a session keeps for a user: which names may become a folder, how settings files
 * are opened, saved and dropped, and how the automatic configuration is backed up and restored.
 * The getters open a file on first use and keep it in memory; the matching Close call, given true,
 * writes it to disk. Most tests therefore set a user, change a file through its getter, close it
 * and read the bytes back from the scratch folder. FailingWrites makes saves fail for as long as
 * the object lives.
 */
#include <windows.h>

#include <string>
#include <vector>

#include "FailingWrites.h"
#include "KIniFile.h"
#include "UiSessionFixture.h"

namespace
{
std::string Folder(KUiSession& session)
{
    char folder[260];
    return session.GetUserFolder(folder, sizeof(folder)) ? folder : "<none>";
}

// The local date as eight digits, such as 20240102, the form used in backup names.
std::string Today()
{
    SYSTEMTIME now;
    GetLocalTime(&now);
    char date[16];
    snprintf(date, sizeof(date), "%04d%02d%02d", now.wYear, now.wMonth, now.wDay);
    return date;
}

// Gives seven keys of [AutoPlay] the same value. The tests use it with 11, -1, 12 and 99, which
// mark the file as damaged.
std::string SevenValues(const char* value)
{
    std::string text = "[AutoPlay]\r\n";
    for (const char* key : {"LifeCK", "ManaCK", "AutoAttackCK", "PickKind", "PartyKind", "UiExpandPK_SelMagic_5",
                            "UiExpandPK_SelMagic_6"})
        text += std::string(key) + "=" + value + "\r\n";
    return text;
}
}

TEST_F(UiSessionTest, UserNamesThatWouldLeaveTheUserFolderAreRefused)
{
    EXPECT_EQ("<none>", Folder(session));
    // Covers path separators, a drive colon, dot names, wildcards, a control character and the
    // trailing dots and blanks that Windows strips from names. The literal "\x01" "a" is split
    // because the a would otherwise be read as a further hex digit.
    const char* refused[] = {"a\\b", "a/b", "c:x", "..", "a..b", ".", " ", "a.", "a ", "a*b", "a?b", "a|b",
                             "a\"b", "a<b", "\x01" "a", ""};
    for (const char* name : refused)
    {
        session.SetUserName(name);
        EXPECT_EQ("<none>", Folder(session)) << name;
    }
    session.SetUserName(nullptr);
    EXPECT_EQ("<none>", Folder(session));

    session.SetUserName("bob");
    EXPECT_EQ("\\UserData\\bob\\", Folder(session));
    // Nothing in the test writes this folder, so the session created it.
    EXPECT_TRUE(Exists("UserData\\bob"));
    session.SetUserName("..");   // a refused name keeps the user
    EXPECT_EQ("\\UserData\\bob\\", Folder(session));
    // An inner blank and bytes beyond ASCII are accepted; it is a blank at the end that is
    // refused.
    const std::string vietnamese = tq::Tcvn3(u8"Lão Hạc");
    session.SetUserName(vietnamese.c_str());
    EXPECT_EQ("\\UserData\\" + vietnamese + "\\", Folder(session));
    // A name that is too long is cut to 31 characters, not refused.
    session.SetUserName(std::string(40, 'k').c_str());
    EXPECT_EQ("\\UserData\\" + std::string(31, 'k') + "\\", Folder(session));

    char small[8];
    EXPECT_EQ(0, session.GetUserFolder(small, sizeof(small)));
}

TEST_F(UiSessionTest, DeletesOnlyFoldersBelowTheUserData)
{
    Write("UserData\\UiCommon.ini", "[Main]\r\n");
    Write("UserData\\bob\\UiConfig.ini", "[Main]\r\n");
    Write("UserData\\bob\\UiAutoConfig.ini", "[AutoPlay]\r\n");
    // "", "." and "bob\.." would lead to UserData itself and ".." above it, so the common file
    // next to bob's folder shows whether one of them got through.
    for (const char* name : {"..", ".", "", "bob\\..", " "})
        session.DeleteUserFolder(name);
    EXPECT_TRUE(Exists("UserData\\UiCommon.ini"));
    EXPECT_TRUE(Exists("UserData\\bob\\UiConfig.ini"));
    session.DeleteUserFolder("bob");
    EXPECT_FALSE(Exists("UserData\\bob"));
    EXPECT_TRUE(Exists("UserData\\UiCommon.ini"));

    // The temporary folder loses its files, and keeps its folders.
    Write("UserData\\Temp\\a.tmp", "x");
    Write("UserData\\Temp\\kept\\b.tmp", "x");
    session.ClearTempFolder();
    EXPECT_FALSE(Exists("UserData\\Temp\\a.tmp"));
    EXPECT_TRUE(Exists("UserData\\Temp\\kept\\b.tmp"));
    EXPECT_STREQ("\\UserData\\Temp", KUiSession::GetTempFolder());
}

TEST_F(UiSessionTest, SettingsFilesAreKeptOpenUntilClosed)
{
    Write("UserData\\UiCommon.ini", "[Main]\r\nLastUsedScheme=abc\r\n");
    KIniFile* common = session.GetCommonFile();
    ASSERT_NE(nullptr, common);
    // The same pointer means the file is still open, so changes made through one call are seen by
    // the next.
    EXPECT_EQ(common, session.GetCommonFile());
    common->WriteInteger("Options", "Brightness", 70);
    EXPECT_EQ(1, session.CloseCommonFile(true));
    EXPECT_NE(std::string::npos, Read("UserData\\UiCommon.ini").find("Brightness=70"));

    EXPECT_EQ(nullptr, session.GetSettingFile());   // no theme list
    EXPECT_EQ(nullptr, session.GetConfigFile());    // no user
    EXPECT_EQ(nullptr, session.GetExpandConfigFile());
    EXPECT_EQ(nullptr, session.GetAutoConfigFile());

    session.SetUserName("bob");
    // The file does not exist yet, but with a user set the getter returns an empty one to fill.
    ASSERT_NE(nullptr, session.GetExpandConfigFile());
    session.GetExpandConfigFile()->WriteInteger("ExpandSetting", "ShowName", 1);
    EXPECT_EQ(1, session.CloseExpandConfigFile(true));
    EXPECT_EQ("[ExpandSetting]\r\nShowName=1\r\n\r\n", Read("UserData\\bob\\UiExpandConfig.ini"));
}

TEST_F(UiSessionTest, ASmallConfigurationIsSavedToo)
{
    session.SetUserName("bob");
    KIniFile* config = session.GetConfigFile();
    ASSERT_NE(nullptr, config);
    config->WriteString("Main", "LastSelCharacter", "hero");
    EXPECT_EQ(1, session.CloseConfigFile(true));
    EXPECT_EQ("[Main]\r\nLastSelCharacter=hero\r\n\r\n", Read("UserData\\bob\\UiConfig.ini"));

    {
        // Limited to this block, so that the closes after it can write again.
        tq::FailingWrites failing;
        session.GetConfigFile()->WriteString("Main", "LastSelCharacter", "other");
        EXPECT_EQ(0, session.CloseConfigFile(true));
    }
    // The failed save has left the earlier content whole.
    EXPECT_EQ("[Main]\r\nLastSelCharacter=hero\r\n\r\n", Read("UserData\\bob\\UiConfig.ini"));
    session.GetConfigFile()->WriteString("Main", "LastSelCharacter", "dropped");
    // Dropping the changes counts as success here, unlike CloseAutoConfigFile(false), which
    // returns 0.
    EXPECT_EQ(1, session.CloseConfigFile(false));
    EXPECT_EQ("[Main]\r\nLastSelCharacter=hero\r\n\r\n", Read("UserData\\bob\\UiConfig.ini"));
}

TEST_F(UiSessionTest, SavingTheUserSettingsWritesTheConfigurationAndReportsAFailure)
{
    session.SetUserName("bob");
    // The result is 1 although no file appears, so it does not prove that something was written.
    EXPECT_EQ(1, session.SaveUserSettings());   // no core: nothing to save
    EXPECT_FALSE(Exists("UserData\\bob\\UiConfig.ini"));
    UseCore();
    EXPECT_EQ(1, session.SaveUserSettings());
    const std::string saved = Read("UserData\\bob\\UiConfig.ini");
    // Position 0 means that the file begins with exactly this text, both version numbers included;
    // a change to either must be made here too.
    EXPECT_EQ(0u, saved.find("[Main]\r\nVersion=20260505\r\nScheme=\r\n\r\n[ScriptAuto]\r\nVersion=1\r\n")) << saved;
    EXPECT_NE(std::string::npos, saved.find("9=SetPhrase(9, \"\")\r\n")) << "the shortcut lines follow";
    tq::FailingWrites failing;
    EXPECT_EQ(0, session.SaveUserSettings());
}

TEST_F(UiSessionTest, FilesOfOneUserAreNeverSavedForTheNext)
{
    session.SetUserName("bob");
    session.GetAutoConfigFile()->WriteInteger("AutoPlay", "LifeCK", 1);
    session.GetConfigFile()->WriteInteger("Main", "X", 1);
    // Changing the user while two changed files are open must let go of them, or ann's getters
    // would return bob's keys.
    session.SetUserName("ann");
    EXPECT_EQ(0, session.GetConfigFile()->GetKeyCount());
    EXPECT_EQ(0, session.GetAutoConfigFile()->GetKeyCount());
    // Also forgets the user, which is why the getter below returns null.
    session.CloseAll();
    EXPECT_EQ(nullptr, session.GetConfigFile());
}

TEST_F(UiSessionTest, ADamagedAutoConfigurationComesBackFromItsNewestBackup)
{
    session.SetUserName("bob");
    const std::string stem = "UserData\\bob\\UiAutoConfig.ini";
    // One value too high and one too low; both must lead to the same recovery.
    for (const char* damaged : {"11", "-1"})
    {
        Write(stem, SevenValues(damaged));
        Write(stem + ".20240101.bak", "[AutoPlay]\r\nLife2=10\r\n");
        Write(stem + ".20240102.bak", "[AutoPlay]\r\nLife2=20\r\n");
        Write(stem + ".20231231.bak", "[AutoPlay]\r\nLife2=5\r\n");
        // The newest by its last write, whatever its name says.
        const struct
        {
            const char* name;
            // The write times run against the names: the backup named 20231231 gets the latest
            // time, so a choice by name would give 20 and not 5.
            DWORD       high;
        } times[] = {{".20240101.bak", 0x01D00000}, {".20240102.bak", 0x01D40000}, {".20231231.bak", 0x01D90000}};
        for (const auto& t : times)
        {
            FILETIME time = {0, t.high};
            // SetFileTime() needs just the right to write attributes. The handle allows no
            // sharing, so it must be closed before the session opens or deletes the backup.
            HANDLE h = CreateFileA(Path(stem + t.name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
            SetFileTime(h, nullptr, nullptr, &time);
            CloseHandle(h);
        }

        // Opening the file is what sets off the check and the recovery; there is no separate call
        // for it.
        KIniFile* file = session.GetAutoConfigFile();
        ASSERT_NE(nullptr, file) << damaged;
        int life = 0;
        file->GetInteger("AutoPlay", "Life2", 0, &life);
        EXPECT_EQ(5, life) << damaged;
        // The configuration file holds the backup before the backup goes.
        EXPECT_EQ("[AutoPlay]\r\nLife2=5\r\n\r\n", Read(stem)) << damaged;
        // The backup that was used is gone, the two others stay.
        EXPECT_FALSE(Exists(stem + ".20231231.bak")) << damaged;
        EXPECT_TRUE(Exists(stem + ".20240101.bak")) << damaged;
        EXPECT_TRUE(Exists(stem + ".20240102.bak")) << damaged;
        // Closed so that the next round reads the newly damaged file and not the copy in memory.
        // The leftover backups are then deleted by hand.
        session.CloseAutoConfigFile(false);
        DeleteFileA(Path(stem + ".20240101.bak").c_str());
        DeleteFileA(Path(stem + ".20240102.bak").c_str());
    }
}

TEST_F(UiSessionTest, ABackupStaysUntilTheConfigurationHoldsItSafely)
{
    session.SetUserName("bob");
    const std::string stem = "UserData\\bob\\UiAutoConfig.ini";
    Write(stem, SevenValues("99"));
    Write(stem + ".20240101.bak", "[AutoPlay]\r\nLife2=10\r\n");
    {
        // The backup is read into memory, but the configuration cannot be rewritten. The player
        // gets the value 10, while the disk keeps both the backup and the damaged file.
        tq::FailingWrites failing;
        KIniFile* file = session.GetAutoConfigFile();
        int life = 0;
        file->GetInteger("AutoPlay", "Life2", 0, &life);
        EXPECT_EQ(10, life);
    }
    EXPECT_TRUE(Exists(stem + ".20240101.bak"));
    EXPECT_EQ(SevenValues("99"), Read(stem));
}

TEST_F(UiSessionTest, WithoutABackupADamagedConfigurationIsLeftAsItIs)
{
    session.SetUserName("bob");
    const std::string stem = "UserData\\bob\\UiAutoConfig.ini";
    Write(stem, SevenValues("12"));
    KIniFile* file = session.GetAutoConfigFile();
    ASSERT_NE(nullptr, file);
    // The caller gets an empty file in memory, and the damaged text stays on disk as long as
    // nobody saves.
    EXPECT_EQ(0, file->GetKeyCount());
    EXPECT_EQ(SevenValues("12"), Read(stem));
    session.CloseAutoConfigFile(false);

    // A new character starts with an empty file.
    session.SetUserName("ann");
    ASSERT_NE(nullptr, session.GetAutoConfigFile());
    EXPECT_EQ(0, session.GetAutoConfigFile()->GetKeyCount());
    EXPECT_EQ("", Read("UserData\\ann\\UiAutoConfig.ini"));
}

TEST_F(UiSessionTest, AGoodAutoConfigurationIsKept)
{
    session.SetUserName("bob");
    const std::string stem = "UserData\\bob\\UiAutoConfig.ini";
    // Its value 10 is a marker: if a good file were wrongly taken for damaged, Life2 would read 10
    // below.
    Write(stem + ".20240101.bak", "[AutoPlay]\r\nLife2=10\r\n");
    const std::string good[] = {
        "[AutoPlay]\r\nLifeCK=0\r\nManaCK=1\r\nAutoAttackCK=1\r\nPickKind=2\r\nPartyKind=5\r\n"
        "UiExpandPK_SelMagic_5=40\r\nUiExpandPK_SelMagic_6=62\r\n",
        "[AutoPlay]\r\nUiExpandPK_SelMagic_5=40\r\nLife2=70\r\n",   // the missing keys count as 0
        "[PartyList]\r\n0=ann\r\n",
    };
    for (const std::string& text : good)
    {
        Write(stem, text);
        KIniFile* file = session.GetAutoConfigFile();
        ASSERT_NE(nullptr, file);
        EXPECT_GT(file->GetKeyCount(), 0) << text;
        int life = 0;
        file->GetInteger("AutoPlay", "Life2", 0, &life);
        EXPECT_NE(10, life) << text;
        session.CloseAutoConfigFile(false);
        EXPECT_EQ(text, Read(stem));
        EXPECT_TRUE(Exists(stem + ".20240101.bak"));
    }
}

TEST_F(UiSessionTest, SavingKeepsOneBackupADayOfTheStateBeforeTheSave)
{
    session.SetUserName("bob");
    const std::string stem = "UserData\\bob\\UiAutoConfig.ini";
    EXPECT_EQ(0, session.CloseAutoConfigFile(true));   // nothing open
    // The second save backs up the state with 1, and the third replaces that day's backup with the
    // state holding 2. The file ends with 3, the single backup with 2.
    for (int life : {1, 2, 3})
    {
        KIniFile* file = session.GetAutoConfigFile();
        file->Clear();
        file->WriteInteger("AutoPlay", "LifeCK", 1);
        file->WriteInteger("AutoPlay", "Life2", life);
        EXPECT_EQ(1, session.CloseAutoConfigFile(true));
    }
    EXPECT_NE(std::string::npos, Read(stem).find("Life2=3"));
    EXPECT_NE(std::string::npos, Read(stem + "." + Today() + ".bak").find("Life2=2"));
    WIN32_FIND_DATAA found;
    HANDLE search = FindFirstFileA(Path(stem + ".*.bak").c_str(), &found);
    int backups = 0;
    // FindFirstFileA() already delivers the first match, so the count goes up before the next one
    // is asked for.
    for (BOOL more = search != INVALID_HANDLE_VALUE; more; more = FindNextFileA(search, &found))
        ++backups;
    FindClose(search);
    EXPECT_EQ(1, backups);

    session.GetAutoConfigFile()->WriteInteger("AutoPlay", "Life2", 9);
    // Returns 0 because nothing was saved; the 9 is lost and the file keeps 3.
    EXPECT_EQ(0, session.CloseAutoConfigFile(false));
    EXPECT_NE(std::string::npos, Read(stem).find("Life2=3"));
}

TEST_F(UiSessionTest, BackupsOlderThanSevenDaysAreRemovedWhenTheGameIsLeft)
{
    session.SetUserName("bob");
    // Without a core SaveUserSettings() does nothing, and the old backups would stay.
    UseCore();
    const std::string stem = "UserData\\bob\\UiAutoConfig.ini";
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    const unsigned long long nowValue = (unsigned long long)now.dwHighDateTime << 32 | now.dwLowDateTime;
    // File times count steps of 100 nanoseconds: 3600 seconds times 10,000,000 is 36,000,000,000
    // an hour.
    const unsigned long long hour = 36000000000ULL, week = 7 * 24 * hour;
    struct Backup
    {
        const char*        name;
        unsigned long long age;
        // Ages one hour to either side of a week pin down the limit. They are set as write times,
        // and the dates in the names do not agree with them.
        bool               kept;
    } backups[] = {{".20240101.bak", week + hour, false}, {".20240102.bak", week - hour, true},
                   {".20240103.bak", 0, true}, {".20231201.bak", 30 * 24 * hour, false}};
    for (const Backup& b : backups)
    {
        Write(stem + b.name, "[AutoPlay]\r\n");
        const unsigned long long when = nowValue - b.age;
        // A FILETIME takes the low half first, so the 64-bit value is split in that order.
        FILETIME time = {static_cast<DWORD>(when), static_cast<DWORD>(when >> 32)};
        HANDLE h = CreateFileA(Path(stem + b.name).c_str(), FILE_WRITE_ATTRIBUTES, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        SetFileTime(h, nullptr, nullptr, &time);
        CloseHandle(h);
    }
    CreateDirectoryA(Path(stem + ".20200101.bak").c_str(), nullptr);   // a folder is no backup
    EXPECT_EQ(1, session.SaveUserSettings());
    for (const Backup& b : backups)
        EXPECT_EQ(b.kept, Exists(stem + b.name)) << b.name;
    EXPECT_TRUE(Exists(stem + ".20200101.bak"));
}
