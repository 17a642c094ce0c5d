#pragma once

// The operation requests a fake core received, with the texts and records that only live during
// the call copied: the name of operation 89, the echo of operation 92 and the record of 88.
#include <cstring>
#include <string>
#include <vector>

#include "CoreOperations.h"
#include "FakeCoreShell.h"
#include "KUiPlayerBaseInfo.h"

namespace app
{
struct Op
{
    long long n[4];
    std::string text;
};

class CoreOps
{
public:
    explicit CoreOps(tq::FakeCoreShell& core)
    {
        core.SetAnswer(tq::CoreShellSlot::OperationRequest, [this](const tq::RecordedCall& c) {
            Op op = {{c.n[0], c.n[1], c.n[2], c.n[3]}, {}};
            if (c.n[0] == COP_AUTOPLAY_MESSAGE)
                op.text.assign(reinterpret_cast<const char*>(c.n[2]), std::size_t(c.n[1]));
            else if (c.n[0] == COP_TARGET_PLAYER_BY_NAME)
                op.text = reinterpret_cast<const char*>(c.n[1]);
            else if (c.n[0] == COP_TRAVEL)
                op.text.assign(reinterpret_cast<const char*>(c.n[1]), sizeof(KUiPlayerBaseInfo));
            m_Ops.push_back(op);
            return 0;
        });
    }
    std::vector<Op>& All() { return m_Ops; }
    // The operations of one number.
    std::vector<Op> Of(int nOp) const
    {
        std::vector<Op> ops;
        for (const Op& op : m_Ops)
            if (op.n[0] == nOp)
                ops.push_back(op);
        return ops;
    }

private:
    std::vector<Op> m_Ops;
};
}
