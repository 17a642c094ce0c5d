/*
 * Runs Lua scripts for a player and turns script actions, local ones or those of server message
 * 116, into notifications for the user interface. The by-file calls turn a file name into an id
 * and forward to the by-id calls, which meet in RunScript; ExecuteDropRate and ExecuteScriptBuffer
 * make their own calls. An action passes a length check in OnScriptAction or OnServerScriptAction,
 * then CarryOutScriptAction picks its handler. Showing a dialog or boxes records in two file-wide
 * flags who gets the answer, and SelectFromUI reads them when the answer comes. An answer kept
 * local runs a function name stored in the player against the script id stored with it.
 */
#include "KPlayer.h"

#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "CoreGlobals.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "EncodedText.h"
#include "FileNameId.h"
#include "Item/KBuySell.h"
#include "KLuaScript.h"
#include "KNpc.h"
#include "KSubWorldSet.h"
#include "KUiSystemMessage.h"
#include "Protocol/KCoreProtocol.h"
#include "Script/GameFolderPath.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptFunctions.h"
#include "Script/ScriptRecords.h"
#include "StringResource.h"

KPlayer Player[MAX_PLAYER];

namespace
{
const int kDialogNpcMessage = 103;
// Must match the number of "d" letters and arguments in CallWith.
const int kCallArguments = 5;
const size_t kCallPieceLimit = 128;
const size_t kMusicNameLimit = 259;
const char kConsoleScript[] = "\\script\\gmscript.lua";

// Where the answers of the last dialog and of the last boxes go: 0 to a local script.
int s_bDialogRemote = 0;
// ShowTextRecords sets it for boxes and notices alike, so the latest of either decides where the
// next box answer goes.
int s_bBoxRemote = 0;

// A function name that may carry integers: "main(3,4)" calls main with 3, 4, 0, 0, 0. The name
// given stays as it is, so that a stored answer calls with the same integers every time.
struct KScriptCall
{
    std::string strName;
    bool bArguments = false;
    int nArgument[kCallArguments] = {};
};

// Reads up to five comma-separated integers after the first "(". A piece that is no number counts
// as 0, and the closing bracket may be missing: "f(7,x,5" calls f with 7, 0, 5, 0, 0.
KScriptCall ParseCall(const char* pszFunc)
{
    KScriptCall call;
    call.strName = pszFunc;
    const char* open = strchr(pszFunc, '(');
    if (!open)
        return call;
    // Set by the bracket alone, so "f()" also counts as carrying arguments and is called with five
    // zeros.
    call.bArguments = true;
    call.strName.assign(pszFunc, open);
    const char* p = open + 1;
    for (int i = 0; i < kCallArguments; ++i)
    {
        std::string piece;
        while (*p && *p != ',' && *p != ')' && piece.size() < kCallPieceLimit)
            piece += *p++;
        call.nArgument[i] = atoi(piece.c_str());
        // Skips what is left of a piece cut at the limit, so that the next round starts behind a
        // comma and not inside the same number.
        while (*p && *p != ',' && *p != ')')
            ++p;
        if (*p != ',')
            break;
        ++p;
    }
    return call;
}

// Passes all five integers even when the name carried fewer; the rest are the zeros KScriptCall
// starts with.
int CallWith(KLuaScript& script, const KScriptCall& call, int nResults = 0)
{
    const int* a = call.nArgument;
    return script.CallFunction(call.strName.c_str(), nResults, "ddddd", a[0], a[1], a[2], a[3], a[4]);
}

// Tests only that the index lies in the table. Slot 0 passes too, so a player without an NPC uses
// entry 0 in the script calls.
bool IsPlayerNpc(int nNpc)
{
    return nNpc >= 0 && nNpc < MAX_NPC;
}

// The data's bytes [from, to), up to the first zero byte.
std::string DataText(const KScriptActionData& action, int nFrom, int nTo)
{
    // Also catches a negative range, which would turn into a huge size in the cast below.
    if (nTo <= nFrom)
        return std::string();
    const char* begin = action.szData + nFrom;
    return std::string(begin, strnlen(begin, static_cast<size_t>(nTo - nFrom)));
}

// Copied byte by byte because nAt need not be aligned. The caller checks that four bytes are
// there.
std::int32_t DataInt(const KScriptActionData& action, int nAt)
{
    std::int32_t value;
    memcpy(&value, action.szData + nAt, sizeof(value));
    return value;
}

// The returned string is built before the buffer goes away, so it does not depend on it.
std::string StringResource(int nId)
{
    std::vector<char> buffer(STRING_RESOURCE_SIZE);
    return g_GetStringResource(nId, buffer.data());
}

// The action's text: its literal data, or the string resource of the id it starts with.
bool ActionText(const KScriptActionData& action, int nTo, std::string& text)
{
    if (!action.btTextId)
    {
        text = DataText(action, 0, nTo);
        return true;
    }
    // Checked against nTo rather than the data length, so that a tail behind the text is not read
    // as part of the id.
    if (nTo < 4)
        return false;
    text = StringResource(DataInt(action, 0));
    return true;
}

// Copies text into a field of size bytes, cut to fit with its terminator; the length copied.
int CopyText(char* pszField, size_t size, const std::string& text)
{
    // One byte is kept for the terminator, so size must be at least 1.
    const size_t length = std::min(text.size(), size - 1);
    memcpy(pszField, text.data(), length);
    pszField[length] = 0;
    return static_cast<int>(length);
}

// Encodes in place after the cut to the field. The length returned is that of the encoded text,
// which can differ from the length copied, and the terminator is set again to match it.
int CopyEncoded(char* pszField, size_t size, const std::string& text)
{
    const int length = CopyText(pszField, size, text);
    const int encoded = TEncodeText(reinterpret_cast<unsigned char*>(pszField), length, nullptr);
    pszField[encoded] = 0;
    return encoded;
}

// Empty pieces are kept, so positions stay true: "a||b" gives "a", "", "b", and an empty text
// gives one empty piece.
std::vector<std::string> SplitAtBars(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t bar; (bar = text.find('|', from)) != std::string::npos; from = bar + 1)
        pieces.push_back(text.substr(from, bar - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

// Callers pass the address of their own local records, so these are valid only until the call
// returns.
void Notify(unsigned uId, const void* p1, intptr_t p2)
{
    g_NotifyCoreDataChanged(uId, reinterpret_cast<intptr_t>(p1), p2);
}
}

KPlayer::KPlayer()
    : m_nIndex(0), m_RunStatus(0), m_nSelectedNpc(0), m_nDisplayOption{}, m_nPlayerIndex(0), m_dwID(0),
      m_nDialogNpc(0), m_szSpeakerName{}, m_szAnswerFunc{}, m_nAnswerCount(0), m_dwDialogScriptId(0),
      m_dwBoxScriptId(0)
{
    g_ResetShopState(&m_BuyInfo);
}

// Tells the script whom it runs for. The values are written anew before a call, since the player
// may have changed its NPC or sub-world since the last one. A script without a Lua state is left
// alone.
void KPlayer::SetScriptGlobals(KLuaScript& script) const
{
    lua_State* L = script.GetLuaState();
    if (!L)
        return;
    lua_pushnumber(L, m_nPlayerIndex);
    script.SetGlobalName("PlayerIndex");
    lua_pushnumber(L, m_dwID);
    script.SetGlobalName("PlayerId");
    lua_pushnumber(L, IsPlayerNpc(m_nIndex) ? Npc[m_nIndex].m_nSubWorldIndex : 0);
    script.SetGlobalName("SubWorld");
}

// The steps every call for the player takes: the NPC's current script, the globals and a safe
// call; a failed call clears the current script.
template <typename Call>
int KPlayer::RunScript(std::uint32_t dwScriptId, const char* pszError, const char* pszFunc,
                       const char* pszExceptionLine, Call call)
{
    // Takes the writes when the player's index is outside the NPC table, so the code below needs
    // no second check.
    std::uint32_t unused = 0;
    // Bound once, before the script runs: if the script changes m_nIndex, the id is still cleared
    // on the NPC the call began with.
    std::uint32_t& current = IsPlayerNpc(m_nIndex) ? Npc[m_nIndex].m_dwScriptId : unused;
    KLuaScript* pScript = g_GetScript(dwScriptId);
    // A script that is not loaded or a null function name counts as a failed call, and also clears
    // the id.
    if (!pScript || !pszFunc)
    {
        current = 0;
        return 0;
    }
    // Set before the call so that it names this script while the function runs. After a successful
    // call it stays set.
    current = dwScriptId;
    int nTop = 0;
    // Tells the handler below whether nTop holds a value from SafeCallBegin; setting the globals
    // may throw before that.
    bool bBegun = false;
    try
    {
        SetScriptGlobals(*pScript);
        pScript->SafeCallBegin(&nTop);
        bBegun = true;
        const int nDone = call(*pScript);
        pScript->SafeCallEnd(nTop);
        if (nDone)
            return 1;
    }
    catch (...)
    {
        // The line is a printf format, so each caller must pass one with exactly two "%s": the
        // label and the function name.
        printf(pszExceptionLine, pszError ? pszError : "", pszFunc);
        if (bBegun)
            pScript->SafeCallEnd(nTop);
    }
    // Reached both by a call that returned 0 and by one that threw.
    current = 0;
    return 0;
}

// Parses the name first and lets RunScript reject a null one, hence the empty string given to
// ParseCall.
int KPlayer::ExecuteScriptById(const char* pszError, std::uint32_t dwScriptId, const char* pszFunc, int nParam)
{
    const KScriptCall call = ParseCall(pszFunc ? pszFunc : "");
    return RunScript(dwScriptId, pszError, pszFunc, "-->Error Execute 1: %s [%s]\n", [&](KLuaScript& script) {
        // Integers in the name win over nParam: "main(3,4)" ignores it, while plain "main" gets
        // nParam as its one argument.
        if (call.bArguments)
            return CallWith(script, call);
        return script.CallFunction(call.strName.c_str(), 0, "d", nParam);
    });
}

int KPlayer::ExecuteScriptByIdWithString(const char* pszError, std::uint32_t dwScriptId, const char* pszFunc,
                                         const char* pszParam)
{
    const KScriptCall call = ParseCall(pszFunc ? pszFunc : "");
    return RunScript(dwScriptId, pszError, pszFunc, "-->Error Execute 3: %s [%s]\n", [&](KLuaScript& script) {
        // Here too the integers in the name replace the parameter, and pszParam is dropped.
        if (call.bArguments)
            return CallWith(script, call);
        // A text goes out with a trailing 0 as second argument; without a text the function gets
        // no arguments at all.
        if (pszParam && pszParam[0])
            return script.CallFunction(call.strName.c_str(), 0, "sd", pszParam, 0);
        return script.CallFunction(call.strName.c_str(), 0, "");
    });
}

namespace
{
// The by-file forms: nothing without a file or a function name.
bool NamesGiven(const char* pszFile, const char* pszFunc)
{
    // When this fails the by-file forms return 0 before RunScript, so the NPC's current script id
    // is left as it was.
    return pszFile && pszFile[0] && pszFunc && pszFunc[0];
}
}

// The file is not opened here: its name becomes the id the script is looked up by, and serves as
// the label of an error line.
int KPlayer::ExecuteScript(const char* pszFile, const char* pszFunc, int nParam)
{
    return NamesGiven(pszFile, pszFunc) ? ExecuteScriptById(pszFile, g_FileName2Id(pszFile), pszFunc, nParam) : 0;
}

int KPlayer::ExecuteScriptWithString(const char* pszFile, const char* pszFunc, const char* pszParam)
{
    return NamesGiven(pszFile, pszFunc)
               ? ExecuteScriptByIdWithString(pszFile, g_FileName2Id(pszFile), pszFunc, pszParam)
               : 0;
}

// Unlike ExecuteScriptById, the name is used as given: integers in brackets are not parsed out of
// it. The same holds for the forms below that take integers or two strings.
int KPlayer::ExecuteScriptByIdWithResults(std::uint32_t dwScriptId, const char* pszFunc, int nResults, int n1, int n2)
{
    return RunScript(dwScriptId, "ExecuteScriptWithResults", pszFunc, "-->Error Execute 4: %s [%s]\n",
                     [&](KLuaScript& script) { return script.CallFunction(pszFunc, nResults, "dd", n1, n2); });
}

int KPlayer::ExecuteScriptWithResults(const char* pszFile, const char* pszFunc, int nResults, int n1, int n2)
{
    return NamesGiven(pszFile, pszFunc)
               ? ExecuteScriptByIdWithResults(g_FileName2Id(pszFile), pszFunc, nResults, n1, n2)
               : 0;
}

// Differs from the form above only in passing three integers and in its error line.
int KPlayer::ExecuteScriptByIdWithResults3(std::uint32_t dwScriptId, const char* pszFunc, int nResults, int n1,
                                           int n2, int n3)
{
    return RunScript(dwScriptId, "ExecuteScriptWithResults3", pszFunc, "-->Error Execute 5: %s [%s]\n",
                     [&](KLuaScript& script) { return script.CallFunction(pszFunc, nResults, "ddd", n1, n2, n3); });
}

int KPlayer::ExecuteScriptWithResults3(const char* pszFile, const char* pszFunc, int nResults, int n1, int n2,
                                       int n3)
{
    return NamesGiven(pszFile, pszFunc)
               ? ExecuteScriptByIdWithResults3(g_FileName2Id(pszFile), pszFunc, nResults, n1, n2, n3)
               : 0;
}

// Null strings count as empty. Two empty strings call without arguments, but one text is enough to
// send both and a trailing 0: "" and "b" arrive as "", "b", 0.
int KPlayer::ExecuteScriptByIdWithStrings(std::uint32_t dwScriptId, const char* pszFunc, const char* psz1,
                                          const char* psz2)
{
    const char* first = psz1 ? psz1 : "";
    const char* second = psz2 ? psz2 : "";
    return RunScript(dwScriptId, "ExecuteScriptWithStrings", pszFunc, "-->Error Execute 6: %s [%s]\n",
                     [&](KLuaScript& script) {
                         if (!first[0] && !second[0])
                             return script.CallFunction(pszFunc, 0, "");
                         return script.CallFunction(pszFunc, 0, "ssd", first, second, 0);
                     });
}

int KPlayer::ExecuteScriptWithStrings(const char* pszFile, const char* pszFunc, const char* psz1, const char* psz2)
{
    return NamesGiven(pszFile, pszFunc) ? ExecuteScriptByIdWithStrings(g_FileName2Id(pszFile), pszFunc, psz1, psz2)
                                        : 0;
}

// Asks for no results, which sets it apart from the two-integer form with results.
int KPlayer::ExecuteScriptByIdWithIntegers(std::uint32_t dwScriptId, const char* pszFunc, int n1, int n2)
{
    return RunScript(dwScriptId, "ExecuteScriptWithIntegers", pszFunc, "-->Error Execute 7: %s [%s]\n",
                     [&](KLuaScript& script) { return script.CallFunction(pszFunc, 0, "dd", n1, n2); });
}

int KPlayer::ExecuteScriptWithIntegers(const char* pszFile, const char* pszFunc, int n1, int n2)
{
    return NamesGiven(pszFile, pszFunc) ? ExecuteScriptByIdWithIntegers(g_FileName2Id(pszFile), pszFunc, n1, n2)
                                        : 0;
}

// The return value is the reverse of the other calls: 0 when DropRate ran, 1 when the script is
// missing, the call failed or it threw. It sets only PlayerIndex and leaves the NPC's current
// script id untouched.
int KPlayer::ExecuteDropRate(std::uint32_t dwScriptId, int nParam)
{
    KLuaScript* pScript = g_GetScript(dwScriptId);
    if (!pScript || !pScript->GetLuaState())
        return 1;
    int nTop = 0;
    bool bBegun = false;
    try
    {
        lua_pushnumber(pScript->GetLuaState(), m_nPlayerIndex);
        pScript->SetGlobalName("PlayerIndex");
        pScript->SafeCallBegin(&nTop);
        // From here on an exception has to be followed by SafeCallEnd, which needs the nTop just
        // filled in.
        bBegun = true;
        const int nDone = pScript->CallFunction("DropRate", 0, "d", nParam);
        pScript->SafeCallEnd(nTop);
        if (nDone)
            return 0;
        printf("-->[FAIL] ExecuteScript DropRate: %u, nParam: %d, nTopIndex: %d\n", dwScriptId, nParam, nTop);
    }
    catch (...)
    {
        printf("-->Error ExecuteScriptDropRate: %u, nParam: %d\n", dwScriptId, nParam);
        if (bBegun)
            pScript->SafeCallEnd(nTop);
    }
    return 1;
}

// Runs the text in a script object of its own that ends with this call, so globals set by one text
// are gone for the next.
int KPlayer::ExecuteScriptBuffer(const char* pszText)
{
    if (!pszText)
        return 0;
    KLuaScript script;
    script.Init();
    // The functions are registered before any code is loaded, so that both the console script and
    // the text can call them.
    script.RegisterFunctions(g_CoreScriptFunctions, g_GetScriptFunctionCount());
    // The result is not looked at: the text is loaded and run even if this script could not be.
    script.Load(kConsoleScript);
    SetScriptGlobals(script);
    if (!script.LoadBuffer(reinterpret_cast<const unsigned char*>(pszText), strlen(pszText)))
        return 0;
    return script.ExecuteCode();
}

// Talks to an NPC: runs "main" of its script here if it has a script file, otherwise asks the
// server. A slot whose m_nIndex is 0 is unused and ignored.
void KPlayer::DialogNpc(int nNpc)
{
    if (nNpc < 1 || nNpc >= MAX_NPC || Npc[nNpc].m_nIndex == 0)
        return;
    m_nDialogNpc = nNpc;
    // Cleared before the script runs, so that a name left from an earlier talk does not replace
    // this NPC's name in ShowDialog.
    m_szSpeakerName[0] = 0;
    const KNpc& npc = Npc[nNpc];
    if (npc.m_szScriptFile[0])
    {
        // The result is not used: a local script that fails does not lead to a message to the
        // server.
        ExecuteScriptById("DialogNpc", npc.m_dwScriptId, "main", nNpc);
        return;
    }
    // The message is five bytes: the number 103, then the NPC's server id, since the local slot
    // means nothing to the server.
    unsigned char message[5] = {kDialogNpcMessage};
    memcpy(message + 1, &npc.m_dwServerId, 4);
    g_SendNetMessage(message, sizeof(message));
}

// nKind picks the flag that tells where the answer goes. The nKind inside the record is separate
// and picks the stored function in ProcessPlayerSelectFromUI.
void KPlayer::SelectFromUI(const KPlayerSelectAnswer* pAnswer, int nKind)
{
    if (!pAnswer || (nKind != SELECT_FROM_DIALOG && nKind != SELECT_FROM_BOX))
        return;
    const int bRemote = nKind == SELECT_FROM_DIALOG ? s_bDialogRemote : s_bBoxRemote;
    if (!bRemote)
    {
        ProcessPlayerSelectFromUI(pAnswer);
        return;
    }
    // Sent from a copy, because the protocol byte has to be set and the caller's record is const.
    KPlayerSelectAnswer message = *pAnswer;
    message.btProtocol = SELECT_ANSWER_PROTOCOL;
    g_SendNetMessage(&message, sizeof(message));
}

void KPlayer::ProcessPlayerSelectFromUI(const KPlayerSelectAnswer* pAnswer)
{
    if (!pAnswer)
        return;
    const int nAnswer = pAnswer->nAnswer;
    // A closed dialog chose nothing: no answer function runs for it.
    if (nAnswer < 0)
    {
        // With a count of 0 the range check below turns down any later answer to the closed
        // dialog.
        m_nAnswerCount = 0;
        return;
    }
    // The count says how many answers were offered and MAX_ANSWER bounds the table, so both are
    // tested before the table is indexed.
    if (m_nIndex == 0 || nAnswer >= m_nAnswerCount || nAnswer >= MAX_ANSWER)
        return;
    // An empty name or "no" marks an answer that runs nothing.
    auto runs = [](const char* pszName) { return pszName[0] && strcmp(pszName, "no") != 0; };
    if (pAnswer->nKind == SELECT_KIND_DIALOG)
    {
        // The dialog has one callback, which gets the number of the answer.
        if (runs(m_szAnswerFunc[0]))
            ExecuteScriptById("ProcessPlayerSelectFromUI 1", m_dwDialogScriptId, m_szAnswerFunc[0], nAnswer);
    }
    else if (pAnswer->nKind == SELECT_KIND_BOX)
    {
        // Each box answer has its own function. It gets the answer number, unless its name carries
        // integers of its own, as in "f(1,2)".
        if (runs(m_szAnswerFunc[nAnswer]))
            ExecuteScriptById("ProcessPlayerSelectFromUI 2", m_dwBoxScriptId, m_szAnswerFunc[nAnswer], nAnswer);
    }
}

// The entry for actions raised on this side. Those marked remote with 1 are dropped, and the data
// length is checked against the record's full data field.
void KPlayer::OnScriptAction(const KScriptActionData* pAction)
{
    if (!pAction || pAction->btRemote == 1)
        return;
    if (pAction->nDataLength < 0 || pAction->nDataLength > SCRIPT_ACTION_DATA_SIZE)
        return;
    CarryOutScriptAction(*pAction);
}

void KPlayer::OnServerScriptAction(const KScriptActionData* pAction)
{
    if (!pAction)
        return;
    // The record is the message the link cut: its data must lie inside those L + 1 bytes.
    const int nSize = pAction->wLength + 1;
    // The length field counts one byte less than the message. If it is the head size plus 9, the
    // message has 10 bytes behind the head, and nDataLength may be at most 10.
    if (pAction->wLength < 2 || nSize < SCRIPT_ACTION_HEAD_SIZE || pAction->nDataLength < 0 ||
        pAction->nDataLength > nSize - SCRIPT_ACTION_HEAD_SIZE)
        return;
    CarryOutScriptAction(*pAction);
}

// Both entries have checked nDataLength before this point, and the handlers rely on it. An unknown
// call or type does nothing.
void KPlayer::CarryOutScriptAction(const KScriptActionData& action)
{
    const int L = action.nDataLength;
    if (action.btCall == SCRIPT_ACTION_CALL)
    {
        // "file/parameter": OnCall of a loaded script, never a file opened for the message.
        if (L < 1)
            return;
        const std::string text = DataText(action, 0, L);
        // The first slash splits, so the parameter may hold more of them: "\script\a.lua/5/6"
        // gives the parameter "5/6". Without a slash the whole text is the file and the parameter
        // is empty.
        const size_t slash = text.find('/');
        const std::string file = text.substr(0, slash);
        const std::string param = slash == std::string::npos ? std::string() : text.substr(slash + 1);
        if (!file.empty())
            ExecuteScriptByIdWithString(file.c_str(), g_FileName2Id(file.c_str()), "OnCall", param.c_str());
        return;
    }
    if (action.btCall != SCRIPT_ACTION_SHOW)
        return;
    switch (action.btType)
    {
    case SCRIPT_ACTION_DIALOG:
        if (L > 0)
            ShowDialog(action);
        break;
    case SCRIPT_ACTION_MESSAGE_BOX:
    case SCRIPT_ACTION_NOTICE:
        // ShowTextRecords writes to the last of btCount records, so a count of 0 must not reach
        // it.
        if (action.btCount > 0)
            ShowTextRecords(action);
        break;
    case SCRIPT_ACTION_QUEST_NOTE:
        // Six is the least that holds the five-byte tail and one byte of body.
        if (L >= 6 && L <= 2056)
            ShowQuestNote(action);
        break;
    case SCRIPT_ACTION_SYSTEM_MESSAGE:
        if (L > 0)
            ShowSystemMessage(action);
        break;
    case SCRIPT_ACTION_NEWS:
    case SCRIPT_ACTION_NEWS_TIMED:
        if (L > 0)
            ShowNews(action);
        break;
    case SCRIPT_ACTION_MUSIC:
        PlayScriptMusic(action);
        break;
    case SCRIPT_ACTION_TONG_CREATE:
        g_NotifyCoreDataChanged(CORENOTIFY_TONG_CREATE, 0, 0);
        break;
    default:
        break;
    }
}

// The question before the first "|", the answers after it (after the id in the string-id form).
void KPlayer::ShowDialog(const KScriptActionData& action)
{
    const int L = action.nDataLength;
    std::string question;
    std::string rest;
    if (action.btTextId)
    {
        if (!ActionText(action, L, question))
            return;
        // The answers start right behind the four bytes of the id.
        rest = DataText(action, 4, L);
    }
    else
    {
        const std::string text = DataText(action, 0, L);
        const size_t bar = text.find('|');
        question = text.substr(0, bar);
        // The bar stays in front of the answers, so both forms reach the test below alike.
        // "Hi|Yes|No" gives the question "Hi" and the rest "|Yes|No".
        rest = bar == std::string::npos ? std::string() : text.substr(bar);
    }
    std::vector<std::string> answers;
    if (!rest.empty() && rest[0] == '|')
    {
        answers = SplitAtBars(rest.substr(1));
        // btCount is an upper limit: surplus answers are dropped, while missing ones are not
        // filled in.
        if (answers.size() > action.btCount)
            answers.resize(action.btCount);
    }
    const size_t room = std::max<size_t>(action.btCount, 1);
    // The record has a head and a run of answers behind it, so its size depends on the count. The
    // vector starts zeroed, which leaves the speaker empty when no name is copied.
    std::vector<unsigned char> memory(UI_NPC_DIALOG_HEAD_SIZE + room * sizeof(KUiNpcDialogAnswer));
    KUiNpcDialogData* dialog = reinterpret_cast<KUiNpcDialogData*>(memory.data());
    dialog->nParam = action.nParam;
    // The NPC's name goes in first, and a speaker name that has been set then overwrites it. The
    // length is bounded by the field in case the name fills it without a terminator.
    if (m_nDialogNpc > 0 && m_nDialogNpc < MAX_NPC)
        CopyText(dialog->szSpeaker, sizeof(dialog->szSpeaker),
                 std::string(Npc[m_nDialogNpc].m_szName, strnlen(Npc[m_nDialogNpc].m_szName, sizeof(Npc[0].m_szName))));
    if (m_szSpeakerName[0])
        CopyText(dialog->szSpeaker, sizeof(dialog->szSpeaker), m_szSpeakerName);
    // Only the question is encoded; speaker and answers are copied as plain text.
    dialog->nQuestionLength = CopyEncoded(dialog->szQuestion, sizeof(dialog->szQuestion), question);
    dialog->nAnswerCount = static_cast<int>(answers.size());
    KUiNpcDialogAnswer* answer = dialog->Answers;
    for (size_t i = 0; i < answers.size(); ++i, ++answer)
    {
        CopyText(answer->szText, sizeof(answer->szText), answers[i]);
        answer->nValue = -1;
    }
    // Set before the notification, so that an answer given while it is handled already takes the
    // right way.
    s_bDialogRemote = action.btRemote;
    Notify(CORENOTIFY_NPC_DIALOG, dialog, 0);
}

// Message boxes (type 2) and notices (type 9): one record per "|"-separated text.
void KPlayer::ShowTextRecords(const KScriptActionData& action)
{
    const int count = action.btCount;
    const std::vector<std::string> pieces = SplitAtBars(DataText(action, 0, action.nDataLength));
    std::vector<KUiTextRecord> records(count);
    for (int i = 0; i < count; ++i)
    {
        // The count decides how many records go out: missing texts become empty records and
        // surplus ones are ignored.
        const std::string piece = i < static_cast<int>(pieces.size()) ? pieces[i] : std::string();
        // In the string-id form each piece is a number written in digits, such as "120", not the
        // four raw bytes that ActionText reads.
        const std::string text = action.btTextId ? StringResource(atoi(piece.c_str())) : piece;
        records[i].nLength = static_cast<short>(CopyEncoded(records[i].szText, sizeof(records[i].szText), text));
    }
    // Only the last record is marked, whatever the count.
    if (action.nParam == 1)
        records[count - 1].nParam = 1;
    s_bBoxRemote = action.btRemote;
    if (action.btType == SCRIPT_ACTION_NOTICE)
        Notify(CORENOTIFY_NOTICE, records.data(), 0);
    else if (action.nVariant)
    {
        // The count fills the low 16 bits and nParam2 the high 16: nParam2 3 with 2 records gives
        // 0x30002. The mask keeps a negative nParam2 to its own half.
        const std::uint32_t packed = (static_cast<std::uint32_t>(action.nParam2) & 0xFFFF) << 16 | count;
        Notify(CORENOTIFY_MESSAGE_RECORDS, records.data(), static_cast<std::int32_t>(packed));
    }
    else
        Notify(CORENOTIFY_MESSAGE_QUEUE, records.data(), count);
}

// "name|text", a byte, then the 32-bit value in the last four bytes.
void KPlayer::ShowQuestNote(const KScriptActionData& action)
{
    const int L = action.nDataLength;
    // Leaves out the single byte and the value behind it. With L = 12 the body is bytes 0..6, byte
    // 7 is skipped and the value is bytes 8..11.
    const int textEnd = L - 5;
    // Taken at full length, not cut at a zero byte as DataText does, because a binary string id
    // behind the bar may contain zeros.
    const std::string body(action.szData, static_cast<size_t>(textEnd));
    const size_t bar = body.find('|');
    if (bar == std::string::npos)
        return;
    const std::string name = body.substr(0, bar);
    // The name is the note's key: 1 to 31 characters without a zero byte, or the note is dropped
    // rather than shortened.
    if (name.empty() || name.size() > 31 || name.find('\0') != std::string::npos)
        return;
    const int textAt = static_cast<int>(bar) + 1;
    std::string text;
    if (action.btTextId)
    {
        // The id must end before the tail. With L = 12 and the name "ab" the id starts at 3, and 7
        // - 3 = 4 bytes just suffice.
        if (textEnd - textAt < 4)
            return;
        text = StringResource(DataInt(action, textAt));
    }
    else
        text = DataText(action, textAt, textEnd);
    KUiTaskNoteData note = {};
    note.nKeyLength = CopyText(note.szKey, sizeof(note.szKey), name);
    note.nKind = action.nParam;
    note.nDataLength = CopyText(note.szData, sizeof(note.szData), text);
    note.nExtra = DataInt(action, L - 4);
    // nVariant chooses between the two notifications; the record is filled the same way for both.
    Notify(action.nVariant ? CORENOTIFY_TASK_NOTE : CORENOTIFY_QUEST_TARGET, &note, 0);
}

void KPlayer::ShowSystemMessage(const KScriptActionData& action)
{
    std::string text;
    if (!ActionText(action, action.nDataLength, text))
        return;
    KUiSystemMessage message = {};
    CopyText(message.szText, sizeof(message.szText), text);
    // Only the low byte of each parameter is kept.
    message.btCategory = static_cast<unsigned char>(action.nParam);
    message.btKind = static_cast<unsigned char>(action.nParam2);
    Notify(CORENOTIFY_SYSTEM_MESSAGE, &message, 0);
}

// Kinds 0 and 1 end with a 4-byte count or duration, kind 2 with a 16-byte time.
void KPlayer::ShowNews(const KScriptActionData& action)
{
    // For news the count byte carries the kind, not a number of texts.
    const int kind = action.btCount;
    if (kind > 2)
        return;
    const int L = action.nDataLength;
    const int tail = kind == 2 ? 16 : 4;
    const int tailAt = L - tail;
    std::string text;
    // tailAt is negative when the data is shorter than its tail, so this also guards the reads
    // below. Kind 2 needs at least 16 bytes, or 20 with a string id.
    if (tailAt < (action.btTextId ? 4 : 0) || !ActionText(action, tailAt, text))
        return;
    KUiNewsRecord news = {};
    news.nKind = kind;
    news.nLength = CopyEncoded(news.szText, sizeof(news.szText), text);
    SYSTEMTIME when = {};
    if (kind == 2)
        memcpy(&when, action.szData + tailAt, sizeof(when));
    else
        memcpy(&when.wSecond, action.szData + tailAt, sizeof(when.wSecond));
    // Both the record and the time are passed by address and live only until the notification
    // returns.
    Notify(action.btType == SCRIPT_ACTION_NEWS ? CORENOTIFY_NEWS : CORENOTIFY_NEWS_TIMED, &news,
           reinterpret_cast<intptr_t>(&when));
}

// The server names the file: it must lie inside the game folder.
void KPlayer::PlayScriptMusic(const KScriptActionData& action)
{
    // The name ends at the first zero byte, at the end of the data or at the limit, whichever
    // comes first.
    const int L = action.nDataLength;
    const std::string file = DataText(action, 0, std::min(L, static_cast<int>(kMusicNameLimit)));
    // Tested before the name reaches the music player; a refused name leaves the current music as
    // it is.
    if (!g_IsGameFolderPath(file.c_str()))
    {
        printf("[ERROR!] script music outside the game folder refused: %s\n", file.c_str());
        return;
    }
    g_SubWorldSet.m_Music.ScriptPlay(file.c_str());
}

// An open trade always counts. The player's own stall counts as trading too, unless the caller
// asks to ignore it.
bool KPlayer::CheckTrading(bool bIgnoreStall) const
{
    if (m_cTradeState.m_nState == TRADE_STATE_TRADING)
        return true;
    return !bIgnoreStall && m_nIndex > 0 && m_nIndex < MAX_NPC && Npc[m_nIndex].m_bStall;
}

// Writes the result into the player's NPC, so it has to run again after the weapon, strength or
// dexterity changes.
void KPlayer::UpdateWeaponDamage()
{
    if (m_nIndex <= 0 || m_nIndex >= MAX_NPC)
        return;
    int nMin = 0;
    int nMax = 0;
    m_ItemList.GetWeaponDamage(&nMin, &nMax);
    const int nWeapon = m_ItemList.GetWeaponType();
    // Weapon type 0 adds a quarter of strength, type 1 a third of dexterity, other types nothing,
    // all rounded down. Type 0 with strength 50 adds 12, so 10..20 becomes 22..32.
    const int nBonus = nWeapon == 0 ? m_nCurStrength / 4 : nWeapon == 1 ? m_nCurDexterity / 3 : 0;
    Npc[m_nIndex].SetWeaponDamage(nMin + nBonus, nMax + nBonus);
}

void KPlayer::RefreshEquipDamage()
{
    UpdateWeaponDamage();
}

namespace
{
// 116: a script action of the server. The record is read from a copy, so that a short message
// leaves the rest of the record zero rather than read past its end.
void s2cScriptAction(const unsigned char* pMsg)
{
    static KScriptActionData s_Action;
    const unsigned uSize = g_CoreProtocol.CurrentSize();
    // The record is static, so without this a short message would leave bytes of the previous one
    // behind its own.
    std::memset(&s_Action, 0, sizeof(s_Action));
    // A message longer than the record is cut to the record's size.
    std::memcpy(&s_Action, pMsg, uSize < sizeof(s_Action) ? uSize : sizeof(s_Action));
    Player[CLIENT_PLAYER_INDEX].OnServerScriptAction(&s_Action);
}
}

// Registered with a variable size, which is why the handler asks for the current one.
TQ_PROTOCOL_HANDLER(116, PROTOCOL_VARIABLE, s2cScriptAction);
