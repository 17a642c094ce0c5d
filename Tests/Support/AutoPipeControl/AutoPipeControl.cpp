// A controller of a running client's automatic play, through its pipe:
//
//   AutoPipeControl <process id> state                      the settings as the client reports them
//   AutoPipeControl <process id> set <type> <index> <value> one command ("queued" or "refused")
//
// It exits with 0 on a reply, 1 without one and 2 on a wrong command line.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AutoPipeClient.h"

namespace
{
int Usage()
{
    std::fprintf(stderr, "usage: AutoPipeControl <process id> state\n"
                         "       AutoPipeControl <process id> set <type> <index> <value>\n");
    return 2;
}

// Accepts a text only when all of it is a number. Base 0 lets the prefix choose: "0x10" gives 16,
// "010" gives 8 and "10" gives 10. An empty text fails because nothing was consumed, "12x" because
// the x is left over.
bool Number(const char* pszText, long* pnValue)
{
    char* pEnd = nullptr;
    *pnValue = std::strtol(pszText, &pEnd, 0);
    return pEnd != pszText && *pEnd == 0;
}

int PrintState(unsigned uProcessId)
{
    KAutoPipeSnapshot snapshot;
    if (!tq::AutoPipeState(uProcessId, &snapshot))
    {
        std::fprintf(stderr, "no state from process %u\n", uProcessId);
        return 1;
    }
    // One byte longer than the field and zeroed, so a name that fills the whole field is still
    // terminated.
    char szName[AUTOPIPE_NAME_SIZE + 1] = {};
    std::memcpy(szName, snapshot.szName, AUTOPIPE_NAME_SIZE);
    std::printf("process %u\nmap %d\nvalues %d %d %d\nflags 0x%08x\nname %s\nentries %u\n",
                static_cast<unsigned>(snapshot.dwProcessId), snapshot.nMapId, snapshot.nValue11, snapshot.nValue13,
                snapshot.nValue14, static_cast<unsigned>(snapshot.dwFlags), szName,
                static_cast<unsigned>(snapshot.dwEntryCount));
    // The count comes from the other process, so the array's size bounds the loop too. The
    // "entries" line above prints the count as it was received.
    for (unsigned i = 0; i < snapshot.dwEntryCount && i < AUTOPIPE_SNAPSHOT_ENTRIES; ++i)
    {
        const KAutoPipeSnapshotEntry& entry = snapshot.Entries[i];
        std::printf("entry %u %d %d\n", static_cast<unsigned>(entry.uType), entry.nIndex, entry.nValue);
    }
    return 0;
}

int SendCommand(unsigned uProcessId, long nType, long nIndex, long nValue)
{
    const int nReply = tq::AutoPipeCommand(uProcessId, static_cast<std::uint32_t>(nType),
                                           static_cast<std::int32_t>(nIndex), static_cast<std::int32_t>(nValue));
    if (!nReply)
    {
        std::fprintf(stderr, "no reply from process %u\n", uProcessId);
        return 1;
    }
    // Every reply type other than APM_QUEUED counts as refused; both exit with 0, since a reply
    // came.
    std::printf("%s\n", nReply == APM_QUEUED ? "queued" : "refused");
    return 0;
}
}

int main(int argc, char** argv)
{
    long nProcess = 0;
    // The argument count is tested first, so argv[1] and argv[2] exist wherever they are read
    // below.
    if (argc < 3 || !Number(argv[1], &nProcess) || nProcess <= 0)
        return Usage();
    const unsigned uProcessId = static_cast<unsigned>(nProcess);
    if (argc == 3 && std::strcmp(argv[2], "state") == 0)
        return PrintState(uProcessId);
    long nType = 0, nIndex = 0, nValue = 0;
    // The numbers are parsed only after the count and the word match; one bad number falls through
    // to the usage text.
    if (argc == 6 && std::strcmp(argv[2], "set") == 0 && Number(argv[3], &nType) && Number(argv[4], &nIndex) &&
        Number(argv[5], &nValue))
        return SendCommand(uProcessId, nType, nIndex, nValue);
    return Usage();
}
