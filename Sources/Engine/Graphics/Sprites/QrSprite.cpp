/*
 * Turns a whole enciphered sprite file in memory into the plain sprite file it carries.
 * g_QrDecipherFile checks the signature and the stored length against the size it is given, then
 * has Decipher run AES-256-GCM into a new block, which reaches the caller only when the tag
 * matches. The key is parsed once from the engine setting and kept in a static, so a later change
 * of the setting has no effect until the process restarts.
 */
#include "QrSprite.h"

#include <windows.h>

#include <bcrypt.h>

#include <cstdint>
#include <cstring>

#include "EngineSettings.h"
#include "MemoryFunctions.h"

namespace
{
const unsigned char kQrsSignature[4] = {'Q', 'R', 'S', '1'};
const unsigned long kNonceOffset     = 8;
const unsigned long kNonceSize       = 12;
const unsigned long kTagOffset       = 20;
const unsigned long kTagSize         = 16;
const unsigned long kAuthDataSize    = 20;   // signature, length and nonce
const unsigned long kKeySize         = 32;

struct KQrKey
{
    // Cleared when valid is false, so test valid before using them.
    unsigned char bytes[kKeySize];
    bool          valid;
};

int HexValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Exactly 64 hexadecimal digits, or no key at all.
KQrKey ReadKeySetting()
{
    KQrKey key = {};
    char text[2 * kKeySize + 2];
    key.valid = g_ReadEngineSetting(kSettingQrSpriteKey, text, sizeof(text)) == 2 * kKeySize;
    // The first bad digit clears valid, which also ends the loop. The high digit comes first: "1f"
    // gives 1 << 4 | 15 = 31.
    for (unsigned long i = 0; key.valid && i < kKeySize; ++i)
    {
        const int high = HexValue(text[2 * i]);
        const int low  = HexValue(text[2 * i + 1]);
        key.valid = high >= 0 && low >= 0;
        if (key.valid)
            key.bytes[i] = static_cast<unsigned char>(high << 4 | low);
    }
    // The digits are the key in another form. SecureZeroMemory is used because an optimiser may
    // drop a plain memset on a buffer that is not read again.
    SecureZeroMemory(text, sizeof(text));
    if (!key.valid)
        SecureZeroMemory(key.bytes, sizeof(key.bytes));
    return key;
}

const KQrKey& QrKey()
{
    // The first call fills the static while other threads wait for it; a failed read is kept just
    // as a good one is.
    static const KQrKey s_Key = ReadKeySetting();
    return s_Key;
}

uint32_t ReadLong(const unsigned char* bytes)
{
    // The top byte is widened to unsigned first, since 128 or more shifted by 24 would not fit a
    // signed int. Bytes 16, 1, 0, 0 give 16 + 256 = 272.
    return bytes[0] | bytes[1] << 8 | bytes[2] << 16 | static_cast<uint32_t>(bytes[3]) << 24;
}

// AES-256-GCM through CNG; every handle is closed and the key object cleared whatever happens.
bool Decipher(const unsigned char* file, unsigned long length, const KQrKey& secret, unsigned char* plain)
{
    BCRYPT_ALG_HANDLE provider = nullptr;
    BCRYPT_KEY_HANDLE key = nullptr;
    unsigned char* keyObject = nullptr;
    DWORD objectLength = 0;
    ULONG got = 0;
    // The chain stops at the first failure and leaves the later handles null, which the cleanup
    // below relies on. The GCM mode is set on the provider before the key is made because the key
    // takes its mode from there.
    bool done =
        BCRYPT_SUCCESS(BCryptOpenAlgorithmProvider(&provider, BCRYPT_AES_ALGORITHM, nullptr, 0)) &&
        BCRYPT_SUCCESS(BCryptSetProperty(provider, BCRYPT_CHAINING_MODE,
                                         reinterpret_cast<PUCHAR>(const_cast<wchar_t*>(BCRYPT_CHAIN_MODE_GCM)),
                                         sizeof(BCRYPT_CHAIN_MODE_GCM), 0)) &&
        BCRYPT_SUCCESS(BCryptGetProperty(provider, BCRYPT_OBJECT_LENGTH, reinterpret_cast<PUCHAR>(&objectLength),
                                         sizeof(objectLength), &got, 0)) &&
        got == sizeof(objectLength) && objectLength > 0 &&
        (keyObject = static_cast<unsigned char*>(g_MemAlloc(objectLength))) != nullptr &&
        BCRYPT_SUCCESS(BCryptGenerateSymmetricKey(provider, &key, keyObject, objectLength,
                                                  const_cast<PUCHAR>(secret.bytes), kKeySize, 0));
    if (done)
    {
        BCRYPT_AUTHENTICATED_CIPHER_MODE_INFO info;
        BCRYPT_INIT_AUTH_MODE_INFO(info);
        info.pbNonce    = const_cast<PUCHAR>(file + kNonceOffset);
        info.cbNonce    = kNonceSize;
        info.pbTag      = const_cast<PUCHAR>(file + kTagOffset);
        info.cbTag      = kTagSize;
        info.pbAuthData = const_cast<PUCHAR>(file);
        info.cbAuthData = kAuthDataSize;
        ULONG written = 0;
        // A wrong tag makes this call fail. GCM adds no padding, so the plain data must be exactly
        // as long as the ciphertext.
        done = BCRYPT_SUCCESS(BCryptDecrypt(key, const_cast<PUCHAR>(file + QRS_HEAD_SIZE), length, &info, nullptr, 0,
                                            plain, length, &written, 0)) &&
               written == length;
    }
    // The key goes first: it lives in the keyObject memory until it is destroyed.
    if (key)
        BCryptDestroyKey(key);
    if (keyObject)
    {
        SecureZeroMemory(keyObject, objectLength);
        g_MemFree(keyObject);
    }
    if (provider)
        BCryptCloseAlgorithmProvider(provider, 0);
    return done;
}
}

unsigned char* g_QrDecipherFile(const unsigned char* file, unsigned long size, unsigned long& plainSize)
{
    plainSize = 0;
    // The size test comes first, so that the signature and the length field are known to lie
    // inside the file.
    if (!file || size < QRS_HEAD_SIZE + 1 || size > QRS_HEAD_SIZE + QRS_MAX_PAYLOAD ||
        memcmp(file, kQrsSignature, sizeof(kQrsSignature)) != 0)
        return nullptr;
    const uint32_t length = ReadLong(file + 4);
    const KQrKey& key = QrKey();
    // The length is bounded before the head size is added, so the sum cannot wrap. A payload of
    // 100 needs a file of exactly 136 bytes.
    if (length < 1 || length > QRS_MAX_PAYLOAD || size != length + QRS_HEAD_SIZE || !key.valid)
        return nullptr;
    unsigned char* plain = static_cast<unsigned char*>(g_MemAlloc(length));
    if (!plain)
        return nullptr;
    if (!Decipher(file, length, key, plain))
    {
        // A failed decryption may already have written to the block, so it is cleared as well.
        g_QrReleasePlain(plain, length);
        return nullptr;
    }
    plainSize = length;
    return plain;
}

// The size must be the plainSize that came with the block: a larger one would clear memory beyond
// it, a smaller one would leave plain data behind.
void g_QrReleasePlain(unsigned char* plain, unsigned long size)
{
    if (!plain)
        return;
    SecureZeroMemory(plain, size);
    g_MemFree(plain);
}
