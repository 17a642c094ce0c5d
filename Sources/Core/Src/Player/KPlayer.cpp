/*
 * Runs scripts on a player's behalf, shows what script actions ask for, and keeps the player's
 * attributes in step with the server. Script calls that name a script by file or id meet in
 * RunScript, apart from the drop-rate call. Actions from local scripts and from the server are
 * checked separately and then share CarryOutScriptAction, which fills a record and notifies the
 * interface. Attribute messages change base values, and RecalcAllAttributes then rebuilds the
 * current ones from those bases, so a lasting change belongs in a base. SyncFromServer binds the
 * player to an NPC slot through m_nIndex, and much of the rest does nothing until that is done.
 */
#include "KPlayer.h"

#include <windows.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "Start/CoreDisplayOptions.h"
#include "CoreMath.h"
#include "Start/CoreGlobals.h"
#include "CoreOperations.h"
#include "Start/CoreSeries.h"
#include "Start/CoreSettings.h"
#include "CoreNotify.h"
#include "CoreNotifyRecords.h"
#include "EncodedText.h"
#include "FileNameId.h"
#include "Item/KBuySell.h"
#include "KLuaScript.h"
#include "KIniFile.h"
#include "Npc/KNpc.h"
#include "Npc/KNpcSet.h"
#include "Object/KObjSet.h"
#include "KPlayerSet.h"
#include "KTeam.h"
#include "KUiObject.h"
#include "World/KSubWorld.h"
#include "World/KSubWorldSet.h"
#include "KUiSystemMessage.h"
#include "Item/KItem.h"
#include "Item/MagicAttribName.h"
#include "Protocol/KCoreProtocol.h"
#include "Protocol/KProtocolReader.h"
#include "Script/GameFolderPath.h"
#include "Script/ScriptEngine.h"
#include "Script/ScriptFunctions.h"
#include "Script/ScriptRecords.h"
#include "Skill/KSkill.h"
#include "Skill/KSkillManager.h"
#include "Start/StringResource.h"
#include "Tcvn3Text.h"

// The message handlers below work on the element at CLIENT_PLAYER_INDEX. The constructor leaves an
// element without a body: m_nIndex is 0 until SyncFromServer finds the NPC.
KPlayer Player[MAX_PLAYER];

namespace
{
const int kDialogNpcMessage = 103;
const int kCallArguments = 5;
// Limits how many characters of one argument ParseCall keeps. The rest of a longer argument is
// skipped, so the next one is still read from its own start.
const size_t kCallPieceLimit = 128;
const size_t kMusicNameLimit = 259;
const int kPortraitLimit = 399;   // the widest and highest portrait the dialog shows
const char kConsoleScript[] = "\\script\\gmscript.lua";

// How far a value the server sent lies above the one kept: both may be anything, the difference
// is counted in 64 bits and shown at most as INT_MAX.
int Rise(int nNew, int nOld)
{
    return g_ClampInt(static_cast<long long>(nNew) - nOld);
}

// Where the answers of the last dialog and of the last boxes go: 0 to a local script.
int s_bDialogRemote = 0;
// ShowDialog and ShowTextRecords store the origin of what they showed, and SelectFromUI reads it
// when the answer comes. The pair is shared by all players and remembers only the latest dialog
// and the latest box.
int s_bBoxRemote = 0;

// A function name that may carry integers: "main(3,4)" calls main with 3, 4, 0, 0, 0. The name
// given stays as it is, so that a stored answer calls with the same integers every time.
struct KScriptCall
{
    std::string strName;
    // Set as soon as the name holds an opening parenthesis, so "main()" counts as carrying
    // arguments and calls main with five zeros instead of the caller's own parameter.
    bool bArguments = false;
    int nArgument[kCallArguments] = {};
};

// For "main(3,4)" the name becomes "main", the first pass reads 3 and steps over the comma, and
// the second reads 4 and stops at the parenthesis; the other three stay 0. A missing closing
// parenthesis ends the list at the end of the string, text that is no number counts as 0, and
// arguments after the fifth are ignored.
KScriptCall ParseCall(const char* pszFunc)
{
    KScriptCall call;
    call.strName = pszFunc;
    const char* open = strchr(pszFunc, '(');
    if (!open)
        return call;
    call.bArguments = true;
    call.strName.assign(pszFunc, open);
    const char* p = open + 1;
    for (int i = 0; i < kCallArguments; ++i)
    {
        std::string piece;
        while (*p && *p != ',' && *p != ')' && piece.size() < kCallPieceLimit)
            piece += *p++;
        call.nArgument[i] = atoi(piece.c_str());
        // Moves past what the piece limit left unread. Without it the tail of an overlong argument
        // would not end at a comma, and the arguments after it would be lost.
        while (*p && *p != ',' && *p != ')')
            ++p;
        if (*p != ',')
            break;
        ++p;
    }
    return call;
}

// Pushes all five integers whatever the name carried, so a script function sees 0, not nil, for
// those that were not written.
int CallWith(KLuaScript& script, const KScriptCall& call, int nResults = 0)
{
    const int* a = call.nArgument;
    return script.CallFunction(call.strName.c_str(), nResults, "ddddd", a[0], a[1], a[2], a[3], a[4]);
}

// Slot 0 is accepted here, unlike in ValidNpc further down. A player without a body has m_nIndex 0
// and therefore uses the script id and sub-world of Npc[0].
bool IsPlayerNpc(int nNpc)
{
    return nNpc >= 0 && nNpc < MAX_NPC;
}

// The data's bytes [from, to), up to the first zero byte.
std::string DataText(const KScriptActionData& action, int nFrom, int nTo)
{
    // An empty or reversed range must end here, because the difference is cast to an unsigned size
    // below. Both ends have to lie inside the data; the callers check that against nDataLength.
    if (nTo <= nFrom)
        return std::string();
    const char* begin = action.szData + nFrom;
    return std::string(begin, strnlen(begin, static_cast<size_t>(nTo - nFrom)));
}

std::int32_t DataInt(const KScriptActionData& action, int nAt)
{
    // The offset may be unaligned, as in a quest note where it follows a name of free length, so
    // the bytes are copied instead of read through a pointer. The caller makes sure that four
    // bytes are there.
    std::int32_t value;
    memcpy(&value, action.szData + nAt, sizeof(value));
    return value;
}

std::string StringResource(int nId)
{
    std::vector<char> buffer(STRING_RESOURCE_SIZE);
    // The result becomes a std::string before the buffer is freed, so the caller never holds a
    // pointer into it.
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
    // The id takes four bytes, and this is the one case that fails. An empty literal text is still
    // a success.
    if (nTo < 4)
        return false;
    text = StringResource(DataInt(action, 0));
    return true;
}

// Copies text into a field of size bytes, cut to fit with its terminator; the length copied.
int CopyText(char* pszField, size_t size, const std::string& text)
{
    // The size must be at least 1, since size - 1 would wrap around for 0. With a field of 32
    // bytes, a text of 40 characters is cut to 31 and the terminator goes to index 31.
    const size_t length = std::min(text.size(), size - 1);
    memcpy(pszField, text.data(), length);
    pszField[length] = 0;
    return static_cast<int>(length);
}

int CopyEncoded(char* pszField, size_t size, const std::string& text)
{
    // The text is cut first and then encoded in place, so the length returned counts encoded bytes
    // and the terminator has to be set again at that length.
    const int length = CopyText(pszField, size, text);
    const int encoded = TEncodeText(reinterpret_cast<unsigned char*>(pszField), length, nullptr);
    pszField[encoded] = 0;
    return encoded;
}

// Gives at least one piece, and keeps empty ones so that positions stay meaningful: "a||b" gives
// "a", "" and "b", and an empty text gives one empty piece.
std::vector<std::string> SplitAtBars(const std::string& text)
{
    std::vector<std::string> pieces;
    size_t from = 0;
    for (size_t bar; (bar = text.find('|', from)) != std::string::npos; from = bar + 1)
        pieces.push_back(text.substr(from, bar - from));
    pieces.push_back(text.substr(from));
    return pieces;
}

// Callers pass the address of records that live in their own stack frame or local vector. The
// receiver has to be done with the data, or have copied it, when this call returns.
void Notify(unsigned uId, const void* p1, intptr_t p2)
{
    g_NotifyCoreDataChanged(uId, reinterpret_cast<intptr_t>(p1), p2);
}
}

// The initialiser list matters for the members Release does not touch: the run status, the player
// index, the stored answers and the two script ids. Release alone does not bring an object back to
// this state.
KPlayer::KPlayer()
    : m_nIndex(0), m_RunStatus(0), m_nSelectedNpc(0), m_nDisplayOption{}, m_nPlayerIndex(0), m_dwID(0),
      m_nDialogNpc(0), m_szSpeakerName{}, m_szAnswerFunc{}, m_nAnswerCount(0), m_bDialogWaiting(0), m_dwDialogScriptId(0),
      m_dwBoxScriptId(0)
{
    g_ResetShopState(&m_BuyInfo);
    Release();
}

// The script learns from these globals which player it runs for, so RunScript sets them anew
// before each call. Without a valid NPC slot the sub-world given is 0.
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
    std::uint32_t unused = 0;
    std::uint32_t& current = IsPlayerNpc(m_nIndex) ? Npc[m_nIndex].m_dwScriptId : unused;
    KLuaScript* pScript = g_GetScript(dwScriptId);
    if (!pScript || !pszFunc)
    {
        current = 0;
        return 0;
    }
    // Set before the call so that it holds during the run. It stays set after a successful call,
    // while a missing script, a missing function name, a failed call and an exception all leave it
    // 0.
    current = dwScriptId;
    int nTop = 0;
    bool bBegun = false;
    try
    {
        SetScriptGlobals(*pScript);
        pScript->SafeCallBegin(&nTop);
        // nTop means something only once SafeCallBegin has returned. An exception from before that
        // point, for instance while the globals are set, must not lead to SafeCallEnd with an
        // unset position.
        bBegun = true;
        const int nDone = call(*pScript);
        pScript->SafeCallEnd(nTop);
        if (nDone)
            return 1;
    }
    catch (...)
    {
        // The line passed in is used as the format itself, so it must hold exactly two string
        // conversions: the label first, then the function name.
        printf(pszExceptionLine, pszError ? pszError : "", pszFunc);
        if (bBegun)
            pScript->SafeCallEnd(nTop);
    }
    current = 0;
    return 0;
}

int KPlayer::ExecuteScriptById(const char* pszError, std::uint32_t dwScriptId, const char* pszFunc, int nParam)
{
    // Integers in the name take the place of nParam: "main(3,4)" with nParam 7 calls main with 3,
    // 4, 0, 0, 0, while plain "main" calls it with 7. A null name is parsed as empty only to get
    // this far; RunScript still receives the null and refuses it.
    const KScriptCall call = ParseCall(pszFunc ? pszFunc : "");
    return RunScript(dwScriptId, pszError, pszFunc, "-->Error Execute 1: %s [%s]\n", [&](KLuaScript& script) {
        if (call.bArguments)
            return CallWith(script, call);
        return script.CallFunction(call.strName.c_str(), 0, "d", nParam);
    });
}

int KPlayer::ExecuteScriptByIdWithString(const char* pszError, std::uint32_t dwScriptId, const char* pszFunc,
                                         const char* pszParam)
{
    // Three shapes of call come out of this: the five integers if the name carries them, else the
    // string followed by a 0, else no arguments at all when the string is null or empty.
    const KScriptCall call = ParseCall(pszFunc ? pszFunc : "");
    return RunScript(dwScriptId, pszError, pszFunc, "-->Error Execute 3: %s [%s]\n", [&](KLuaScript& script) {
        if (call.bArguments)
            return CallWith(script, call);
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
    return pszFile && pszFile[0] && pszFunc && pszFunc[0];
}
}

int KPlayer::ExecuteScript(const char* pszFile, const char* pszFunc, int nParam)
{
    // The id is computed from the file name, so it finds a script only if g_GetScript knows one
    // under that id. The file name itself serves as the label of the error line.
    return NamesGiven(pszFile, pszFunc) ? ExecuteScriptById(pszFile, g_FileName2Id(pszFile), pszFunc, nParam) : 0;
}

int KPlayer::ExecuteScriptWithString(const char* pszFile, const char* pszFunc, const char* pszParam)
{
    return NamesGiven(pszFile, pszFunc)
               ? ExecuteScriptByIdWithString(pszFile, g_FileName2Id(pszFile), pszFunc, pszParam)
               : 0;
}

int KPlayer::ExecuteScriptByIdWithResults(std::uint32_t dwScriptId, const char* pszFunc, int nResults, int n1, int n2)
{
    // The name goes to the script as it stands. ParseCall is not used in this form or in those
    // below that take results, two strings or two integers, so parentheses would count as part of
    // the function's name.
    return RunScript(dwScriptId, "ExecuteScriptWithResults", pszFunc, "-->Error Execute 4: %s [%s]\n",
                     [&](KLuaScript& script) { return script.CallFunction(pszFunc, nResults, "dd", n1, n2); });
}

int KPlayer::ExecuteScriptWithResults(const char* pszFile, const char* pszFunc, int nResults, int n1, int n2)
{
    return NamesGiven(pszFile, pszFunc)
               ? ExecuteScriptByIdWithResults(g_FileName2Id(pszFile), pszFunc, nResults, n1, n2)
               : 0;
}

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

int KPlayer::ExecuteScriptByIdWithStrings(std::uint32_t dwScriptId, const char* pszFunc, const char* psz1,
                                          const char* psz2)
{
    const char* first = psz1 ? psz1 : "";
    const char* second = psz2 ? psz2 : "";
    return RunScript(dwScriptId, "ExecuteScriptWithStrings", pszFunc, "-->Error Execute 6: %s [%s]\n",
                     [&](KLuaScript& script) {
                         // With both strings empty the function gets no arguments. If one of them
                         // has text, both are passed, the empty one as "", so their positions do
                         // not shift.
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

// The result runs the other way from the rest of the Execute methods: 0 when DropRate ran, 1 when
// the script is missing or the call failed. It sets PlayerIndex alone and leaves the NPC's current
// script id untouched, which is why it does not go through RunScript.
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

int KPlayer::ExecuteScriptBuffer(const char* pszText)
{
    if (!pszText)
        return 0;
    // Each call gets a script object of its own, with the core functions registered and the
    // console script loaded first, so the text can use functions defined there. What the text
    // defines ends with this object.
    KLuaScript script;
    script.Init();
    script.RegisterFunctions(g_CoreScriptFunctions, g_GetScriptFunctionCount());
    script.Load(kConsoleScript);
    SetScriptGlobals(script);
    if (!script.LoadBuffer(reinterpret_cast<const unsigned char*>(pszText), strlen(pszText)))
        return 0;
    return script.ExecuteCode();
}

void KPlayer::DialogNpc(int nNpc)
{
    if (nNpc < 1 || nNpc >= MAX_NPC || Npc[nNpc].m_nIndex == 0)
        return;
    m_nDialogNpc = nNpc;
    // With this name empty, ShowDialog shows the NPC's own name, unless the field is filled again
    // before the dialog opens.
    m_szSpeakerName[0] = 0;
    const KNpc& npc = Npc[nNpc];
    // An NPC with a script file is answered on this side. For one without, the server is asked,
    // and its dialog comes back as a script action through message 116.
    if (npc.m_szScriptFile[0])
    {
        ExecuteScriptById("DialogNpc", npc.m_dwScriptId, "main", nNpc);
        return;
    }
    // Five bytes: the message number, then the NPC's server id. The local slot number would mean
    // nothing to the server.
    unsigned char message[5] = {kDialogNpcMessage};
    memcpy(message + 1, &npc.m_dwServerId, 4);
    g_SendNetMessage(message, sizeof(message));
}

void KPlayer::SelectFromUI(const KPlayerSelectAnswer* pAnswer, int nKind)
{
    if (!pAnswer || (nKind != SELECT_FROM_DIALOG && nKind != SELECT_FROM_BOX))
        return;
    // The flag belongs to whatever was shown last of that sort, not to the answer. It must
    // therefore be read before another dialog or box of the same sort opens.
    const int bRemote = nKind == SELECT_FROM_DIALOG ? s_bDialogRemote : s_bBoxRemote;
    if (!bRemote)
    {
        ProcessPlayerSelectFromUI(pAnswer);
        return;
    }
    // The answer is copied because the protocol byte has to be filled in and the interface's
    // record is const.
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
        m_nAnswerCount = 0;
        return;
    }
    // The count of stored answers is the real limit and MAX_ANSWER only guards the array. After
    // SyncFromServer or a closed dialog the count is 0, so a late answer is dropped here.
    if (m_nIndex == 0 || nAnswer >= m_nAnswerCount || nAnswer >= MAX_ANSWER)
        return;
    // An empty name and the name "no" both mean that the answer has nothing to run.
    auto runs = [](const char* pszName) { return pszName[0] && strcmp(pszName, "no") != 0; };
    if (pAnswer->nKind == SELECT_KIND_DIALOG)
    {
        // The dialog has one callback, which gets the number of the answer.
        if (runs(m_szAnswerFunc[0]))
            ExecuteScriptById("ProcessPlayerSelectFromUI 1", m_dwDialogScriptId, m_szAnswerFunc[0], nAnswer);
    }
    else if (pAnswer->nKind == SELECT_KIND_BOX)
    {
        // A box has one function for each answer, unlike a dialog. A stored name such as "buy(7)"
        // runs with 7 and four zeros, and the answer number passed here is then ignored.
        if (runs(m_szAnswerFunc[nAnswer]))
            ExecuteScriptById("ProcessPlayerSelectFromUI 2", m_dwBoxScriptId, m_szAnswerFunc[nAnswer], nAnswer);
    }
}

void KPlayer::OnScriptAction(const KScriptActionData* pAction)
{
    // An action marked as remote belongs to OnServerScriptAction, which checks the data against
    // the length of the message. A local record is complete, so its data need only fit the array.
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
    // The record is the message the link cut, as far as the record holds it: its data must lie
    // inside those L + 1 bytes and inside the record, or every reader would run past it.
    const int nSize = std::min(pAction->wLength + 1, static_cast<int>(sizeof(KScriptActionData)));
    // The data length is tested against what is left after the head. With wLength 99 the message
    // has 100 bytes, and if the record can hold them, the data may take 100 less the head size. A
    // record cut short by its own size is held to that smaller figure.
    if (pAction->wLength < 2 || nSize < SCRIPT_ACTION_HEAD_SIZE || pAction->nDataLength < 0 ||
        pAction->nDataLength > nSize - SCRIPT_ACTION_HEAD_SIZE)
        return;
    CarryOutScriptAction(*pAction);
}

void KPlayer::CarryOutScriptAction(const KScriptActionData& action)
{
    const int L = action.nDataLength;
    if (action.btCall == SCRIPT_ACTION_CALL)
    {
        // "file/parameter": OnCall of a loaded script, never a file opened for the message.
        if (L < 1)
            return;
        const std::string text = DataText(action, 0, L);
        // Only the first slash divides, so the parameter may hold further slashes. Without a slash
        // the whole text is the file and the parameter is empty, which calls OnCall with no
        // arguments.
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
        // ShowTextRecords writes to the last record at count - 1, so a count of 0 must not reach
        // it.
        if (action.btCount > 0)
            ShowTextRecords(action);
        break;
    case SCRIPT_ACTION_QUEST_NOTE:
        // Six bytes is the least that leaves ShowQuestNote one byte of body in front of its
        // five-byte tail.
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
        rest = DataText(action, 4, L);
    }
    else
    {
        // The rest keeps its leading bar, as it does after the id in the other form, so one test
        // below serves both. "Hi|Yes|No" gives the question "Hi" and the rest "|Yes|No", hence the
        // answers "Yes" and "No".
        const std::string text = DataText(action, 0, L);
        const size_t bar = text.find('|');
        question = text.substr(0, bar);
        rest = bar == std::string::npos ? std::string() : text.substr(bar);
    }
    std::vector<std::string> answers;
    if (!rest.empty() && rest[0] == '|')
    {
        answers = SplitAtBars(rest.substr(1));
        // The count only cuts: with a count of 1 just "Yes" remains. If there are fewer texts than
        // the count says, the dialog shows as many as there are.
        if (answers.size() > action.btCount)
            answers.resize(action.btCount);
    }
    // The record ends in an open row of answers, so the memory is its head plus one entry for each
    // answer the count allows, and at least one. The vector starts out zeroed, which also leaves
    // the speaker empty if neither source below fills it.
    const size_t room = std::max<size_t>(action.btCount, 1);
    std::vector<unsigned char> memory(UI_NPC_DIALOG_HEAD_SIZE + room * sizeof(KUiNpcDialogAnswer));
    KUiNpcDialogData* dialog = reinterpret_cast<KUiNpcDialogData*>(memory.data());
    dialog->nParam = action.nParam;
    if (m_nDialogNpc > 0 && m_nDialogNpc < MAX_NPC)
        CopyText(dialog->szSpeaker, sizeof(dialog->szSpeaker),
                 std::string(Npc[m_nDialogNpc].m_szName, strnlen(Npc[m_nDialogNpc].m_szName, sizeof(Npc[0].m_szName))));
    // A name set explicitly is copied last and so wins over the NPC's own.
    if (m_szSpeakerName[0])
        CopyText(dialog->szSpeaker, sizeof(dialog->szSpeaker), m_szSpeakerName);
    dialog->nQuestionLength = CopyEncoded(dialog->szQuestion, sizeof(dialog->szQuestion), question);
    dialog->nAnswerCount = static_cast<int>(answers.size());
    KUiNpcDialogAnswer* answer = dialog->Answers;
    for (size_t i = 0; i < answers.size(); ++i, ++answer)
    {
        CopyText(answer->szText, sizeof(answer->szText), answers[i]);
        answer->nValue = -1;
    }
    s_bDialogRemote = action.btRemote;
    m_bDialogWaiting = 1;
    // The dialog NPC's portrait when the action asks for it and it fits the dialog.
    KUiNpcPicture picture{};
    KImageInfo info{};
    // The order of the tests counts: the picture's file name is there only after GetDialogNpcSpr
    // succeeded, and the width and height only after GetImageInfo did. If any test fails the
    // dialog opens without a portrait.
    const bool bPortrait = action.nVariant && m_nDialogNpc > 0 && KNpc::GetDialogNpcSpr(m_nDialogNpc, &picture) &&
                           g_pRepresent && g_pRepresent->GetImageInfo(picture.szSprite, &info, IMAGE_TYPE_SPRITE) &&
                           info.width <= kPortraitLimit && info.height <= kPortraitLimit;
    Notify(CORENOTIFY_NPC_DIALOG, dialog, bPortrait ? reinterpret_cast<intptr_t>(&picture) : 0);
}

// Message boxes (type 2) and notices (type 9): one record per "|"-separated text.
void KPlayer::ShowTextRecords(const KScriptActionData& action)
{
    const int count = action.btCount;
    const std::vector<std::string> pieces = SplitAtBars(DataText(action, 0, action.nDataLength));
    std::vector<KUiTextRecord> records(count);
    for (int i = 0; i < count; ++i)
    {
        // There are as many records as the count says, whatever the text holds: a count of 3 with
        // "a|b" gives "a", "b" and an empty record, and surplus pieces are dropped.
        const std::string piece = i < static_cast<int>(pieces.size()) ? pieces[i] : std::string();
        // The string id is written here as decimal digits in each piece, not as the four raw bytes
        // that ActionText reads.
        const std::string text = action.btTextId ? StringResource(atoi(piece.c_str())) : piece;
        records[i].nLength = static_cast<short>(CopyEncoded(records[i].szText, sizeof(records[i].szText), text));
    }
    // Only the last record of the row carries the mark.
    if (action.nParam == 1)
        records[count - 1].nParam = 1;
    s_bBoxRemote = action.btRemote;
    if (action.btType == SCRIPT_ACTION_NOTICE)
        Notify(CORENOTIFY_NOTICE, records.data(), 0);
    else if (action.nVariant)
    {
        // Two numbers share one argument, the count in the low 16 bits and the low half of nParam2
        // above it: nParam2 5 with 3 records gives 0x00050003.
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
    // Five bytes at the end are not text. With L = 20 the body is bytes 0 to 14, byte 15 is
    // skipped, and the value is read from bytes 16 to 19.
    const int textEnd = L - 5;
    const std::string body(action.szData, static_cast<size_t>(textEnd));
    const size_t bar = body.find('|');
    if (bar == std::string::npos)
        return;
    const std::string name = body.substr(0, bar);
    // The body was built with its full length, so it may hold zero bytes. A name with one inside
    // is refused, because as a C string it would end early and stand for another key.
    if (name.empty() || name.size() > 31 || name.find('\0') != std::string::npos)
        return;
    const int textAt = static_cast<int>(bar) + 1;
    std::string text;
    if (action.btTextId)
    {
        // The id must lie wholly in front of the five closing bytes, or part of them would be read
        // as the id.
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
    Notify(action.nVariant ? CORENOTIFY_TASK_NOTE : CORENOTIFY_QUEST_TARGET, &note, 0);
}

void KPlayer::ShowSystemMessage(const KScriptActionData& action)
{
    std::string text;
    if (!ActionText(action, action.nDataLength, text))
        return;
    KUiSystemMessage message = {};
    CopyText(message.szText, sizeof(message.szText), text);
    message.btCategory = static_cast<unsigned char>(action.nParam);
    message.btKind = static_cast<unsigned char>(action.nParam2);
    Notify(CORENOTIFY_SYSTEM_MESSAGE, &message, 0);
}

// Kinds 0 and 1 end with a 4-byte count or duration, kind 2 with a 16-byte time.
void KPlayer::ShowNews(const KScriptActionData& action)
{
    // For news the count field holds the kind, not a number of texts.
    const int kind = action.btCount;
    if (kind > 2)
        return;
    const int L = action.nDataLength;
    const int tail = kind == 2 ? 16 : 4;
    const int tailAt = L - tail;
    std::string text;
    // The tail is taken off first, and what stands before it must be at least an id, or may be
    // empty for a literal text. For kind 2 with L = 40 the text is bytes 0 to 23 and the time
    // starts at 24.
    if (tailAt < (action.btTextId ? 4 : 0) || !ActionText(action, tailAt, text))
        return;
    KUiNewsRecord news = {};
    news.nKind = kind;
    news.nLength = CopyEncoded(news.szText, sizeof(news.szText), text);
    SYSTEMTIME when = {};
    // Kind 2 fills the whole time record. For the other kinds only the first two of the four tail
    // bytes are taken, and they travel in wSecond with the rest of the record zero.
    if (kind == 2)
        memcpy(&when, action.szData + tailAt, sizeof(when));
    else
        memcpy(&when.wSecond, action.szData + tailAt, sizeof(when.wSecond));
    Notify(action.btType == SCRIPT_ACTION_NEWS ? CORENOTIFY_NEWS : CORENOTIFY_NEWS_TIMED, &news,
           reinterpret_cast<intptr_t>(&when));
}

// The server names the file: it must lie inside the game folder.
void KPlayer::PlayScriptMusic(const KScriptActionData& action)
{
    const int L = action.nDataLength;
    // The name is cut before the test below, so the string that is checked is the very one that is
    // played.
    const std::string file = DataText(action, 0, std::min(L, static_cast<int>(kMusicNameLimit)));
    if (!g_IsGameFolderPath(file.c_str()))
    {
        printf("[ERROR!] script music outside the game folder refused: %s\n", file.c_str());
        return;
    }
    g_SubWorldSet.m_Music.ScriptPlay(file.c_str());
}

bool KPlayer::CheckTrading(bool bIgnoreStall) const
{
    if (m_cTradeState.m_nState == TRADE_STATE_TRADING)
        return true;
    // The range test has to come before the look into Npc, as the player may have no body yet;
    // such a player has no stall.
    return !bIgnoreStall && m_nIndex > 0 && m_nIndex < MAX_NPC && Npc[m_nIndex].m_bStall;
}

void KPlayer::UpdateWeaponDamage()
{
    if (m_nIndex <= 0 || m_nIndex >= MAX_NPC)
        return;
    int nMin = 0;
    int nMax = 0;
    m_ItemList.GetWeaponDamage(&nMin, &nMax);
    const int nWeapon = m_ItemList.GetWeaponType();
    // Type 0 adds a quarter of the strength, type 1 a third of the dexterity, other types nothing.
    // Strength 50 with a weapon of 10 to 20 gives a bonus of 12 and thus 22 to 32. The result is
    // stored, so this has to run again after a change of weapon or of either attribute.
    const int nBonus = nWeapon == 0 ? m_nCurStrength / 4 : nWeapon == 1 ? m_nCurDexterity / 3 : 0;
    Npc[m_nIndex].SetWeaponDamage(nMin + nBonus, nMax + nBonus);
}

void KPlayer::RefreshEquipDamage()
{
    UpdateWeaponDamage();
    if (m_nIndex > 0 && m_nIndex < MAX_NPC)
        Npc[m_nIndex].m_nEnergyDamage = Npc[m_nIndex].m_nBaseEnergyDamage = m_nCurEnergy;
}

namespace
{
// 116: a script action of the server. The record is read from a copy, so that a short message
// leaves the rest of the record zero rather than read past its end.
void s2cScriptAction(const unsigned char* pMsg)
{
    static KScriptActionData s_Action;
    const unsigned uSize = g_CoreProtocol.CurrentSize();
    // The record is static and keeps its bytes between messages. Without the clearing, a short
    // message would be completed with the remains of an earlier, longer one.
    std::memset(&s_Action, 0, sizeof(s_Action));
    std::memcpy(&s_Action, pMsg, uSize < sizeof(s_Action) ? uSize : sizeof(s_Action));
    Player[CLIENT_PLAYER_INDEX].OnServerScriptAction(&s_Action);
}
}

// The length is not fixed at registration, so the handler limits its copy by the current size and
// OnServerScriptAction tests the lengths inside.
TQ_PROTOCOL_HANDLER(116, PROTOCOL_VARIABLE, s2cScriptAction);

namespace
{
constexpr char kGameTitle[] = "Elmsworn";
const int kMapNoAutoPlay = 208;
constexpr KTcvn3Text kExpGain(u8"Bạn nhận được <color=green>%d <color>điểm kinh nghiệm");
constexpr KTcvn3Text kExpLoss(u8"Bạn tổn thất <color=green>%d <color>điểm kinh nghiệm");
constexpr KTcvn3Text kAttributePoints(u8"Nhận được %d điểm tiềm năng");
constexpr KTcvn3Text kSkillPoints(u8"Nhận được %d điểm kỹ năng");
constexpr KTcvn3Text kLevelReached(u8"Đẳng cấp đạt %d cấp");
const char kStartingAttributeFile[] = "\\settings\\npc\\player\\NewPlayerIni%02d.ini";

enum
{
    SHORTCUT_GENRE = 0x30003,
    // The two buttons are told apart by these negative values, which go out as the last argument
    // of the shortcut notification.
    SHORTCUT_LEFT = -1,
    SHORTCUT_RIGHT = -2,
    SKILL_MELEE_BASIC = 53,
    SKILL_RANGE_BASIC = 2,
    MAX_SKILL_ID = 2000,
    WEAPON_NONE = -1,
    WEAPON_MELEE = 0,
    WEAPON_RANGE = 1,
    EXP_LOSS_SHOWN = 999999,
    FLOAT_KIND_EXP = 6,
    TASK_BONUS_ON = 64,
    TASK_BONUS_STR_DEX = 67,
    TASK_BONUS_VIT_ENG = 68,
    TASK_TITLE_TEXT = 202,
    RESIST_MAX = 75,
    BASE_WALK_SPEED = 5,
    BASE_RUN_SPEED = 10,
    BASE_VISION = 240,
    DIRECTIONS = 64,
    TURN_STEP = 8,
    MAX_TRANSLIFE = 9,
    NPC_PICK_RADIUS = 64,
    OBJECT_PICK_RADIUS = 40,
};

// Also the highest direction, 63, which TurnToPrevDirection uses as the place to wrap to.
const int kDirectionMask = DIRECTIONS - 1;

// Slot 0 means "none", so it is not valid here. Methods that change the NPC go through this test,
// mostly by way of OwnNpc.
bool ValidNpc(int nIndex)
{
    return nIndex > 0 && nIndex < MAX_NPC;
}

void ShortcutNotify(int nSkillId, int nButton)
{
    const KUiGenreId shortcut = {SHORTCUT_GENRE, nSkillId};
    Notify(CORENOTIFY_SHORTCUT, &shortcut, nButton);
}

void SystemMessage(const char* pszText, int nCategory, int nKind, int nPriority)
{
    KUiSystemMessage message = {};
    std::snprintf(message.szText, sizeof(message.szText), "%s", pszText);
    message.btCategory = static_cast<unsigned char>(nCategory);
    message.btKind = static_cast<unsigned char>(nKind);
    message.btPriority = static_cast<unsigned char>(nPriority);
    Notify(CORENOTIFY_SYSTEM_MESSAGE, &message, 0);
}

template <std::size_t N>
void SystemMessage(const KTcvn3Text<N>& format, int nValue, int nCategory, int nKind, int nPriority)
{
    char szText[256];
    // The format must take exactly one integer. Text beyond the buffer is cut, and the plain form
    // cuts once more to the size of the record.
    std::snprintf(szText, sizeof(szText), format.c_str(), nValue);
    SystemMessage(szText, nCategory, nKind, nPriority);
}

// The basic attack a weapon type and particular type give, before the learned check.
int WeaponBasicSkill(int nType, int nParticular)
{
    // A particular type outside the table, or one whose entry is 0, falls back to 53 or 2. The
    // caller still has to check that the skill returned has been learned.
    const bool bTable = nParticular >= 0 && nParticular < WEAPON_SKILL_TYPES;
    switch (nType)
    {
    case WEAPON_MELEE:
        return bTable && g_MeleeWeaponSkill[nParticular] ? g_MeleeWeaponSkill[nParticular] : SKILL_MELEE_BASIC;
    case WEAPON_RANGE:
        return bTable && g_RangeWeaponSkill[nParticular] ? g_RangeWeaponSkill[nParticular] : SKILL_RANGE_BASIC;
    case WEAPON_NONE:
        return g_DefaultWeaponSkill;
    default:
        return SKILL_MELEE_BASIC;
    }
}

// The five level-scaled resistances, in the NPC's order, and their maxima.
void SetLevelResists(KNpc& npc)
{
    // Both values are read from the NPC, so series and level must be set before this is called and
    // the call repeated when the level changes, as LevelUp does.
    const int s = npc.m_nSeries;
    const int l = npc.m_nLevel;
    npc.m_nBaseFireResist = g_PlayerSet.GetLevelResist1(s, l);
    npc.m_nBaseColdResist = g_PlayerSet.GetLevelResist2(s, l);
    npc.m_nBasePoisonResist = g_PlayerSet.GetLevelResist3(s, l);
    npc.m_nBaseLightResist = g_PlayerSet.GetLevelResist4(s, l);
    npc.m_nBasePhysicsResist = g_PlayerSet.GetLevelResist5(s, l);
    npc.m_nBaseFireResistMax = npc.m_nBaseColdResistMax = npc.m_nBasePoisonResistMax = npc.m_nBaseLightResistMax =
        npc.m_nBasePhysicsResistMax = RESIST_MAX;
}

void SetEnergyDamage(KNpc& npc, int nEnergy)
{
    npc.m_nEnergyDamage = npc.m_nBaseEnergyDamage = nEnergy;
}
}

void KPlayer::Release()
{
    m_bLeftHeld = m_bRightHeld = 0;
    m_bEquipLock = 0;
    m_nItemBoxKind = 0;
    m_anBoxItem[0] = m_anBoxItem[1] = m_anBoxItem[2] = 0;
    m_nApproachObj = 0;
    std::memset(m_btServerBlock, 0, sizeof(m_btServerBlock));
    std::memset(m_btServerRecords, 0, sizeof(m_btServerRecords));
    m_bEntered = 0;
    m_nNextLevelLeadExp = 0;
    m_nClickCounter = CLICK_MOVE_FRAMES;
    m_nDialogNpc = 0;
    // The game's title stands as the speaker until DialogNpc empties the name.
    std::snprintf(m_szSpeakerName, sizeof(m_szSpeakerName), "%s", kGameTitle);
    m_nSpecialValue513 = m_nSpecialValue514 = 0;
    m_dwID = 0;
    m_nIndex = 0;
    m_nSpecialValue515 = m_nSpecialValue516 = m_nSpecialValue518 = 0;
    m_cTradeState = KPlayerTradeState();
    m_cTrade.Release();
    m_cTong.Release();
    m_cTask.Clear();
    m_cChatRoom.Release();
    m_nAttributePoint = m_nSkillPoint = 0;
    m_nBaseStrength = m_nBaseDexterity = m_nBaseVitality = m_nBaseEnergy = 0;
    m_nCurStrength = m_nCurDexterity = m_nCurVitality = m_nCurEnergy = 0;
    m_nExp = 0;
    m_nNextLevelExp = 100;
    m_nLeadExp = 0;
    m_nLeadLevel = 1;
    for (int i = 0; i < DISPLAY_OPTIONS; ++i)
        m_nDisplayOption[i] = i < 2 ? 1 : 0;
    m_nSelectedNpc = m_nSelectedObj = 0;
    m_nSelectedTarget = 0;
    std::memset(m_nDataValue, 0, sizeof(m_nDataValue));
    m_nExtraValue1 = m_nExtraValue2 = 0;
    m_nTitleValue = 0;
    m_nSpecialPair[0] = m_nSpecialPair[1] = 0;
    m_nTeamSkill = m_nLeftSkill = m_nRightSkill = 0;
    m_cAutoPlay.Reset();
}

void KPlayer::Activate()
{
    m_cTeam.Activate(m_nIndex);
    ++m_nClickCounter;
    m_cPK.Activate();
    // Team, click counter and PK state advance even without a body; only automatic play needs one,
    // since it depends on the map the NPC stands in.
    const KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return;
    // Automatic play stays off in that map.
    if (SubWorld[pNpc->m_nSubWorldIndex].m_SubWorldID == kMapNoAutoPlay)
        m_cAutoPlay.SwitchOffSilently();
    else
        m_cAutoPlay.Activate(m_nPlayerIndex);
}

KNpc* KPlayer::OwnNpc() const
{
    return ValidNpc(m_nIndex) ? &Npc[m_nIndex] : nullptr;
}

void KPlayer::SetLeftSkill(int nSkillId)
{
    const KNpc* pNpc = OwnNpc();
    if (!pNpc || pNpc->m_SkillList.GetLevel(nSkillId) <= 0)
        return;
    m_nLeftSkill = nSkillId;
    ShortcutNotify(nSkillId, SHORTCUT_LEFT);
}

void KPlayer::SetRightSkill(int nSkillId)
{
    const KNpc* pNpc = OwnNpc();
    if (!pNpc || pNpc->m_SkillList.GetLevel(nSkillId) <= 0)
        return;
    // The choice is stored before the id is checked further. An id outside 1 to 2000, or one the
    // manager does not know, leaves the running aura as it was and sends no notification.
    m_nRightSkill = nSkillId;
    if (nSkillId < 1 || nSkillId > MAX_SKILL_ID)
        return;
    // Level 1 is enough, because the skill is only asked whether it is an aura. Choosing any other
    // skill then sets the aura to 0, which ends the previous one.
    const KSkill* pSkill = g_SkillManager.GetSkill(nSkillId, 1);
    if (!pSkill)
        return;
    // An aura on the right button runs by itself.
    Npc[m_nIndex].m_nAuraSkill = pSkill->IsAura() ? nSkillId : 0;
    ShortcutNotify(m_nRightSkill, SHORTCUT_RIGHT);
}

void KPlayer::SetDefaultBasicSkill()
{
    const KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return;
    const int nSkill = WeaponBasicSkill(m_ItemList.GetWeaponType(), m_ItemList.GetWeaponParticular());
    // Both buttons change only if the skill is learned; the right one goes through SetRightSkill,
    // which makes that test itself and also settles the aura.
    if (pNpc->m_SkillList.GetLevel(nSkill) > 0)
    {
        m_nLeftSkill = nSkill;
        ShortcutNotify(nSkill, SHORTCUT_LEFT);
    }
    SetRightSkill(nSkill);
}

// The basic attack follows the weapon: 53 for melee and bare hands, 2 for ranged weapons.
void KPlayer::SetBasicSkillFor(int nWeaponType, int nLeft, int nRight)
{
    // The NPC slot is used untested, so the caller must have a valid body. Only the basic attacks
    // 53 and 2 are ever replaced: with 53 on the left and a ranged weapon the left becomes 2 if
    // that is learned, while any other skill stays.
    const KSkillList& skills = Npc[m_nIndex].m_SkillList;
    auto switchLeft = [&](int nTo) {
        if (skills.GetLevel(nTo) <= 0)
            return;
        m_nLeftSkill = nTo;
        ShortcutNotify(nTo, SHORTCUT_LEFT);
    };
    if (nWeaponType == WEAPON_NONE)
    {
        if (nLeft == SKILL_RANGE_BASIC)
            switchLeft(SKILL_MELEE_BASIC);
        if (nRight == SKILL_RANGE_BASIC)
            SetRightSkill(SKILL_MELEE_BASIC);
        return;
    }
    if (nLeft == SKILL_MELEE_BASIC && nWeaponType == WEAPON_RANGE)
        switchLeft(SKILL_RANGE_BASIC);
    else if (nLeft == SKILL_RANGE_BASIC && nWeaponType == WEAPON_MELEE)
        switchLeft(SKILL_MELEE_BASIC);
    if (nRight == SKILL_MELEE_BASIC && nWeaponType == WEAPON_RANGE)
        SetRightSkill(SKILL_RANGE_BASIC);
    else if (nRight == SKILL_RANGE_BASIC && nWeaponType == WEAPON_MELEE)
        SetRightSkill(SKILL_MELEE_BASIC);
}

namespace
{
// Attribute bonuses come from item and skill data: sums and products stay inside the int range.
int Saturated(long long n)
{
    return n > INT_MAX ? INT_MAX : n < INT_MIN ? INT_MIN : static_cast<int>(n);
}

void AddSaturated(int& nField, long long nDelta)
{
    // The sum is formed in 64 bits because the delta is a long long, and only then brought back
    // into the int range.
    nField = Saturated(nField + nDelta);
}
}

void KPlayer::ChangeCurStrength(int nDelta)
{
    if (!nDelta)
        return;
    AddSaturated(m_nCurStrength, nDelta);
    UpdateWeaponDamage();
}

void KPlayer::ChangeCurDexterity(int nDelta)
{
    if (!nDelta)
        return;
    AddSaturated(m_nCurDexterity, nDelta);
    if (KNpc* pNpc = OwnNpc())
    {
        AddSaturated(pNpc->m_nCurAttackRating, 6LL * nDelta);
        // The division drops the remainder each time, so two changes of 2 add nothing to the
        // defence where a single change of 4 adds 1.
        AddSaturated(pNpc->m_nCurDefense, nDelta / 3);
    }
    UpdateWeaponDamage();
}

void KPlayer::ChangeCurVitality(int nDelta)
{
    if (!nDelta)
        return;
    AddSaturated(m_nCurVitality, nDelta);
    if (KNpc* pNpc = OwnNpc())
    {
        // Only the maxima move. The current life and stamina stay as they are, and the amount for
        // each point depends on the NPC's series.
        AddSaturated(pNpc->m_nCurLifeMax,
                     static_cast<long long>(nDelta) * g_PlayerSet.GetLifePerVitality(pNpc->m_nSeries));
        AddSaturated(pNpc->m_nCurStaminaMax,
                     static_cast<long long>(nDelta) * g_PlayerSet.GetStaminaPerVitality(pNpc->m_nSeries));
    }
}

void KPlayer::ChangeCurEnergy(int nDelta)
{
    if (!nDelta)
        return;
    AddSaturated(m_nCurEnergy, nDelta);
    if (KNpc* pNpc = OwnNpc())
    {
        AddSaturated(pNpc->m_nCurManaMax,
                     static_cast<long long>(nDelta) * g_PlayerSet.GetManaPerEnergy(pNpc->m_nSeries));
        // The damage is set from the new total, not raised by the change, so repeated calls cannot
        // add it up twice.
        SetEnergyDamage(*pNpc, m_nCurEnergy);
    }
}

// Task 64 switches the server's attribute bonuses on; 67 and 68 each pack two of them as
// first * 10000 + second.
void KPlayer::ApplyTaskBonuses()
{
    if (m_cTask.GetTaskValue(TASK_BONUS_ON) <= 0)
        return;
    const int nStrDex = m_cTask.GetTaskValue(TASK_BONUS_STR_DEX);
    const int nVitEng = m_cTask.GetTaskValue(TASK_BONUS_VIT_ENG);
    // A packed value of 120035 gives 12 strength and 35 dexterity. A half that is 0 changes
    // nothing, as the four methods return at once for it.
    ChangeCurStrength(nStrDex / 10000);
    ChangeCurDexterity(nStrDex % 10000);
    ChangeCurVitality(nVitEng / 10000);
    ChangeCurEnergy(nVitEng % 10000);
}

// Builds the current values from the bases in a fixed order: everything is reset first, then the
// bonuses are added on top. Running it twice must give the same values, so whatever a bonus raises
// has to be reset here before. Returns the life gained from mana, which is 0 without such an
// effect and also without a body.
int KPlayer::RecalcAllAttributes()
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return 0;
    KNpc& npc = *pNpc;
    // 2. A horse in its place is ridden.
    if (!npc.m_bRideHorse && m_ItemList.GetHorseIdx())
        npc.m_bRideHorse = 1;
    // 3. The skills' added levels start again from the list's bonuses; skills an item or a state
    // lent are given back.
    // The list-wide bonus is rebuilt too (by the rebirths below and the equipment), or every
    // rebuild would raise it again.
    KSkillList& skills = npc.m_SkillList;
    skills.m_nAllSkillAddLevel = 0;
    for (KSkillListEntry& entry : skills.m_Skills)
    {
        const int nAdded = entry.btAddLevel;
        // Cleared for every entry, so that a level which ended in an earlier rebuild is not ended
        // a second time by CastPassiveSkills.
        entry.btPrevAddLevel = 0;
        if (!nAdded)
            continue;
        // The old added level is taken out before a new one is given. A current level of 12 with 2
        // added goes back to 10, and the 2 is kept as the previous added level; the result never
        // falls below 0.
        entry.btCurrentLevel = static_cast<std::uint8_t>(std::max(0, entry.btCurrentLevel - nAdded));
        entry.btAddLevel = static_cast<std::uint8_t>(skills.GetAllSkillAddLevel(entry.nSkillId));
        entry.btPrevAddLevel = static_cast<std::uint8_t>(nAdded);
    }
    for (int i = 1; i < KSkillList::MAX_NPCSKILL; ++i)
        if (skills.m_Skills[i].nServerFlag)
            skills.m_Skills[i] = KSkillListEntry{};
    // 4. Each rebirth raises every skill.
    if (npc.m_btTransLife)
        skills.ModifyAddLevel(0, npc.m_btTransLife);
    // 5. The NPC's values from their bases.
    npc.m_nBaseAttackRating = g_ClampInt(6LL * m_nBaseDexterity - 28);
    // Comes after the base attack rating is set, since the current values are taken from the
    // bases: dexterity 30 gives a base rating of 6 * 30 - 28 = 152.
    npc.ResetToBaseValues();
    // 6. The attributes from theirs.
    m_nCurStrength = m_nBaseStrength;
    // The bonuses below add to the current attributes, so these have to start from the bases each
    // time or they would grow with each rebuild.
    m_nCurDexterity = m_nBaseDexterity;
    m_nCurVitality = m_nBaseVitality;
    m_nCurEnergy = m_nBaseEnergy;
    SetEnergyDamage(npc, m_nCurEnergy);
    // 7., 8.
    ApplyTaskBonuses();
    ApplyEquipmentAttributes();
    // 9.
    npc.ReapplyStateAttribs();
    // 10.
    CastPassiveSkills(npc);
    // 11. Part of the mana becomes life.
    const int nManaToLife = npc.GetMagicAttribValue(magic_mana2life_p);
    if (!nManaToLife)
        return 0;
    // Stands last because it needs the finished maximum of mana: 800 mana at 25 percent gives 200
    // life. The maximum of mana itself is not lowered here.
    const int nLife = g_ClampInt(static_cast<long long>(npc.m_nCurManaMax) * nManaToLife / 100);
    npc.m_nCurLifeMax = g_ClampInt(static_cast<long long>(npc.m_nCurLifeMax) + nLife);
    return nLife;
}

// The state skills whose levels the rebuild moved: cast on the player's NPC by itself, for the
// new added level and, to end it, for the previous one.
void KPlayer::CastPassiveSkills(KNpc& npc)
{
    for (const KSkillListEntry& entry : npc.m_SkillList.m_Skills)
    {
        // Entries whose added level is 0 both now and before did not move and are skipped, as are
        // unlearned ones and levels above the learnable range.
        if (entry.nSkillId < 1 || entry.nSkillId > MAX_SKILL_ID || entry.btCurrentLevel < 1 ||
            entry.btCurrentLevel > KSkillList::MAX_LEARNED_LEVEL || (!entry.btAddLevel && !entry.btPrevAddLevel))
            continue;
        KSkill* pSkill = g_SkillManager.GetSkill(entry.nSkillId, entry.btCurrentLevel);
        if (!pSkill || pSkill->GetSkillStyle() != 3)
            continue;
        // An entry that had an added level before and has one now gets both casts, the new one
        // first. The two differ only in the sixth argument.
        if (entry.btAddLevel)
            pSkill->Cast(npc.m_nIndex, -1, npc.m_nIndex, 0, 0, 0, 1);
        if (entry.btPrevAddLevel)
            pSkill->Cast(npc.m_nIndex, -1, npc.m_nIndex, 0, 0, 1, 1);
    }
}

// A worn-out item still gives its attributes while it has a maximum durability.
void KPlayer::ApplyEquipmentAttributes()
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return;
    // The buttons are noted before any item takes effect, and SetBasicSkillFor decides by these,
    // whatever happens to the members in between.
    const int nLeft = m_nLeftSkill;
    const int nRight = m_nRightSkill;
    for (int nPlace = 0; nPlace < EQUIP_PLACES; ++nPlace)
    {
        const int nIdx = m_ItemList.GetEquipment(nPlace);
        if (nIdx <= 0 || nIdx >= MAX_ITEM)
            continue;
        KItem& item = Item[nIdx];
        // Current durability 0 with a maximum of 30 still counts; only 0 together with a maximum
        // of -1 is left out.
        if (item.m_nCurDurability == 0 && item.GetMaxDurability() == -1)
            continue;
        item.ApplyMagicAttrib(pNpc, m_ItemList.GetEquipEnhance(nPlace), m_ItemList.GetGoldEquipEnhance(nPlace), nPlace,
                              true);
    }
    SetBasicSkillFor(m_ItemList.GetWeaponType(), nLeft, nRight);
}

// Turning is for a player standing still: an eighth of the 64 directions, wrapping as the
// keys have always done.
void KPlayer::TurnToPrevDirection()
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc || (pNpc->m_nAction != NPC_ACTION_STAND && pNpc->m_nAction != NPC_ACTION_SIT))
        return;
    // From 20 the player turns to 12. From 8 or below the result is 63, not a remainder carried
    // over the end.
    pNpc->m_nDir = pNpc->m_nDir > TURN_STEP ? pNpc->m_nDir - TURN_STEP : kDirectionMask;
}

void KPlayer::TurnToNextDirection()
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc || (pNpc->m_nAction != NPC_ACTION_STAND && pNpc->m_nAction != NPC_ACTION_SIT))
        return;
    // From 54 the player turns to 62. From 55 on the result is 0.
    pNpc->m_nDir = pNpc->m_nDir < DIRECTIONS - TURN_STEP - 1 ? pNpc->m_nDir + TURN_STEP : 0;
}

void KPlayer::TurnToBackDirection()
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc || (pNpc->m_nAction != NPC_ACTION_STAND && pNpc->m_nAction != NPC_ACTION_SIT))
        return;
    // Half a circle is 32 steps, added below 32 and taken off from there on, so the result stays
    // within 0 to 63: 10 becomes 42 and 40 becomes 8.
    pNpc->m_nDir = pNpc->m_nDir < DIRECTIONS / 2 ? pNpc->m_nDir + DIRECTIONS / 2 : pNpc->m_nDir - DIRECTIONS / 2;
}

void KPlayer::MoveToDirection(int nDir, int nStep)
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc || nDir < 0 || nDir >= DIRECTIONS)
        return;
    int nX = 0, nY = 0;
    pNpc->GetMapPos(&nX, &nY);
    // The distance covered is twice the step, and the direction tables are scaled by 1024: step 50
    // with a table value of 512 moves 100 * 512 / 1024 = 50 units on that axis. The 64-bit type
    // keeps the product from overflowing.
    const long long llReach = 2LL * nStep;
    pNpc->MoveTo(static_cast<int>(nX + llReach * g_DirX[nDir] / 1024), static_cast<int>(nY + llReach * g_DirY[nDir] / 1024),
                 0);
}

void KPlayer::FindSelectNpc(int nX, int nY, int nRelationMask)
{
    // Finding nothing gives 0, which also clears the earlier selection.
    m_nSelectedNpc = GetNpcAtPoint(nX, nY, nRelationMask);
}

void KPlayer::FindSelectObject(int nX, int nY)
{
    m_nSelectedObj = g_ObjSet.SearchObjectAt(nX, nY, OBJECT_PICK_RADIUS);
}

int KPlayer::GetNpcAtPoint(int nX, int nY, int nRelationMask) const
{
    const int nNpc = NpcSet.SearchNpcAtPoint(nX, nY, nRelationMask, NPC_PICK_RADIUS);
    // An NPC whose hide time is still running counts as not there, so it cannot be picked.
    return ValidNpc(nNpc) && Npc[nNpc].m_HideState.nTime <= 0 ? nNpc : 0;
}

void KPlayer::ShowExpGain(int nGain)
{
    KNpc* pNpc = OwnNpc();
    if (pNpc && g_GetDisplayOption(COPT_STYLED_NUMBERS))
        pNpc->AddFloatingNumber(nGain, FLOAT_KIND_EXP);
    else
        SystemMessage(kExpGain, nGain, 0, 0, 0);
}

void KPlayer::SetExperience(int nExp)
{
    // The argument is the new total, not the gain. The difference is formed in 64 bits so that it
    // can be negated without overflow; a loss above 999999 is stored without a message.
    const long long nChange = static_cast<long long>(nExp) - m_nExp;
    if (nChange > 0)
        ShowExpGain(Rise(nExp, m_nExp));
    else if (nChange < 0 && -nChange <= EXP_LOSS_SHOWN)
        SystemMessage(kExpLoss, static_cast<int>(-nChange), 0, 0, 0);
    m_nExp = nExp;
}

// The starting attributes of the player's series and sex; false when the file is missing.
bool KPlayer::LoadStartingAttributes(int* pnValues)
{
    const KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return false;
    char szFile[80];
    // Each series has two files, one for each sex: series 3 with gender 1 reads
    // NewPlayerIni07.ini.
    std::snprintf(szFile, sizeof(szFile), kStartingAttributeFile, pNpc->m_nSeries * 2 + pNpc->m_nGender);
    KIniFile ini;
    if (!ini.Load(szFile))
        return false;
    // The order is fixed by the callers, who take the four values as strength, dexterity, vitality
    // and energy. A key missing from the file gives 0.
    const char* const keys[4] = {"ipower", "iagility", "iouter", "iinside"};
    for (int i = 0; i < 4; ++i)
        ini.GetInteger("ROLE", keys[i], 0, &pnValues[i]);
    return true;
}

void KPlayer::LevelUp(const unsigned char* pMsg, unsigned uSize)
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return;
    KNpc& npc = *pNpc;
    const KProtocolReader msg(pMsg, uSize);
    const int bNewCharacter = msg.I32(1);
    const int nLevel = msg.U8(5);
    // 1. Experience the level still lacked counts as gained.
    const int nOldNeed = g_PlayerSet.GetLevelExp(npc.m_nLevel, npc.m_btTransLife);
    // With 1000 needed and 900 held, 100 is shown as gained. The experience then starts from 0, so
    // the next total from the server shows only what came after the level. The old need has to be
    // read before the level is overwritten.
    if (npc.m_nLevel < nLevel && !bNewCharacter && m_nExp < nOldNeed)
        ShowExpGain(Rise(nOldNeed, m_nExp));
    // 2.
    m_nExp = 0;
    npc.m_nLevel = nLevel;
    m_nNextLevelExp = g_PlayerSet.GetLevelExp(nLevel, npc.m_btTransLife);
    // 3. A new character leaves level 1 with its starting attributes.
    if (bNewCharacter)
    {
        int values[4] = {};
        if (!LoadStartingAttributes(values))
            return;
        m_nBaseStrength = m_nCurStrength = values[0];
        m_nBaseDexterity = m_nCurDexterity = values[1];
        m_nBaseVitality = m_nCurVitality = values[2];
        m_nBaseEnergy = m_nCurEnergy = values[3];
        SetDefaultBasicSkill();
    }
    // 4.
    const int nAttributePoint = msg.I32(10);
    const int nSkillPoint = msg.I32(14);
    // The message carries totals, so the gain is the difference from the value still held; both
    // messages must come before the new totals are stored.
    if (nAttributePoint > m_nAttributePoint)
        SystemMessage(kAttributePoints, Rise(nAttributePoint, m_nAttributePoint), 2, SMK_STATUS_HINT, 3);
    if (nSkillPoint > m_nSkillPoint)
        SystemMessage(kSkillPoints, Rise(nSkillPoint, m_nSkillPoint), 2, SMK_SKILL_HINT, 3);
    m_nAttributePoint = nAttributePoint;
    m_nSkillPoint = nSkillPoint;
    // 5.
    npc.m_nBaseLifeMax = msg.I32(18);
    npc.m_nBaseStaminaMax = msg.I32(22);
    npc.m_nBaseManaMax = msg.I32(26);
    SetLevelResists(npc);
    // 6. The rebuild keeps the camp the NPC is in now.
    const int nCurCamp = npc.m_nCurCamp;
    RecalcAllAttributes();
    UpdateWeaponDamage();
    SetEnergyDamage(npc, m_nCurEnergy);
    npc.m_nCurCamp = nCurCamp;
    // The refill follows the rebuild because only then do the maxima include equipment, states and
    // bonuses.
    npc.m_nCurLife = npc.m_nCurLifeMax;
    npc.m_nCurStamina = npc.m_nCurStaminaMax;
    npc.m_nCurMana = npc.m_nCurManaMax;
    // 7.
    if (m_cTeam.m_nFlag)
    {
        // Place 0 of the level list belongs to figure 0; the others stand one place after their
        // member number, so member 2 is at m_nLevel[3].
        if (m_cTeam.m_nFigure == 0)
            g_Team[0].m_nLevel[0] = nLevel;
        else if (const int nMember = g_Team[0].FindMemberNo(static_cast<int>(npc.m_dwServerId)); nMember >= 0)
            g_Team[0].m_nLevel[nMember + 1] = nLevel;
    }
    // 8.
    SystemMessage(kLevelReached, nLevel, 2, SMK_INFORMATION, 1);
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_ATTRIBUTES, 0, 0);
    g_NotifyCoreDataChanged(CORENOTIFY_SKILL_LIST, 0, m_nSkillPoint);
}

void KPlayer::SyncBaseAttribute(const unsigned char* pMsg, unsigned uSize)
{
    KNpc* pNpc = OwnNpc();
    if (!pNpc)
        return;
    KNpc& npc = *pNpc;
    const KProtocolReader msg(pMsg, uSize);
    const int nValue = msg.I32(2);
    m_nAttributePoint = msg.I32(10);
    auto setDexterity = [&](int nDex) {
        npc.SetAttackRating(g_ClampInt(6LL * nDex));
        npc.SetDefense(nDex / 3);
    };
    // Byte 1 says what changed: 0 strength, 1 dexterity, 2 vitality, 3 energy, 4 a return to the
    // starting attributes. An unknown value has already updated the free points but sends no
    // notification.
    switch (msg.U8(1))
    {
    case 0:
        m_nBaseStrength = nValue;
        m_nCurStrength = msg.I32(6);
        RecalcAllAttributes();
        UpdateWeaponDamage();
        break;
    case 1:
        m_nBaseDexterity = nValue;
        setDexterity(nValue);
        RecalcAllAttributes();
        UpdateWeaponDamage();
        break;
    case 2:
    {
        // The base maximum already holds the life of the earlier points, so only the growth is
        // added: from 20 to 25 counts 5 points. It must be computed before the base is
        // overwritten.
        const long long nGrowth = static_cast<long long>(nValue) - m_nBaseVitality;
        m_nBaseVitality = nValue;
        npc.AddBaseMaxLife(g_ClampInt(nGrowth * g_PlayerSet.GetLifePerVitality(npc.m_nSeries)));
        npc.AddBaseMaxStamina(g_ClampInt(nGrowth * g_PlayerSet.GetStaminaPerVitality(npc.m_nSeries)));
        RecalcAllAttributes();
        break;
    }
    case 3:
    {
        const long long nGrowth = static_cast<long long>(nValue) - m_nBaseEnergy;
        m_nBaseEnergy = nValue;
        npc.AddBaseMaxMana(g_ClampInt(nGrowth * g_PlayerSet.GetManaPerEnergy(npc.m_nSeries)));
        RecalcAllAttributes();
        SetEnergyDamage(npc, m_nCurEnergy);
        break;
    }
    case 4:
    {
        int values[4] = {};
        if (!LoadStartingAttributes(values))
            return;
        // The maxima lose what the vitality and energy above the start had given them.
        const long long nVitality = std::max(0LL, static_cast<long long>(m_nBaseVitality) - values[2]);
        // The old bases are still needed here, so the starting values are stored only afterwards.
        // With vitality 60 against a start of 25, the life of 35 points is taken away; a value
        // below the start counts as 0.
        const long long nEnergy = std::max(0LL, static_cast<long long>(m_nBaseEnergy) - values[3]);
        npc.AddBaseMaxLife(g_ClampInt(-nVitality * g_PlayerSet.GetLifePerVitality(npc.m_nSeries)));
        npc.AddBaseMaxStamina(g_ClampInt(-nVitality * g_PlayerSet.GetStaminaPerVitality(npc.m_nSeries)));
        npc.AddBaseMaxMana(g_ClampInt(-nEnergy * g_PlayerSet.GetManaPerEnergy(npc.m_nSeries)));
        m_nBaseStrength = m_nCurStrength = values[0];
        m_nBaseDexterity = m_nCurDexterity = values[1];
        m_nBaseVitality = m_nCurVitality = values[2];
        m_nBaseEnergy = m_nCurEnergy = values[3];
        setDexterity(m_nBaseDexterity);
        RecalcAllAttributes();
        UpdateWeaponDamage();
        SetEnergyDamage(npc, m_nCurEnergy);
        break;
    }
    default:
        return;
    }
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_ATTRIBUTES, 0, 0);
}

// The values the server does not send: speeds, vision and the level's resistances.
void KPlayer::SetBaseDefaults(KNpc& npc)
{
    npc.m_nBaseLifeReplenish = 0;
    npc.m_nBaseManaReplenish = 0;
    // Needs the NPC's level and series, so SyncFromServer sets those first. It must also run
    // before ResetToBaseValues, which passes these bases on to the current values.
    SetLevelResists(npc);
    npc.m_nBaseWalkSpeed = BASE_WALK_SPEED;
    npc.m_nBaseRunSpeed = BASE_RUN_SPEED;
    npc.m_nBaseAttackSpeed = 0;
    npc.m_nBaseCastSpeed = 0;
    npc.m_nBaseVisionRadius = BASE_VISION;
    npc.m_fWalkSpeed = static_cast<float>(npc.m_nBaseWalkSpeed);
    npc.m_fRunSpeed = static_cast<float>(npc.m_nBaseRunSpeed);
}

// An NPC the server has not sent yet cannot be the player's body: such a message binds nothing
// and changes nothing, and the server's next player data sets the player up.
void KPlayer::SyncFromServer(const unsigned char* pMsg, unsigned uSize)
{
    const KProtocolReader msg(pMsg, uSize);
    const std::uint32_t dwServerId = msg.U32(1);
    const int nNpc = dwServerId ? NpcSet.SearchID(dwServerId) : 0;
    if (!ValidNpc(nNpc))
        return;
    // 1.
    m_ItemList.RemoveAll();
    // A player has one body, so the link of the former NPC is cut before the index moves. If the
    // server names the same NPC again the link is left alone.
    if (ValidNpc(m_nIndex) && m_nIndex != nNpc)
        Npc[m_nIndex].m_nPlayerIndex = 0;
    m_nIndex = nNpc;
    KNpc& npc = Npc[nNpc];
    // The player's id is derived from the NPC's name, so the name must already be in the slot.
    m_dwID = g_FileName2Id(npc.m_szName);
    npc.m_nKind = kind_player;
    npc.m_nLevel = msg.U8(5);
    // Any value but 0 becomes 1, because the number of the starting attribute file is built from
    // series * 2 + gender.
    npc.m_nGender = msg.U8(6) ? 1 : 0;
    const int nSeries = msg.U8(8);
    npc.SetSeries(nSeries < SERIES_COUNT ? nSeries : 0);
    npc.SetPlayerIndex(CLIENT_PLAYER_INDEX);
    // 2.
    m_nAttributePoint = msg.U16(25);
    m_nSkillPoint = msg.U16(27);
    m_nBaseStrength = m_nCurStrength = msg.U16(29);
    m_nBaseDexterity = m_nCurDexterity = msg.U16(31);
    m_nBaseVitality = m_nCurVitality = msg.U16(33);
    m_nBaseEnergy = m_nCurEnergy = msg.U16(35);
    m_nLucky = msg.U16(37);
    npc.SetWeaponDamage(m_nBaseStrength / 4, m_nBaseStrength / 4);
    SetEnergyDamage(npc, m_nCurEnergy);
    npc.m_nBaseAttackRating = g_ClampInt(6LL * m_nBaseDexterity - 28);
    npc.m_nBaseDefense = m_nBaseDexterity / 3;
    npc.m_dwScriptId = 0;
    npc.m_nLastTrap = 0;
    // 3. A TransLife level beyond the table's columns is held at its last.
    m_nExp = msg.I32(39);
    npc.m_btTransLife = static_cast<std::uint8_t>(std::min<int>(msg.U8(43), MAX_TRANSLIFE));
    m_nNextLevelExp = g_PlayerSet.GetLevelExp(npc.m_nLevel, npc.m_btTransLife);
    m_nLeadExp = msg.I32(44);
    // The level comes from the experience and the need for the next one from that level, so these
    // steps cannot be swapped.
    m_nLeadLevel = g_PlayerSet.GetLeadLevel(m_nLeadExp, 0);
    m_nNextLevelLeadExp = g_PlayerSet.GetLeadLevelExp(m_nLeadLevel);
    // 4.
    m_cFaction.m_nCurFaction = static_cast<std::int8_t>(msg.U8(48));
    // Read as signed bytes, so 255 in the message arrives as -1.
    m_cFaction.m_nFirstFaction = static_cast<std::int8_t>(msg.U8(49));
    m_cFaction.m_nFactionCount = msg.I32(50);
    m_nDataValue[0] = msg.U16(62);
    m_nDataValue[1] = msg.U16(64);
    m_nDataValue[2] = msg.I32(66);
    m_ItemList.Init(CLIENT_PLAYER_INDEX);
    m_ItemList.SetMoney(msg.I32(70), msg.I32(74), 0);
    npc.m_nNpcDataValue = msg.I32(54);
    m_cChatRoom.m_nRoomId = msg.I32(58);
    g_NotifyCoreDataChanged(CORENOTIFY_PLAYER_BASE_INFO, 0, 0);
    // 5.
    m_nExtraValue1 = msg.I32(78);
    m_nExtraValue2 = msg.U8(82);
    m_nTongJoinTime = msg.I32(83);
    npc.m_nBaseLifeMax = msg.I32(9);
    npc.m_nBaseStaminaMax = msg.I32(13);
    npc.m_nBaseManaMax = msg.I32(17);
    SetBaseDefaults(npc);
    // Every current value follows its base; the damage and magic additions start empty.
    npc.ResetToBaseValues();
    // 6.
    m_cTradeState = KPlayerTradeState();
    m_cTong.Release();
    m_cTask.Clear();
    m_cAutoPlay.Reset();
    m_nSpecialPair[0] = m_nSpecialPair[1] = 0;
    // Answers belonging to the former state are forgotten; with the count at 0,
    // ProcessPlayerSelectFromUI refuses one that comes late.
    std::memset(m_szAnswerFunc, 0, sizeof(m_szAnswerFunc));
    m_nAnswerCount = 0;
    m_bDialogWaiting = 0;
    std::memset(npc.m_szChat, 0, sizeof(npc.m_szChat));
    npc.m_nChatLen = 0;
    npc.m_dwChatTime = 0;
    m_bEntered = 1;
    m_nTeamSkill = m_nLeftSkill = m_nRightSkill = 0;
    m_nSelectedNpc = m_nSelectedObj = 0;
    npc.m_dwLastUpdate = 0;
    // 7.
    m_cAutoPlay.ChooseWeaponSkill(GetFaction());
}

void KPlayer::SetSpecialPair(int nFirst, int nSecond)
{
    m_nSpecialPair[0] = nFirst;
    m_nSpecialPair[1] = nSecond;
}

void KPlayer::SetTitleValue(int nValue)
{
    // The value is taken only while task text 202 is filled and shorter than its buffer, so that
    // text has to be in place before this is called.
    const size_t length = std::strlen(m_cTask.GetTaskText(TASK_TITLE_TEXT));
    if (length >= 1 && length < KPlayerTask::TEXT_SIZE)
        m_nTitleValue = nValue;
}

bool KPlayer::SendGeneralCommand(int nCommand, int nA, int nB, int nC)
{
    unsigned char message[GENERAL_COMMAND_SIZE] = {GENERAL_COMMAND_ID};
    // The length leaves out the message number, the same way OnServerScriptAction counts. The
    // layout is the number in byte 0, length in 1 and 2, command in 3 and 4, and the three values
    // in 5 to 16; a command above 65535 loses its upper bits.
    const std::uint16_t wLength = GENERAL_COMMAND_SIZE - 1;
    const std::uint16_t wCommand = static_cast<std::uint16_t>(nCommand);
    const std::int32_t values[3] = {nA, nB, nC};
    std::memcpy(message + 1, &wLength, 2);
    std::memcpy(message + 3, &wCommand, 2);
    std::memcpy(message + 5, values, sizeof(values));
    return g_SendNetMessage(message, sizeof(message));
}

namespace
{
KPlayer& LocalPlayer()
{
    return Player[CLIENT_PLAYER_INDEX];
}

void s2cSyncPlayer(const unsigned char* pMsg)
{
    LocalPlayer().SyncFromServer(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cPlayerExp(const unsigned char* pMsg)
{
    // The message has a fixed size of five bytes, its number and the 32-bit total.
    LocalPlayer().SetExperience(KProtocolReader(pMsg).I32(1));
}

void s2cPlayerLevelUp(const unsigned char* pMsg)
{
    LocalPlayer().LevelUp(pMsg, g_CoreProtocol.CurrentSize());
}

void s2cPlayerSyncAttribute(const unsigned char* pMsg)
{
    LocalPlayer().SyncBaseAttribute(pMsg, g_CoreProtocol.CurrentSize());
}
}

// The sizes include the message number and must cover the furthest field read: LevelUp reads four
// bytes at 26 and so needs 30, SyncBaseAttribute four at 10 and so needs 14. A field read further
// on requires a larger size here as well.
TQ_PROTOCOL_HANDLER(68, 91, s2cSyncPlayer);
TQ_PROTOCOL_HANDLER(92, 5, s2cPlayerExp);
TQ_PROTOCOL_HANDLER(107, 30, s2cPlayerLevelUp);
TQ_PROTOCOL_HANDLER(109, 14, s2cPlayerSyncAttribute);
