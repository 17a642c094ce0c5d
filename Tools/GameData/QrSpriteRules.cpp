// The payment QR pictures: "<name>.qrs.txt" in the sources is the enciphered sprite "<name>.qrs",
// which only the engine's sprite reader opens. Its lines, "#" starting a comment:
//
//   module 12             pixels per module (1 to 64)
//   X..XX.X               a row of modules: "X" dark, "." light; every row as long as the first
//
// The modules become a one-frame SPR sprite, black on white, which is enciphered with AES-256-GCM
// under the key of the setting TQ_QR_SPRITE_KEY (64 hexadecimal digits) in the layout the engine
// reads: "QRS1", the payload's length, a random 12-byte nonce, the 16-byte tag, the ciphertext; the
// first 20 bytes are authenticated too.
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "GameDataRules.h"
#include "LittleEndian.h"
#include "PixelSprite.h"

namespace
{
const char kSuffix[] = ".qrs.txt";
const size_t kKeySize = 32, kNonceSize = 12, kTagSize = 16, kAuthSize = 20;

bool ReadModules(const std::string& text, int& module, std::vector<std::string>& rows, std::string& error)
{
    std::istringstream lines(text);
    std::string line;
    for (int number = 1; std::getline(lines, line); ++number)
    {
        std::istringstream in(line);
        std::string word;
        if (!(in >> word) || word[0] == '#')
            continue;
        if (word == "module")
        {
            if (!(in >> module) || module < 1 || module > 64)
                return LineFault(error, number, "module needs a size of 1 to 64 pixels");
            continue;
        }
        if (word.find_first_not_of("X.") != std::string::npos)
            return LineFault(error, number, "a row holds only 'X' and '.'");
        if (!rows.empty() && word.size() != rows[0].size())
            return LineFault(error, number, "the rows differ in length");
        rows.push_back(word);
    }
    if (module < 1 || rows.empty())
        return LineFault(error, 1, "a QR picture needs its module size and at least one row");
    return true;
}

// The modules as the text of a pixel sprite: "k" dark, "w" light.
std::string PixelText(int module, const std::vector<std::string>& rows)
{
    const size_t width = rows[0].size() * module;
    std::string text = "size " + std::to_string(width) + " " + std::to_string(rows.size() * module) +
                       "\ncolour k 0 0 0\ncolour w 255 255 255\nframe 0 0\n";
    for (const std::string& row : rows)
    {
        std::string pixels;
        for (char c : row)
            pixels.append(module, c == 'X' ? 'k' : 'w');
        for (int i = 0; i < module; ++i)
            text += pixels + "\n";
    }
    return text;
}

bool ReadKey(unsigned char* key, std::string& error)
{
    const char* hex = std::getenv("TQ_QR_SPRITE_KEY");
    const std::string digits = hex ? hex : "";
    if (digits.size() != 2 * kKeySize || digits.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
    {
        error = "the setting TQ_QR_SPRITE_KEY needs 64 hexadecimal digits to encipher a QR picture";
        return false;
    }
    for (size_t i = 0; i < kKeySize; ++i)
        key[i] = static_cast<unsigned char>(std::stoi(digits.substr(2 * i, 2), nullptr, 16));
    return true;
}

bool Encipher(const std::string& plain, const unsigned char* key, std::string& out, std::string& error)
{
    out.assign("QRS1");
    tq::PutLe32(out, static_cast<std::uint32_t>(plain.size()));
    unsigned char nonce[kNonceSize];
    if (RAND_bytes(nonce, sizeof nonce) != 1)
    {
        error = "no random nonce for a QR picture";
        return false;
    }
    out.append(reinterpret_cast<const char*>(nonce), kNonceSize);
    std::string cipher(plain.size(), '\0');
    unsigned char tag[kTagSize];
    EVP_CIPHER_CTX* context = EVP_CIPHER_CTX_new();
    int length = 0, last = 0;
    const bool done =
        context && EVP_EncryptInit_ex(context, EVP_aes_256_gcm(), nullptr, nullptr, nullptr) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_SET_IVLEN, kNonceSize, nullptr) == 1 &&
        EVP_EncryptInit_ex(context, nullptr, nullptr, key, nonce) == 1 &&
        EVP_EncryptUpdate(context, nullptr, &length, reinterpret_cast<const unsigned char*>(out.data()),
                          kAuthSize) == 1 &&
        EVP_EncryptUpdate(context, reinterpret_cast<unsigned char*>(&cipher[0]), &length,
                          reinterpret_cast<const unsigned char*>(plain.data()), static_cast<int>(plain.size())) == 1 &&
        EVP_EncryptFinal_ex(context, reinterpret_cast<unsigned char*>(&cipher[0]) + length, &last) == 1 &&
        EVP_CIPHER_CTX_ctrl(context, EVP_CTRL_GCM_GET_TAG, kTagSize, tag) == 1;
    EVP_CIPHER_CTX_free(context);
    if (!done)
    {
        error = "the QR picture could not be enciphered";
        return false;
    }
    out.append(reinterpret_cast<const char*>(tag), kTagSize);
    out += cipher;
    return true;
}

bool MakeQrSprite(const SourceFile& source, GameFile& out, std::string& error)
{
    out.gamePath = source.gamePath.substr(0, source.gamePath.size() - (sizeof(kSuffix) - 1)) + ".qrs";
    int module = 0;
    std::vector<std::string> rows;
    std::string sprite;
    unsigned char key[kKeySize];
    return ReadModules(source.bytes, module, rows, error) && PixelSpriteBytes(PixelText(module, rows), sprite, error) &&
           ReadKey(key, error) && Encipher(sprite, key, out.bytes, error);
}

GameDataRule s_QrSprite(kSuffix, "a payment QR picture, enciphered", &MakeQrSprite);
}
