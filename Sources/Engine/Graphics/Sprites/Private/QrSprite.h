#pragma once

// QR sprite files: an SPR sprite file enciphered with AES-256-GCM, little-endian:
//   0 "QRS1", 4 payload length n (1 to 16 MiB), 8 the 12-byte nonce, 20 the 16-byte tag,
//   36 the n bytes of ciphertext; the first 20 bytes are authenticated as well.
// The key is the engine setting TQ_QR_SPRITE_KEY: 64 hexadecimal digits, read once on first use.
// Without a valid setting no QR sprite can be read.

enum
{
    QRS_HEAD_SIZE   = 36,
    QRS_MAX_PAYLOAD = 0x1000000,
};

// The plain sprite file of a whole QR file of size bytes, in a g_MemAlloc block of plainSize bytes;
// null when the file is malformed, the key is missing or the file fails authentication. A caller
// that drops the plain data clears it first (g_QrReleasePlain).
unsigned char* g_QrDecipherFile(const unsigned char* file, unsigned long size, unsigned long& plainSize);
void           g_QrReleasePlain(unsigned char* plain, unsigned long size);
