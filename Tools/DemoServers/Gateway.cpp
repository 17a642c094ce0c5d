/*
 * Answers a client's messages on a gateway connection, from login through the list, choice or
 * creation of a role to a permit that names a game server and carries a ticket. The first byte of
 * a message picks its handler. An accepted login stores the account name in the link, and the role
 * handlers look the account up by that name, so login has to come first. Fields of the account
 * record steer the replies: they can withhold one, alter it or refuse. Replies go out through the
 * link, each followed by a log line.
 */
#include "Servers.h"

#include <cstdio>

namespace demo
{
namespace
{
// Gateway messages.
const unsigned kAccountId = 65;          // request and response
const unsigned kRoleListId = 55;
const unsigned kNewRoleId = 69;
const unsigned kSelectRoleId = 97;
const unsigned kPermitId = 52;
const unsigned kNewRoleResultId = 141;

// The account request and response: id, length 110, action word, account, password, filler or
// account value, protocol version.
const size_t kAccountMessageSize = 111;
// Each offset is the end of the field before it: 1 + 2 + 4 = 7, 7 + 32 = 39, 39 + 64 = 103, 103 +
// 4 = 107, and the four version bytes end at 111.
const size_t kAccountAt = 7, kAccountSize = 32;
const size_t kPasswordAt = 39, kPasswordSize = 64;
const size_t kFillerAt = 103, kVersionAt = 107;
// A reply puts its result code in the low bits: code 1 goes out as 0x50001.
const std::uint32_t kLoginAction = 0x50000;

const size_t kRoleListHeadSize = 42;     // id, data length, 37 bytes nobody reads
const size_t kRoleEntrySize = 42;
const std::uint32_t kAppearanceMagic = 0x31504152;
// The id and a 32-byte name.
const size_t kSelectRoleSize = 33;
// The 42-byte head, then sex (1), series (1) and home (2).
const size_t kNewRoleNameAt = 46;

// The hex of the request with the password block hidden: the log is read by people.
std::string MaskedHex(const Bytes& request)
{
    std::string hex = Hex(request);
    // Each byte takes three characters in the hex, its two digits first, so byte 39 starts at
    // character 117. The second bound keeps a short request from indexing past the end.
    for (size_t i = kPasswordAt; i < kPasswordAt + kPasswordSize && i < request.size(); ++i)
        hex.replace(i * 3, 2, "**");
    return hex;
}

// The password cut or zero-padded to the full 64 bytes. The login compares whole blocks, so
// nonzero bytes after a right password make it wrong.
std::string PasswordBlock(const std::string& password)
{
    Bytes block = password.substr(0, kPasswordSize);
    block.append(kPasswordSize - block.size(), '\0');
    return block;
}
}

std::string EventHead(const Link& link, const char* direction, unsigned id)
{
    return link.kind + " " + std::to_string(link.id) + " " + direction + " " + std::to_string(id);
}

void Gateway::Receive(Link& link, const Bytes& message)
{
    switch (GetU8(message, 0))
    {
    case kAccountId:
        AccountRequest(link, message);
        break;
    case kSelectRoleId:
        SelectRole(link, message);
        break;
    case kNewRoleId:
        NewRole(link, message);
        break;
    // An unknown id is only logged; the client gets no reply.
    default:
        m_log(EventHead(link, "recv", GetU8(message, 0)) + " unknown size=" + std::to_string(message.size()) +
              " bytes=" + Hex(message));
    }
}

void Gateway::AccountRequest(Link& link, const Bytes& message)
{
    // The exact size keeps every fixed offset read below inside the message.
    if (message.size() != kAccountMessageSize)
    {
        m_log(EventHead(link, "recv", kAccountId) + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::string name = GetText(message, kAccountAt, kAccountSize);
    Account* account = m_world.Find(name);
    const std::string block = message.substr(kPasswordAt, kPasswordSize);
    // This word is both the log text and the verdict tested below.
    const char* password = !account ? "unknown-account" : block == PasswordBlock(account->password) ? "match" : "wrong";
    char numbers[96];
    std::snprintf(numbers, sizeof numbers, " length=%u action=0x%08x", GetU16(message, 1), GetU32(message, 3));
    m_log(EventHead(link, "recv", kAccountId) + " account-request size=111" + numbers + " account=" + Quoted(name) +
          " account-field=" + FieldForm(message, kAccountAt, kAccountSize) + " password=" + password +
          " filler=" + Hex(message.substr(kFillerAt, 4)) + " version=" + std::to_string(GetU32(message, kVersionAt)) +
          " bytes=" + MaskedHex(message));
    // Tested before the password, so a silent account answers neither a right nor a wrong one. An
    // unknown account still gets its reply.
    if (account && account->silent)
        return;
    if (!account || std::string(password) != "match")
    {
        // The demo world's code for an unknown account or a wrong password.
        Account stranger;
        // The blank account supplies the value and echo here, so a wrong password does not bring
        // out the settings of the account that was found.
        AccountResponse(link, stranger, 2, message);
        return;
    }
    AccountResponse(link, *account, account->code, message);
    // Only code 1 logs the link in; with another code its account name stays as it was.
    if (account->code != 1)
        return;
    link.account = account->name;
    // The link is already logged in, so a role can be selected even when the list is withheld.
    if (!account->rolesSilent)
        RoleList(link, *account);
}

void Gateway::AccountResponse(Link& link, const Account& account, unsigned code, const Bytes& request)
{
    Bytes reply;
    PutU8(reply, kAccountId);
    // The length leaves out the id byte: 110 for a message of 111.
    PutU16(reply, kAccountMessageSize - 1);
    PutU32(reply, kLoginAction | code);
    // The client knows its own answer by the account and password it sent.
    Bytes accountField = request.substr(kAccountAt, kAccountSize);
    Bytes passwordField = request.substr(kPasswordAt, kPasswordSize);
    // PasswordBlock serves here just for its zero padding, cut to the 32 bytes of the account
    // field.
    if (account.echo == "other-account")
        accountField = PasswordBlock("someone-else").substr(0, kAccountSize);
    if (account.echo == "other-password")
        passwordField = PasswordBlock("00000000000000000000000000000000");
    reply += accountField + passwordField;
    // The value takes the filler's place at 103 and the zeros the version's, so the reply is as
    // long as the request.
    PutU32(reply, account.value);
    PutZeros(reply, 4);
    link.sendFrame(reply);
    m_log(EventHead(link, "sent", kAccountId) + " account-response code=" + std::to_string(code) +
          " value=" + std::to_string(account.value));
}

void Gateway::RoleList(Link& link, const Account& account)
{
    const size_t count = account.roles.size();
    const size_t appearanceSize = account.appearance ? AppearanceSize(account.appearance) : 0;
    // Built before the head, which must state its length. Two roles without appearance give 1 + 2
    // * 42 = 85 bytes, and a message of 127.
    Bytes data;
    PutU8(data, static_cast<unsigned>(count));
    for (const Role& role : account.roles)
    {
        PutText(data, role.name, 32);
        PutU8(data, role.sex);
        PutU8(data, role.series);
        PutU32(data, role.faction);
        PutU16(data, role.level);
        PutZeros(data, 2);
    }
    if (account.appearance)
    {
        PutU32(data, kAppearanceMagic);
        PutU32(data, account.appearance);
        PutU32(data, static_cast<std::uint32_t>(count));
        for (size_t i = 0; i < count; ++i)
            data += AppearanceBytes(i, appearanceSize);
    }
    Bytes reply;
    PutU8(reply, kRoleListId);
    PutU32(reply, static_cast<std::uint32_t>(data.size()));
    // Pads the 5 bytes written so far to 42, so it must come before the data is appended.
    PutZeros(reply, kRoleListHeadSize - reply.size());
    reply += data;
    link.sendFrame(reply);
    m_log(EventHead(link, "sent", kRoleListId) + " role-list roles=" + std::to_string(count) +
          " appearance=" + std::to_string(account.appearance) + " length=" + std::to_string(data.size()));
}

void Gateway::SelectRole(Link& link, const Bytes& message)
{
    if (message.size() != kSelectRoleSize)
    {
        m_log(EventHead(link, "recv", kSelectRoleId) + " malformed size=" + std::to_string(message.size()));
        return;
    }
    const std::string role = GetText(message, 1, 32);
    Account* account = m_world.Find(link.account);
    bool known = false;
    // The conditional yields a temporary copy that lives as long as the loop; without an account
    // the loop runs over nothing.
    for (const Role& r : account ? account->roles : std::vector<Role>())
        known = known || r.name == role;
    m_log(EventHead(link, "recv", kSelectRoleId) + " select-role size=33 role=" + Quoted(role) +
          " role-field=" + FieldForm(message, 1, 32) + " role-known=" + (known ? "yes" : "no"));
    if (!account || account->permitSilent)
        return;
    // A role the account lacks is not turned away here: Permit answers it with 0 granted.
    link.selectedRole = role;
    Permit(link, *account, role);
}

void Gateway::NewRole(Link& link, const Bytes& message)
{
    const std::uint32_t length = GetU32(message, 1);
    // At least one name byte must follow offset 46, and the stated length must cover all after the
    // head. "Abc" with its zero makes 50 bytes, length 8. The reads below rely on this.
    if (message.size() <= kNewRoleNameAt || message.size() != kRoleListHeadSize + length)
    {
        m_log(EventHead(link, "recv", kNewRoleId) + " malformed size=" + std::to_string(message.size()) +
              " length=" + std::to_string(length));
        return;
    }
    // Nonzero bytes in the head are reported as dirty, but the request still goes on.
    bool zeros = true;
    for (size_t i = 5; i < kRoleListHeadSize; ++i)
        zeros = zeros && message[i] == 0;
    const std::string name = GetText(message, kNewRoleNameAt, message.size() - kNewRoleNameAt);
    // True when the text runs right up to a zero in the last byte: for "Abc", 3 + 1 == 50 - 46. It
    // only affects the log.
    const bool terminated = message.back() == 0 && name.size() + 1 == message.size() - kNewRoleNameAt;
    m_log(EventHead(link, "recv", kNewRoleId) + " new-role size=" + std::to_string(message.size()) +
          " length=" + std::to_string(length) + " head=" + (zeros ? "clean" : "dirty") +
          " sex=" + std::to_string(GetU8(message, 42)) + " series=" + std::to_string(GetU8(message, 43)) +
          " home=" + std::to_string(GetU16(message, 44)) + " role=" + Quoted(name) +
          " terminated=" + (terminated ? "yes" : "no"));
    Account* account = m_world.Find(link.account);
    if (!account || account->newRoleSilent)
        return;
    const bool ok = !account->refuseNewRole;
    Bytes reply;
    PutU8(reply, kNewRoleResultId);
    PutText(reply, name, 32);
    PutU8(reply, ok ? 1 : 0);
    link.sendFrame(reply);
    m_log(EventHead(link, "sent", kNewRoleResultId) + " new-role-result ok=" + (ok ? "1" : "0"));
    if (!ok)
        return;
    Role role;
    role.name = name;
    role.sex = GetU8(message, 42);
    role.series = GetU8(message, 43);
    // The role must be in the list before Permit runs, since Permit grants nothing for a role it
    // cannot find there.
    account->roles.push_back(role);
    link.selectedRole = name;
    if (!account->permitSilent)
        Permit(link, *account, name);
}

void Gateway::Permit(Link& link, const Account& account, const std::string& role)
{
    bool known = false;
    for (const Role& r : account.roles)
        known = known || r.name == role;
    // The reply and ticket may name another role than the one asked for, while the grant depends
    // on the one asked for.
    const std::string named = account.permitRole.empty() ? role : account.permitRole;
    // A role the account does not have gets no entry.
    const unsigned granted = known ? account.permitGranted : 0;
    // A negative permitPort selects the game server's port, read through a reference and so
    // current at each permit; 0 is sent as it is.
    const unsigned port = account.permitPort >= 0 ? static_cast<unsigned>(account.permitPort) : m_gamePort;
    const std::string ticket = m_world.NewTicket(account.name, named);
    Bytes reply;
    PutU8(reply, kPermitId);
    reply += ticket;
    PutText(reply, named, 64);
    PutU8(reply, granted);
    const unsigned char address[4] = {127, 0, 0, 1};
    for (unsigned char part : address)
        PutU8(reply, part);
    PutU16(reply, port);
    link.sendFrame(reply);
    m_log(EventHead(link, "sent", kPermitId) + " permit role=" + Quoted(named) + " granted=" + std::to_string(granted) +
          " address=127.0.0.1 port=" + std::to_string(port) + " ticket=" + Hex(ticket));
}
}
