#pragma once

// The automatic-play window's tests (WindowsTest.h): a scratch folder of the test's own as the
// root for the character's "UiAutoConfig.ini" (the user "tester") while the packages of the
// build's game folder stay open, and the window registered as the program registers it.
#include "WindowsTest.h"

#include <cstring>
#include <sstream>

#include "AutoPlay/AutoPlayWindowHooks.h"
#include "AutoPlay/KUiAutoPlay.h"
#include "AutoPlaySettingIds.h"
#include "CoreNotify.h"
#include "CoreOperations.h"
#include "Dialogs/KUiInformation.h"
#include "FilePath.h"
#include "GameDataCodes.h"
#include "Hud/KUiSkillTree.h"
#include "Items/ItemWindowHooks.h"
#include "KUiNpcRef.h"
#include "KUiPlayerBaseInfo.h"
#include "PopupMenu.h"
#include "UiMessages.h"
#include "UiScriptHooks.h"

namespace tq
{
class AutoPlayTest : public WindowsTest
{
protected:
    AutoPlayTest() : WindowsTest(700000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
        g_SetRootPath(m_Dir.Path().c_str());
        CreateDirectoryA(m_Dir.File("UserData").c_str(), nullptr);
        CreateDirectoryA(m_Dir.File("UserData\\tester").c_str(), nullptr);
        g_UiSession.SetUserName("tester");
        m_SavedHooks = g_UiAutoPlayHooks;
        std::copy(g_UiSettingsHooks, g_UiSettingsHooks + USO_COUNT, m_SavedSettings);
        g_RegisterAutoPlayWindows();
    }
    void TearDown() override
    {
        g_ClosePopupMenu();
        g_CloseMessageBox();
        // Destroying saves; the file is the test's own.
        KUiAutoPlay::CloseWindow(true);
        KUiSkillTree::CloseWindow(true);
        KUiInformation::Close();
        g_ClosePopupMenu();
        g_UiSession.CloseAutoConfigFile(false);
        g_UiSession.CloseAll();
        g_SetCoreNotifyHandler(CORENOTIFY_AUTOPLAY_VALUE, nullptr);
        g_SetCoreNotifyHandler(CORENOTIFY_AUTOPLAY_SWITCH, nullptr);
        g_UiAutoPlayHooks = m_SavedHooks;
        std::copy(m_SavedSettings, m_SavedSettings + USO_COUNT, g_UiSettingsHooks);
        WindowsTest::TearDown();
    }

    std::string ConfigPath() const { return m_Dir.File("UserData\\tester\\UiAutoConfig.ini"); }
    std::string BackupPath() const
    {
        SYSTEMTIME today;
        GetLocalTime(&today);
        char szDate[16];
        std::snprintf(szDate, sizeof szDate, ".%04d%02d%02d.bak", today.wYear, today.wMonth, today.wDay);
        return ConfigPath() + szDate;
    }
    void WriteConfig(const std::string& text) const { WriteWholeFile(ConfigPath(), text); }
    bool ConfigExists() const { return GetFileAttributesA(ConfigPath().c_str()) != INVALID_FILE_ATTRIBUTES; }
    std::string ReadIni(const char* pszSection, const char* pszKey) const
    {
        char sz[128] = "";
        GetPrivateProfileStringA(pszSection, pszKey, "?", sz, sizeof sz, ConfigPath().c_str());
        return sz;
    }

    // The window, hidden, with the file on disk loaded.
    KUiAutoPlay* Loaded()
    {
        KUiAutoPlay* pWindow = KUiAutoPlay::OpenWindow(false);
        EXPECT_EQ(1, KUiAutoPlay::LoadSettings());
        return pWindow;
    }
    // The settings the core was told since the last call, as "id value index extra", a text
    // setting with its text in place of the pointer.
    std::vector<std::string> TakeSettings()
    {
        std::vector<std::string> settings;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::AutoPlaySetting))
        {
            std::ostringstream line;
            line << call.n[0] << " ";
            if (!call.s.empty())
                line << "'" << call.s[0] << "'";
            else
                line << call.n[1];
            line << " " << call.n[2] << " " << call.n[3];
            settings.push_back(line.str());
        }
        core.Clear();
        return settings;
    }
    // The settings of that id, in order.
    std::vector<std::string> SettingsOf(const std::vector<std::string>& settings, int nId) const
    {
        std::vector<std::string> found;
        const std::string prefix = std::to_string(nId) + " ";
        for (const std::string& setting : settings)
            if (setting.compare(0, prefix.size(), prefix) == 0)
                found.push_back(setting);
        return found;
    }
    static std::string TextOf(const KWndEdit& edit)
    {
        char sz[64] = "";
        edit.GetText(sz, sizeof sz, false);
        return sz;
    }
    static std::string Row(const KWndList2& list, int nRow)
    {
        char sz[128] = "";
        list.GetItemText(nRow, sz, sizeof sz);
        return sz;
    }
    static void Click(KWndWindow* pWnd, KWndWindow* pButton)
    {
        pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }
    // A check box toggled by the player.
    static void Toggle(KWndWindow* pWnd, KWndButton* pBox)
    {
        pBox->CheckButton(!pBox->IsButtonChecked());
        Click(pWnd, pBox);
    }
    // The page's menu answered with the item.
    static void Choose(KWndWindow* pPage, int nOwner, int nItem)
    {
        pPage->WndProc(UIMSG_MENU_SELECT, reinterpret_cast<std::uintptr_t>(pPage), UiMenuSelectParam(nOwner, nItem));
    }
    // The message box's text lines without the spaces that centre them, empty while none is shown.
    static std::string MessageBoxText()
    {
        std::string text;
        if (KUiInformation::Instance().IsVisible())
            for (const std::string& line : Lines(&KUiInformation::Instance().GetContent()))
                if (line.find_first_not_of(' ') != std::string::npos)
                    text += (text.empty() ? "" : "\n") + line.substr(line.find_first_not_of(' '));
        return text;
    }
    // The scene puts the player there.
    void StandAt(int nMap, int nX, int nY, const char* pszMapName)
    {
        m_Here = KUiPlayerBaseInfo();
        m_Here.nMapId = nMap;
        m_Here.nX = nX;
        m_Here.nY = nY;
        std::snprintf(m_Here.szMapName, sizeof m_Here.szMapName, "%s", pszMapName);
        core.SetAnswer(CoreShellSlot::SceneOperation, [this](const RecordedCall& call) {
            if (call.n[0] == SOP_PLAYER_BASE_INFO && call.n[1])
                std::memcpy(reinterpret_cast<void*>(call.n[1]), &m_Here, sizeof m_Here);
            return 0;
        });
    }
    // The players the core finds around, never more than the caller's room.
    void PlayersAround(std::vector<std::string> names)
    {
        m_Around = std::move(names);
        core.AnswerGameData(GDC_ALL_NEARBY_PLAYERS, [this](void* pOut, intptr_t nRoom, int) {
            if (!pOut)
                return static_cast<int>(m_Around.size());
            int n = 0;
            for (; n < nRoom && n < static_cast<int>(m_Around.size()); ++n)
                std::snprintf(static_cast<KUiNpcRef*>(pOut)[n].szName, sizeof(KUiNpcRef::szName), "%s",
                              m_Around[size_t(n)].c_str());
            return n;
        });
    }
    // The skill picker's modes as the pages open it.
    std::vector<int> picked;
    Restore<void (*)(int)> savedPicker{g_UiScriptHooks.pfnOpenSkillTree};
    void RecordPicker()
    {
        s_pPicked = &picked;
        g_UiScriptHooks.pfnOpenSkillTree = [](int nMode) { s_pPicked->push_back(nMode); };
    }
    static inline std::vector<int>* s_pPicked = nullptr;

private:
    KUiPlayerBaseInfo m_Here = {};
    std::vector<std::string> m_Around;
    ScratchDir m_Dir;
    KUiAutoPlayHooks m_SavedHooks = {};
    KUiSettingsHooks m_SavedSettings[USO_COUNT] = {};
    Restore<bool> m_SavedExpandFlag{g_bOpenExpandWithBag};
};
}
