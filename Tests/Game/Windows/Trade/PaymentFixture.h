#pragma once

// The payment windows' tests: the trade windows' fixture (TradeFixture.h) with the dialog windows
// registered too, for the notices and the message box; a fresh transaction tracker whose link is
// up unless the test takes it down; the tracker's 163 replies built from their fields.
#include "Trade/TradeFixture.h"

#include "Dialogs/DialogWindowHooks.h"
#include "Dialogs/KUiInformation.h"
#include "Dialogs/KUiNotiInfo.h"
#include "MessageBuilder.h"
#include "NetHooks.h"
#include "ProtocolIds.h"
#include "Trade/KTransactionTracker.h"
#include "Trade/KUiShowQR.h"

namespace tq
{
struct TransactionReply
{
    int nRequestId = 1;
    int nStatus = 2;
    std::string transactionId = "tx-0001";   // zero-padded to 16 bytes; "" is all zero
    int nKind = 30;
    int nEpoch = 7;
    int nValueA = 30;
    int nValueB = 0;
    std::string magic = "VNP1";

    std::string Bytes() const
    {
        return MessageBuilder::Variable(S2C_TRANSACTION_RESULT)
            .U16(S2C_TRANSACTION_SUBCODE)
            .I32(nRequestId)
            .Raw(magic)
            .U16(1)
            .U16(unsigned(nStatus))
            .Text(transactionId, 16)
            .I32(nKind)
            .I32(nEpoch)
            .I32(nValueA)
            .I32(nValueB)
            .Bytes();
    }
};

class PaymentTest : public TradeTest
{
protected:
    void SetUp() override
    {
        TradeTest::SetUp();
        g_RegisterDialogWindows();
        g_TransactionTracker = KTransactionTracker();
        m_pfnSavedLinkUp = g_pfnTransactionLinkUp;
        s_bLinkUp = true;
        g_pfnTransactionLinkUp = [] { return s_bLinkUp; };
    }
    void TearDown() override
    {
        g_TransactionTracker = KTransactionTracker();
        g_pfnTransactionLinkUp = m_pfnSavedLinkUp;
        g_CloseMessageBox();
        KUiShowQR::CloseWindow(true);
        KUiNotiInfo::CloseWindow(true);
        g_SetCoreNotifyHandler(CORENOTIFY_VIEW_SHOWQR, nullptr);
        g_NetHooks.pfnTransactionReply = nullptr;
        g_NetHooks.pfnResetTransactionTracker = nullptr;
        g_NetHooks.pfnUpdateTransactionTracker = nullptr;
        g_NetHooks.pfnShowTransactionNotice = nullptr;
        g_NetHooks.pfnSetTransactionSession = nullptr;
        TradeTest::TearDown();
    }

    static inline bool s_bLinkUp = true;

private:
    bool (*m_pfnSavedLinkUp)() = nullptr;
};
}
