/*
 * Reads the team's summary and member records from the core through TeamOperation. The count taken
 * from the summary is what a caller hands to g_ReadTeamMembers as the number of places, which
 * copes with a team that has changed in between.
 */
#include "TeamMembers.h"

#include <exception>

#include "AppShells.h"
#include "CoreOperations.h"
#include "iCoreShell.h"

KUiTeamSummary g_ReadTeamSummary(const KUiTeamSummary* pGiven)
{
    KUiTeamSummary summary = {};
    if (pGiven)
        summary = *pGiven;
    else if (!g_pCoreShell || !g_pCoreShell->TeamOperation(TMO_SUMMARY, &summary, 0))
        summary = KUiTeamSummary{};
    return summary;
}

int g_TeamMemberCount(const KUiTeamSummary& summary)
{
    // A byte of 0xFF gives -1, which g_ReadTeamMembers treats as no members.
    return static_cast<signed char>(summary.btPersons);
}

namespace
{
// The records filled for the places held; none when the core needs more than that.
int FillMembers(std::vector<KUiTeamPlayer>& members)
{
    const int nHeld = static_cast<int>(members.size());
    const int nFilled = g_pCoreShell->TeamOperation(TMO_MEMBERS, members.data(), nHeld);
    return nFilled < 0 ? 0 : nFilled;
}
}

bool g_ReadTeamMembers(int nCount, std::vector<KUiTeamPlayer>& members)
{
    members.clear();
    if (nCount <= 0 || !g_pCoreShell)
        return true;
    try
    {
        members.resize(static_cast<size_t>(nCount));
        int nFilled = FillMembers(members);
        // Asked with 3 places and answered 5, it asks again with 5 cleared records. An answer of 6
        // then keeps none, and there is no third attempt.
        if (nFilled > nCount)
        {
            members.assign(static_cast<size_t>(nFilled), KUiTeamPlayer{});
            const int nAsked = nFilled;
            nFilled = FillMembers(members);
            if (nFilled > nAsked)
                nFilled = 0;
        }
        // Cuts off places the core did not fill.
        members.resize(static_cast<size_t>(nFilled));
    }
    catch (const std::exception&)   // out of memory, or a count no array can hold
    {
        members.clear();
        return false;
    }
    return true;
}
