/*
 * Runs the modal open and save dialogs of KFileDialog with no user at the screen. Open and Save
 * block the test thread, so a DialogAnswer built beforehand polls for the dialog from a second
 * thread, fills it in, presses a button and waits for the window to vanish. Each test calls
 * Answered before it relies on what the answer did: that joins the thread, so values written
 * through captured references are complete.
 */
#include <windows.h>

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <functional>
#include <string>
#include <thread>

#include "FilePath.h"
#include "KFileDialog.h"
#include "PathFixture.h"
#include "TestSupport.h"

namespace
{
// Control ids of the explorer-style dialog: the file-name box, the type filter and the buttons.
const int kFileNameCombo = 0x47C;
const int kFileNameEdit  = 0x480;
const int kFilterCombo   = 0x470;

struct DialogSearch
{
    DWORD process;
    HWND  found;
};

// The process id keeps the search off dialogs of other programs, and the visibility check skips a
// dialog that is not yet shown. "#32770" is the window class Windows gives its standard dialogs; a
// longer class name is cut to fit the buffer and so cannot match.
BOOL CALLBACK MatchOwnDialog(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<DialogSearch*>(param);
    char name[16];
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == search->process && IsWindowVisible(window) && GetClassNameA(window, name, sizeof(name)) &&
        strcmp(name, "#32770") == 0)
    {
        search->found = window;
        // FALSE ends the enumeration, so the first match is the one kept.
        return FALSE;
    }
    return TRUE;
}

HWND FindOwnDialog()
{
    DialogSearch search = {GetCurrentProcessId(), nullptr};
    EnumWindows(MatchOwnDialog, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Answers the next dialog of this process from another thread, as a person would. A dialog that
// never comes, or that the answer does not close, fails the test instead of hanging it.
class DialogAnswer
{
public:
    explicit DialogAnswer(std::function<void(HWND)> answer)
        : m_Thread([this, answer] {
              HWND dialog = nullptr;
              // At most 3000 tries of 20 ms, about a minute, before the thread gives up with
              // m_bAnswered still false.
              for (int tries = 0; tries < 3000 && !dialog; ++tries)
                  if (!(dialog = FindOwnDialog()))
                      Sleep(20);
              if (!dialog)
                  return;
              answer(dialog);
              // The dialog gets about 30 seconds (1500 tries of 20 ms) to close after the answer.
              for (int tries = 0; tries < 1500 && IsWindow(dialog); ++tries)
                  Sleep(20);
              m_bAnswered = !IsWindow(dialog);
              // Cancelling releases the test thread from its modal call, without which the join
              // would never return. Posting, unlike sending, does not make this thread wait for
              // the dialog.
              if (!m_bAnswered)
                  PostMessageA(dialog, WM_COMMAND, IDCANCEL, 0);
          })
    {
    }
    ~DialogAnswer()
    {
        // Answered may already have joined the thread, and joining it twice would throw. When a
        // test leaves early, this join keeps the thread from outliving the locals it refers to.
        if (m_Thread.joinable())
            m_Thread.join();
    }
    // True when the dialog came and the answer closed it.
    bool Answered()
    {
        // Call this once at most, after the modal call has returned. The join comes before the
        // read of m_bAnswered, which the thread writes without a lock.
        m_Thread.join();
        return m_bAnswered;
    }

private:
    // Must stay declared before m_Thread: members are initialised in this order, and the thread
    // may write the flag as soon as it starts.
    bool        m_bAnswered = false;
    std::thread m_Thread;
};

void TypeNameAndPress(HWND dialog, const char* name, int button)
{
    // The file-name box may be a combo or a plain edit control, so the second id is tried when the
    // first is absent.
    HWND box = GetDlgItem(dialog, kFileNameCombo);
    if (!box)
        box = GetDlgItem(dialog, kFileNameEdit);
    SetWindowTextA(box, name);
    SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(dialog, button)));
}

std::string Lower(std::string text)
{
    // The cast to unsigned char matters because tolower is undefined for negative values, which
    // bytes above 0x7F would be where char is signed.
    for (char& c : text)
        c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return text;
}
}

class FileDialogTest : public PathTest
{
protected:
    tq::ScratchDir m_Dir;
};

TEST_F(FileDialogTest, OpenReturnsTheChosenFileAndKeepsTheWorkingFolder)
{
    tq::WriteWholeFile(m_Dir.File("pick.txt"), "x");
    const std::string before = WorkingFolder();
    KFileDialog dialog;
    dialog.SetTitle("Choose a text");
    dialog.SetFilter("Text|*.txt|All|*.*");
    dialog.SetFlags(OFN_FILEMUSTEXIST);
    dialog.SetFilePath(m_Dir.Path().c_str());

    // Declared before the answer object so that they are destroyed after it, once its destructor
    // has joined the thread that writes to them.
    std::string title;
    int filters = 0;
    char firstFilter[32] = "";
    DialogAnswer answer([&](HWND window) {
        char text[64] = "";
        GetWindowTextA(window, text, sizeof(text));
        title = text;
        HWND combo = GetDlgItem(window, kFilterCombo);
        filters = static_cast<int>(SendMessageA(combo, CB_GETCOUNT, 0, 0));
        SendMessageA(combo, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(firstFilter));
        TypeNameAndPress(window, "pick.txt", IDOK);
    });
    EXPECT_EQ(dialog.Open(), 1);
    ASSERT_TRUE(answer.Answered());
    EXPECT_EQ(title, "Choose a text");
    // The filter text holds pairs of label and pattern, so its four parts make two entries, the
    // first labelled "Text".
    EXPECT_EQ(filters, 2);
    EXPECT_STREQ(firstFilter, "Text");
    EXPECT_EQ(Lower(dialog.GetFileName()), Lower(m_Dir.File("pick.txt")));
    EXPECT_EQ(Lower(dialog.GetFilePath()), Lower(m_Dir.Path()));
    EXPECT_STREQ(dialog.GetFileTitleA(), "pick.txt");
    EXPECT_EQ(WorkingFolder(), before);
}

TEST_F(FileDialogTest, CancelGivesZero)
{
    KFileDialog dialog;
    dialog.SetFilePath(m_Dir.Path().c_str());
    DialogAnswer answer([](HWND window) { TypeNameAndPress(window, "", IDCANCEL); });
    EXPECT_EQ(dialog.Open(), 0);
    ASSERT_TRUE(answer.Answered());
}

TEST_F(FileDialogTest, SaveAddsTheDefaultExtensionInAGameFolder)
{
    CreateDirectoryA(m_Dir.File("UserData").c_str(), nullptr);
    g_SetRootPath(m_Dir.Path().c_str());
    KFileDialog dialog;
    dialog.SetDefExt("ini");
    dialog.SetFilter("Settings|*.ini");
    dialog.SetFilePath("\\UserData");
    // Setting the dialog's folder to a game path also sets the global file path, stored without
    // the leading backslash and with a trailing one.
    EXPECT_EQ(FilePath(), "UserData\\");

    DialogAnswer answer([](HWND window) { TypeNameAndPress(window, "saved", IDOK); });
    EXPECT_EQ(dialog.Save(), 1);
    ASSERT_TRUE(answer.Answered());
    // "saved" was typed without an extension, so ".ini" can only come from SetDefExt.
    EXPECT_EQ(Lower(dialog.GetFileName()), Lower(m_Dir.File("UserData\\saved.ini")));
    EXPECT_EQ(Lower(dialog.GetFilePath()), Lower(m_Dir.File("UserData")));
}
