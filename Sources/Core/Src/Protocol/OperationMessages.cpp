/*
 * Builds the client's outgoing requests for stalls, item binding, market queries and friends, one
 * function per request. A function makes a message from its id, appends the fields in the order
 * they travel, and returns what Send reports. The link is tested first, so without one no message
 * is built and the result is false. Friend requests share one lead-in, and texts are first cut to
 * their field.
 */
#include "OperationMessages.h"

#include <cstdio>
#include <cstring>

#include "Start/CoreGlobals.h"
#include "GameDataRecords.h"
#include "KClientMessage.h"

namespace
{
bool HasLink()
{
    return g_pNetClient != nullptr;
}

// A text cut to its field less one byte, so that it always ends inside the field.
template <unsigned N>
struct KFieldText
{
    // A null text becomes an empty one. With N = 32, at most 31 characters are kept and the last
    // byte used is the terminator.
    explicit KFieldText(const char* pszText) { std::snprintf(szText, N, "%s", pszText ? pszText : ""); }
    char szText[N];
};

// Message 252 leads with the length of what follows and its sub-code.
KClientMessage Extended(int nLength, int nCode)
{
    // nLength is the whole message with its id byte, hence the minus one. A friend request is 1 +
    // 2 + 2 + 1 + 32 = 38 bytes, so 37 is sent; the answer has one byte more.
    KClientMessage message(c2s_extended);
    message.U16(nLength - 1).U16(nCode).U8(255);
    return message;
}
}

bool g_SendStallPrice(std::uint32_t dwItemId, int nPrice)
{
    return HasLink() && KClientMessage(c2s_stallprice).I32(static_cast<int>(dwItemId)).I32(nPrice).Send();
}

bool g_SendStallName(const char* pszName)
{
    const KFieldText<STALL_NAME_FIELD> name(pszName);
    return HasLink() && KClientMessage(c2s_stallname).Text(name.szText, STALL_NAME_FIELD).Send();
}

bool g_SendStallBuy(int nStallItem, int nOwner, int nX, int nY)
{
    return HasLink() && KClientMessage(c2s_stallbuy).I32(nStallItem).I32(nOwner).U8(3).U8(nX).U8(nY).Send();
}

bool g_SendStallLeave()
{
    return HasLink() && KClientMessage(c2s_stallleave).Send();
}

bool g_SendTrackerCode(int nCode, int nValue)
{
    return HasLink() && KClientMessage(c2s_trackercode).U16(8).U16(nCode).I32(nValue).Send();
}

bool g_SendItemBind(bool bBind, std::uint32_t dwItemId)
{
    const int nId = bBind ? c2s_itembind : c2s_itemunbind;
    const int nCode = bBind ? ITEM_BIND_CODE : ITEM_UNBIND_CODE;
    return HasLink() && KClientMessage(nId).U16(8).U16(nCode).I32(static_cast<int>(dwItemId)).Send();
}

bool g_SendTextRequest(int nId, const char* pszText)
{
    const KFieldText<REQUEST_TEXT_FIELD> text(pszText);
    return HasLink() && KClientMessage(nId).Text(text.szText, REQUEST_TEXT_FIELD).Send();
}

bool g_SendPairRequest(int nId, int nFirst, int nSecond)
{
    return HasLink() && KClientMessage(nId).I32(nFirst).I32(nSecond).Send();
}

bool g_SendMarketQuery(const KMarketGoods& query)
{
    // Word indexes into KMarketGoods, in sending order: word 13 is read at byte 52, word 24 at
    // byte 96. Moving a field of that record changes what is sent.
    static const int kWords[MARKET_QUERY_WORDS] = {13, 15, 16, 17, 18, 19, 20, 23, 24};
    if (!HasLink())
        return false;
    KClientMessage message(c2s_marketquery);
    for (int nWord : kWords)
    {
        int nValue;
        std::memcpy(&nValue, reinterpret_cast<const char*>(&query) + nWord * 4, sizeof(nValue));
        message.I32(nValue);
    }
    return message.Send();
}

bool g_SendFriendRequest(const char* pszName)
{
    const KFieldText<FRIEND_NAME_FIELD> name(pszName);
    return HasLink() && Extended(38, EXTENDED_FRIEND_REQUEST).Text(name.szText, FRIEND_NAME_FIELD).Send();
}

bool g_SendFriendAnswer(const char* pszName, bool bAccept)
{
    const KFieldText<FRIEND_NAME_FIELD> name(pszName);
    // Acceptance travels as 0 and refusal as 1, the reverse of bAccept.
    return HasLink() &&
           Extended(39, EXTENDED_FRIEND_ANSWER).Text(name.szText, FRIEND_NAME_FIELD).U8(bAccept ? 0 : 1).Send();
}
