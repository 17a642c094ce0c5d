#pragma once

#include "EngineApi.h"

// MD5 message digest (RFC 1321).
typedef unsigned char md5_byte_t;
typedef unsigned int  md5_word_t;

struct md5_state_s
{
    md5_word_t count[2];   // message length in bits, low word first
    md5_word_t abcd[4];
    md5_byte_t buf[64];
};
typedef md5_state_s md5_state_t;

ENGINE_API void md5_init(md5_state_t* state);
ENGINE_API void md5_append(md5_state_t* state, const md5_byte_t* data, int length);
ENGINE_API void md5_finish(md5_state_t* state, md5_byte_t digest[16]);

// 32 upper-case hex digits of the text's MD5 into out (33 characters); 0 for a null out or an
// empty text, which leaves out empty.
ENGINE_API int ZNT_StringToMD5String(char* out, const char* text);
