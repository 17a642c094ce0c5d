#pragma once

// One magic attribute of an item, a skill or a state: the attribute id (MagicAttribName.h; 0 or -1
// is an empty record) and three values whose meaning depends on the attribute.
struct KMagicAttrib
{
    int nAttribType;
    int nValue[3];
};
static_assert(sizeof(KMagicAttrib) == 16, "an attribute record is four 32-bit words");
