#include "JpegDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>

#include <jerror.h>
#include <jpeglib.h>

namespace
{
const int kMaxSide = 8192;
// The decoder's own buffers (a progressive picture keeps all its coefficients): a picture that needs
// more is refused rather than decoded.
const long kMaxDecoderMemory = 256L << 20;

struct Errors
{
    jpeg_error_mgr manager;
    jmp_buf        jump;
};

[[noreturn]] void Fail(j_common_ptr decoder)
{
    longjmp(reinterpret_cast<Errors*>(decoder->err)->jump, 1);
}

// Warnings mean damaged data, except for these, after which the picture is whole: bytes skipped
// before a marker, an unknown JFIF revision, an odd Adobe transform or ICC marker.
void OnMessage(j_common_ptr decoder, int level)
{
    if (level >= 0)
        return;
    switch (decoder->err->msg_code)
    {
    case JWRN_EXTRANEOUS_DATA:
    case JWRN_JFIF_MAJOR:
    case JWRN_ADOBE_XFORM:
    case JWRN_BOGUS_ICC:
        return;
    default:
        Fail(decoder);
    }
}

void Quiet(j_common_ptr) {}

// Only plain values live across the jump: the decoder state and the output block are released on
// either path.
unsigned char* Decode(jpeg_decompress_struct& decoder, Errors& errors, const unsigned char* data,
                      unsigned long size, int& width, int& height)
{
    unsigned char* volatile rgb = nullptr;
    if (setjmp(errors.jump))
    {
        jpeg_destroy_decompress(&decoder);
        free(rgb);
        return nullptr;
    }
    jpeg_create_decompress(&decoder);
    decoder.mem->max_memory_to_use = kMaxDecoderMemory;
    jpeg_mem_src(&decoder, data, size);
    if (jpeg_read_header(&decoder, TRUE) != JPEG_HEADER_OK || decoder.image_width < 1 ||
        decoder.image_width > kMaxSide || decoder.image_height < 1 || decoder.image_height > kMaxSide)
        Fail(reinterpret_cast<j_common_ptr>(&decoder));
    decoder.out_color_space = JCS_RGB;
    jpeg_start_decompress(&decoder);
    const size_t stride = static_cast<size_t>(decoder.output_width) * 3;
    if (decoder.output_components != 3 ||
        !(rgb = static_cast<unsigned char*>(malloc(stride * decoder.output_height))))
        Fail(reinterpret_cast<j_common_ptr>(&decoder));
    while (decoder.output_scanline < decoder.output_height)
    {
        JSAMPROW row = rgb + stride * decoder.output_scanline;
        jpeg_read_scanlines(&decoder, &row, 1);
    }
    // Reads on to the end marker: a picture cut before it is refused.
    jpeg_finish_decompress(&decoder);
    width = static_cast<int>(decoder.output_width);
    height = static_cast<int>(decoder.output_height);
    jpeg_destroy_decompress(&decoder);
    return rgb;
}
}

unsigned char* g_DecodeJpgRgb(const unsigned char* data, unsigned long size, int& width, int& height)
{
    if (!data || size == 0)
        return nullptr;
    jpeg_decompress_struct decoder;
    Errors errors;
    decoder.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = Fail;
    errors.manager.emit_message = OnMessage;
    errors.manager.output_message = Quiet;
    return Decode(decoder, errors, data, size, width, height);
}

void g_FreeJpgRgb(unsigned char* rgb)
{
    free(rgb);
}

unsigned short g_JpgPixel(const unsigned char* rgb, bool is555)
{
    if (is555)
        return static_cast<unsigned short>((rgb[0] >> 3) << 10 | (rgb[1] >> 3) << 5 | rgb[2] >> 3);
    return static_cast<unsigned short>((rgb[0] >> 3) << 11 | (rgb[1] >> 2) << 5 | rgb[2] >> 3);
}
