#pragma once

// The social windows' tests (WindowsTest.h) with the social windows registered as the program
// registers them, a requester that records its answers and a log of the guild operations with
// copies of their records.
#include "WindowsTest.h"

#include <cstdio>
#include <cstring>
#include <map>

#include "Dialogs/KUiInformation.h"
#include "KClientCallback.h"
#include "KUiNpcRef.h"
#include "Social/SocialWindowHooks.h"
#include "TongRecords.h"
#include "UiMessages.h"

namespace tq
{
// A window that asks a dialog: its answers as "<param> <text or number>", "<param> null".
class RecordingRequester : public KWndWindow
{
public:
    explicit RecordingRequester(bool bTextAnswers) : m_bText(bTextAnswers) {}
    int WndProc(unsigned int uMsg, std::uintptr_t wParam, std::intptr_t lParam) override
    {
        if (uMsg != UIMSG_REQUEST_RESULT)
            return KWndWindow::WndProc(uMsg, wParam, lParam);
        const char* pszText = reinterpret_cast<const char*>(lParam);
        answers.push_back(std::to_string(wParam) + " " +
                          (!m_bText ? std::to_string(lParam) : pszText ? std::string(pszText) : "null"));
        return 0;
    }
    std::vector<std::string> answers;

private:
    bool m_bText;
};

class SocialTest : public WindowsTest
{
protected:
    SocialTest() : WindowsTest(700000) {}
    void SetUp() override
    {
        WindowsTest::SetUp();
        s_pTong = &tong;
        s_Results.clear();
        s_Block = {};
        g_RegisterSocialWindows();
    }
    void TearDown() override
    {
        for (int i = 0; i < UIW_COUNT; ++i)
            if (g_UiShellWindows[i].pfnClose)
                g_UiShellWindows[i].pfnClose(1);
        KUiInformation::Close();
        s_pTong = nullptr;
        WindowsTest::TearDown();
    }
    // The guild operations answer nResult of the code; logged are the member operations as
    // "5 <command> <values> <target>", the guild's information as "8 <name>", its pages as
    // "9 <guild> <list> <start>", the treasury as "10 <name> <amount> <withdraw>", the settings as
    // "11 <name> <settings> <notice length>" and recruiting as "4 <on>".
    void AnswerTong(unsigned uCode, int nResult) { s_Results[uCode] = nResult; }
    void LogTong()
    {
        core.SetAnswer(CoreShellSlot::TongOperation, [](const RecordedCall& call) {
            const unsigned uCode = unsigned(call.n[0]);
            if (uCode == TOP_MEMBER && call.n[1])
            {
                const auto* pOp = reinterpret_cast<const KUiTongOperation*>(call.n[1]);
                const auto* pTarget = reinterpret_cast<const KUiTongTarget*>(call.n[2]);
                char sz[128];
                std::snprintf(sz, sizeof sz, "5 %d %d %d %d %d %s", pOp->nCommand, pOp->nValue[0], pOp->nValue[1],
                              pOp->nValue[2], pOp->nValue[3], pTarget ? pTarget->szName : "-");
                s_pTong->push_back(sz);
            }
            else if (uCode == TOP_CREATE)
                s_pTong->push_back("0 " + std::string(reinterpret_cast<const char*>(call.n[1])) + " " +
                                   std::to_string(call.n[2]));
            else if (uCode == TOP_INFO && call.n[1])
                s_pTong->push_back("8 " + std::string(reinterpret_cast<const KUiNpcRef*>(call.n[1])->szName));
            else if (uCode == TOP_LIST_PAGE && call.n[1])
            {
                const auto* pHead = reinterpret_cast<const KUiTongListHead*>(call.n[1]);
                s_pTong->push_back("9 " + std::string(pHead->szTongName) + " " + std::to_string(pHead->nListType) +
                                   " " + std::to_string(pHead->nStart));
            }
            else if (uCode == TOP_TREASURY && call.n[1])
            {
                const char* pRecord = reinterpret_cast<const char*>(call.n[1]);
                int nAmount = 0;
                std::memcpy(&nAmount, pRecord + 10 * sizeof(int), sizeof nAmount);
                s_pTong->push_back("10 " + std::string(pRecord) + " " + std::to_string(nAmount) + " " +
                                   std::to_string(call.n[2]));
            }
            else if (uCode == TOP_SAVE_SETTINGS && call.n[1])
            {
                const auto* pInfo = reinterpret_cast<const KUiTongInfo*>(call.n[1]);
                s_pTong->push_back("11 " + std::string(pInfo->szName) + " " + std::to_string(pInfo->nSettings) + " " +
                                   std::to_string(strnlen(pInfo->szNotice, sizeof pInfo->szNotice)));
            }
            else if (uCode == TOP_RECRUIT_OPTION)
                s_pTong->push_back("4 " + std::to_string(call.n[1] != 0));
            else if (uCode == TOP_SETTINGS_BLOCK && call.n[1])
                *reinterpret_cast<KUiTongSettingBlock*>(call.n[1]) = s_Block;
            const auto it = s_Results.find(uCode);
            return it == s_Results.end() ? 0 : it->second;
        });
    }
    static void Click(KWndWindow& dialog, KWndWindow& control)
    {
        dialog.WndProc(UIMSG_BUTTON_CLICK, reinterpret_cast<std::uintptr_t>(&control), 0);
    }
    static void Key(KWndWindow& dialog, int nKey) { dialog.WndProc(WM_KEYDOWN, std::uintptr_t(nKey), 0); }
    static std::string Text(const KWndText& text)
    {
        char sz[600] = {};
        text.GetText(sz, sizeof sz);
        return sz;
    }
    // The message box's lines, plain, one text; empty when it is not shown.
    static std::string MessageBoxText()
    {
        std::string text;
        if (KUiInformation::Instance().IsVisible())
            for (const std::string& line : Lines(&KUiInformation::Instance().GetContent()))
                text += (text.empty() ? "" : "\n") + line;
        return text;
    }

    std::vector<std::string> tong;
    static inline std::vector<std::string>* s_pTong = nullptr;
    static inline std::map<unsigned, int> s_Results;
    static inline KUiTongSettingBlock s_Block = {};
};
}
