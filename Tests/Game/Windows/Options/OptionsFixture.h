#pragma once

// The options window's, escape menu's and tools bar's tests (WindowsTest.h), with a scratch folder
// of the test's own as the root for the files they write (UiCommon.ini, the user's
// UiExpandConfig.ini and config.ini) while the packages of the build's game folder stay open, a
// registry key and lock of this process's own for the shared volumes (a child process is told the
// key in TQ_TEST_VOLUME_KEY) and the windows registered as the program registers them.
#include "WindowsTest.h"

#include "CoreOperations.h"
#include "FilePath.h"
#include "KRenderFpsConfig.h"
#include "Options/KUiOptions.h"
#include "Options/OptionWindowHooks.h"
#include "PopupMenu.h"
#include "TestSupport.h"
#include "UiMessages.h"
#include "UiScriptHooks.h"

namespace tq
{
inline std::string SharedVolumeKeyForTest()
{
    char szKey[128];
    if (GetEnvironmentVariableA("TQ_TEST_VOLUME_KEY", szKey, sizeof szKey))
        return szKey;
    return "Software\\TavrenTests\\Audio-" + std::to_string(GetCurrentProcessId());
}

class OptionsTest : public WindowsTest
{
protected:
    OptionsTest() : WindowsTest(500000) {}

    void SetUp() override
    {
        WindowsTest::SetUp();
        // The packages stay open; what the windows write lands in the scratch folder.
        g_SetRootPath(m_Dir.Path().c_str());
        CreateDirectoryA(File("UserData").c_str(), nullptr);
        m_VolumeKey = SharedVolumeKeyForTest();
        m_VolumeMutex = "Local\\" + m_VolumeKey.substr(m_VolumeKey.rfind('\\') + 1);
        m_pSavedKey = g_pszSharedVolumeKey;
        m_pSavedMutex = g_pszSharedVolumeMutex;
        g_pszSharedVolumeKey = m_VolumeKey.c_str();
        g_pszSharedVolumeMutex = m_VolumeMutex.c_str();
        m_pfnSavedScript = g_pfnRunShortcutScript;
        s_pScripts = &scripts;
        g_pfnRunShortcutScript = [](const char* pszFile) {
            s_pScripts->push_back(pszFile);
            return 1;
        };
        g_GetRenderFpsConfig()->SetPath(ConfigPath().c_str());
        g_UiSession.SetUserName("tester");
        m_SavedScriptHooks = g_UiScriptHooks;
        m_SavedOptionHooks = g_UiOptionsHooks;
        g_RegisterOptionWindows();
    }
    void TearDown() override
    {
        KUiOptions::CloseWindow();
        UiCloseWindow(UIW_ESC_DLG, true);
        UiCloseWindow(UIW_TOOLS_CONTROL_BAR, true);
        g_ClosePopupMenu();
        g_UiOptionsHooks = m_SavedOptionHooks;
        g_UiScriptHooks = m_SavedScriptHooks;
        g_UiSession.CloseAll();
        g_UiSession.CloseSettingFile();
        g_GetRenderFpsConfig()->SetPath(nullptr);
        g_pfnRunShortcutScript = m_pfnSavedScript;
        g_pszSharedVolumeKey = m_pSavedKey;
        g_pszSharedVolumeMutex = m_pSavedMutex;
        if (!GetEnvironmentVariableA("TQ_TEST_VOLUME_KEY", nullptr, 0))
            RegDeleteKeyExA(HKEY_CURRENT_USER, m_VolumeKey.c_str(), KEY_WOW64_64KEY, 0);
        WindowsTest::TearDown();
    }

    std::string ConfigPath() const { return m_Dir.File("config.ini"); }
    std::string File(const std::string& name) const { return m_Dir.File(name); }
    void Write(const std::string& name, const std::string& bytes) const
    {
        for (size_t cut = name.find('\\'); cut != std::string::npos; cut = name.find('\\', cut + 1))
            CreateDirectoryA(File(name.substr(0, cut)).c_str(), nullptr);
        WriteWholeFile(File(name), bytes);
    }
    int ReadIni(const std::string& name, const char* pszSection, const char* pszKey, int nDefault = -999) const
    {
        return int(GetPrivateProfileIntA(pszSection, pszKey, nDefault, File(name).c_str()));
    }

    // The shared registry value as a DWORD, -1 when it is missing or of another kind.
    int RegistryValue(const char* pszName) const
    {
        DWORD uValue = 0, uSize = sizeof uValue, uType = 0;
        HKEY hKey = nullptr;
        if (RegOpenKeyExA(HKEY_CURRENT_USER, m_VolumeKey.c_str(), 0, KEY_QUERY_VALUE | KEY_WOW64_64KEY, &hKey) !=
            ERROR_SUCCESS)
            return -1;
        const LONG nResult = RegQueryValueExA(hKey, pszName, nullptr, &uType, reinterpret_cast<BYTE*>(&uValue), &uSize);
        RegCloseKey(hKey);
        return nResult == ERROR_SUCCESS && uType == REG_DWORD ? int(uValue) : -1;
    }
    void SetRegistryValue(const char* pszName, DWORD uType, const void* pData, DWORD uSize) const
    {
        HKEY hKey = nullptr;
        ASSERT_EQ(ERROR_SUCCESS, RegCreateKeyExA(HKEY_CURRENT_USER, m_VolumeKey.c_str(), 0, nullptr, 0,
                                                 KEY_SET_VALUE | KEY_WOW64_64KEY, nullptr, &hKey, nullptr));
        RegSetValueExA(hKey, pszName, 0, uType, static_cast<const BYTE*>(pData), uSize);
        RegCloseKey(hKey);
    }

    // The set-option requests since the last Clear, as (option, value).
    std::vector<std::pair<int, int>> Options() const
    {
        std::vector<std::pair<int, int>> options;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
            if (call.n[0] == COP_SET_OPTION)
                options.emplace_back(int(call.n[1]), int(call.n[2]));
        return options;
    }
    std::vector<std::vector<long long>> Operations(int nOperation) const
    {
        std::vector<std::vector<long long>> found;
        for (const RecordedCall& call : core.Calls(CoreShellSlot::OperationRequest))
            if (call.n[0] == nOperation)
                found.push_back({call.n[1], call.n[2], call.n[3]});
        return found;
    }
    static void Click(KWndWindow* pWnd, KWndWindow* pButton)
    {
        pWnd->WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(pButton), 0);
    }

    FakeClock<&g_pfnSharedVolumeClock> volumeClock{100000};
    std::vector<std::string> scripts;

private:
    static inline std::vector<std::string>* s_pScripts = nullptr;
    ScratchDir m_Dir;
    std::string m_VolumeKey, m_VolumeMutex;
    const char* m_pSavedKey = nullptr;
    const char* m_pSavedMutex = nullptr;
    int (*m_pfnSavedScript)(const char*) = nullptr;
    KUiScriptHooks m_SavedScriptHooks = {};
    KUiOptionsHooks m_SavedOptionHooks = {};
};
}
