#pragma once

// A picture record of the renderers' genres 3 to 6 for a test: the name, image type and point,
// opaque, in the given render style, with no cache hint yet.
//
//   auto sprite = tq::PictureRecord<KDrawPicture>("\\spr\\a.spr", IMAGE_TYPE_SPRITE, 10, 20);
#include <cstdint>
#include <cstdio>

#include "iRepresentShell.h"

namespace tq
{
template <class Record>
Record PictureRecord(const char* name, int type, int x, int y, int style = RENDER_STYLE_COPY)
{
    Record record = {};
    std::snprintf(record.name, sizeof(record.name), "%s", name);
    record.imageType = static_cast<std::int16_t>(type);
    record.x = x;
    record.y = y;
    record.colour = 0xFF000000;
    record.renderStyle = static_cast<std::uint8_t>(style);
    record.cacheIndex = -1;
    return record;
}
}
