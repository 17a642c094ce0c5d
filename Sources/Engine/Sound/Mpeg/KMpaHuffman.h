#pragma once

#include "KMpaBitReader.h"

// The Huffman codes of Layer III: the pair tables of the big-values region and the two quadruple
// tables of the count1 region, as lookup tables built once for the process.
class KMpaHuffman
{
public:
    struct Entry
    {
        unsigned short value;    // (x << 4) | y of a pair or the vwxy bits of a quadruple; for a link, the sub-table's first entry
        unsigned char  length;   // bits the code takes (below a link: beyond the first-level bits)
        unsigned char  subBits;  // 0 for a code, else the bits that index the sub-table
    };

    struct Table
    {
        const Entry* entries;   // null for table 0 (all values zero)
        int          rootBits;
        int          linBits;
    };

    // Table of a table_select value 0..31; 0 for the two selections the format does not use.
    static const Table* PairTable(int select);
    static const Table* QuadTable(int select);

    // The next symbol of a table that has entries.
    static unsigned Decode(KMpaBitReader& reader, const Table& table)
    {
        const Entry* e = &table.entries[reader.Peek(table.rootBits)];
        if (e->subBits)
        {
            reader.Skip(table.rootBits);
            e = &table.entries[e->value + reader.Peek(e->subBits)];
        }
        reader.Skip(e->length);
        return e->value;
    }
};
