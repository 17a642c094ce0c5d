/*
 * Turns a byte vector into an NRV2B stream with libucl, which it starts on first use, and ends the
 * process with status 2 instead of returning a failure.
 */
#include "UclPack.h"

#include <ucl/ucl.h>

#include <cstdio>
#include <cstdlib>

namespace
{
void StartUcl()
{
    static const bool s_started = ucl_init() == UCL_E_OK;
    if (!s_started)
    {
        fprintf(stderr, "libucl did not start\n");
        exit(2);
    }
}
}

Bytes UclCompress(const Bytes& in, int level)
{
    StartUcl();
    // libucl's own bound for data that does not compress.
    Bytes out(in.size() + in.size() / 8 + 256);
    ucl_uint length = static_cast<ucl_uint>(out.size());
    static const unsigned char kNothing = 0;
    // data() of an empty vector may be null, so empty input passes a static byte's address with
    // length 0.
    const unsigned char* data = in.empty() ? &kNothing : in.data();
    if (ucl_nrv2b_99_compress(data, static_cast<ucl_uint>(in.size()), out.data(), &length, nullptr, level, nullptr,
                              nullptr) != UCL_E_OK)
    {
        fprintf(stderr, "libucl's NRV2B compressor failed\n");
        exit(2);
    }
    out.resize(length);
    return out;
}
