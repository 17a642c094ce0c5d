#pragma once

#include <cstdint>

// The player's guild part: the guild it belongs to, its rank and the guild's treasury and texts
// as the server reports them, and the guild requests (sub-codes of message 253), each tested
// against the guild rules of g_TongData first.
class KPlayerTong
{
public:
    enum
    {
        NAME_SIZE = 32,
        TEXT_SIZE = 256,
        MAX_TONG_NAME = 12,      // bytes of a guild's name
        RANK_MEMBER = 0,
        RANK_MANAGER = 1,        // positions 0..55
        RANK_ELDER = 2,          // positions 0..1
        RANK_MASTER = 3,
        MANAGER_POSITIONS = 56,
        ELDER_POSITIONS = 2,
        FURTHER_VALUES = 4,
        CREATE_SENT = -1,        // ApplyCreate's result once every rule passed
    };

    KPlayerTong() { Release(); }

    // The entry of Player it belongs to: 0 or 1.
    void Bind(int nPlayerIndex) { m_nPlayerIndex = nPlayerIndex == 0 ? 0 : 1; }
    void Release();

    // Founding: 0..11 the first rule that failed (name, camp, guild, camp of the NPC, level,
    // leadership, money, team, founding item, trade or stall, reputation, fortune), CREATE_SENT
    // when the request went out.
    int ApplyCreate(int nCamp, const char* pszName);
    int ApplyJoin(std::uint32_t dwTongId);
    int ApplyInvite(int nNpcIndex);
    int ReplyJoinRequest(int nId, int nValue, int bAccept);
    int ReplyInviteRequest(int nId, int nValue, int bAccept);
    int ApplyInstate(int nFromRank, int nFromPos, int nToRank, int nToPos, const char* pszName);
    int ApplyKick(int nRank, int nPos, const char* pszName);
    int ApplyLeave();
    int ApplyChangeMaster(int nA, int nValue, const char* pszName);
    int ApplySaveMoney(int nAmount);
    int ApplyGetMoney(int nAmount);
    int ApplyChangeTitle(int nRank, int nPos, const char* pszName, const char* pszTitle);
    int ApplyChangeAgname(const char* pszName, int nValue);
    int ApplyChangeCamp(int nCamp);
    int ApplySaveSetting(const char* pszText, int nValue, const char* pszText2);
    int ApplySetOption(int nValue);
    int ApplyInfo(int nKind, int nA, int nValue, int nValue2, const char* pszName);

    // The server's guild messages: the founding prompt (138), the name request (139), an
    // invitation (140), the founding answer (152).
    void OnCreatePrompt(const unsigned char* pMsg, unsigned uSize);
    void SendNameRequest(const unsigned char* pMsg, unsigned uSize);
    void OnInvitation(const unsigned char* pMsg, unsigned uSize);
    void OnCreated(const unsigned char* pMsg, unsigned uSize);
    // A join the server confirmed: 1 for a camp 1..3 and a name of 1..12 bytes, else 0.
    int  OnJoined(int nCamp, const char* pszName, const char* pszMaster, const char* pszTitle);
    // The server's guild data (the guild relay's data block).
    void SyncTongData(const unsigned char* pMsg, unsigned uSize);

    void GetTongName(char* pszBuffer) const;
    void GetTitle(char* pszBuffer) const;
    bool CheckTongMember(std::uint32_t dwId) const { return m_nFlag && m_dwTongNameID == dwId && m_nFigure < 4; }
    bool CheckTongNameId(std::uint32_t dwId) const { return m_nFlag && m_dwTongNameID == dwId; }
    // A camp 1..3 other than the guild's: the guild and the player's NPC take it; 1 when taken.
    int  SetTongCamp(int nCamp);
    int  SetTongByte(int nValue);
    int  SetFurther0(int nValue);
    int  SetFurther1(int nValue);
    int  SetValueText(int nValue, const char* pszText);
    int  SetFurtherPair(int nValue2, int nValue3);

    int           m_nPlayerIndex = 1;    // the client's player until bound
    std::uint32_t m_dwTongNameID;        // g_FileName2Id of the guild name
    int           m_nFlag;               // 1 while in a guild
    int           m_nFigure;             // rank
    int           m_nCamp;               // 1..3; 4 from guild data without camp; 0 after reset
    int           m_nByte8;
    int           m_nByte9;
    int           m_nWord;
    int           m_nTongByte;
    char          m_szName[NAME_SIZE];
    char          m_szMasterName[NAME_SIZE];
    char          m_szTitle[NAME_SIZE];
    int           m_nValue;
    char          m_szText[TEXT_SIZE];
    int           m_nMoney;              // the treasury
    int           m_nFurther[FURTHER_VALUES];   // the first defaults to 1

private:
    bool Trading() const;
    int  CarriedMoney() const;
    bool IsMasterOrElder() const { return m_nFigure == RANK_MASTER || m_nFigure == RANK_ELDER; }
    void SetNpcCamp(int nCamp) const;
};
