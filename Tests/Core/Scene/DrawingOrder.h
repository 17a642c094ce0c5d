#pragma once

// Built-in objects and moving things made in a test for the drawing order, and the order in which
// the recording renderer saw them drawn.
#include <deque>
#include <string>
#include <vector>

#include "RecordingRepresentShell.h"
#include "Scene/KSceneObjTree.h"
#include "Scene/KSceneRegion.h"

class DrawingSet
{
public:
    // A wall standing on the line (x1, y1)..(x2, y2), a picture of its four points that casts a
    // shadow; flags 0x210 as the generator writes walls.
    KSceneTreeEntry* Wall(const std::string& name, int x1, int y1, int x2, int y2, int width = 200, int height = 200,
                          std::uint32_t flags = 0x210)
    {
        KSceneBuildinObject& object = m_Objects.emplace_back();
        object = KSceneBuildinObject{};
        object.dwFlags = flags;
        const int top = height * 1024 / 887;
        const int points[4][3] = {{x1, y1, top}, {x2, y2, top}, {x2, y2, 0}, {x1, y1, 0}};
        for (int i = 0; i < 4; ++i)
            for (int k = 0; k < 3; ++k)
                object.Points[i][k] = points[i][k];
        object.nWidth = static_cast<std::int16_t>(width);
        object.nHeight = static_cast<std::int16_t>(height);
        name.copy(object.szName, sizeof(object.szName) - 1);
        object.Anchor[0] = x1;
        object.Anchor[1] = y1;
        object.nLineX2 = x2;
        object.nLineY2 = y2;
        object.fSlope = x2 != x1 ? float(y2 - y1) / float(x2 - x1) : 0.0f;
        object.fIntercept = float(y1) - object.fSlope * float(x1);
        KSceneTreeEntry& entry = m_Entries.emplace_back();
        entry = KSceneTreeEntry{};
        entry.nKind = KSceneTreeEntry::BUILDIN;
        entry.x1 = x1;
        entry.y1 = y1;
        entry.x2 = x2;
        entry.y2 = y2;
        entry.fSlope = object.fSlope;
        entry.fIntercept = object.fIntercept;
        entry.nCacheIndex = -1;
        entry.pObject = &object;
        return &entry;
    }
    // A moving thing of kind 2 at (x, y), drawn in the passes of its layers.
    KSceneTreeEntry* Thing(int id, int x, int y, unsigned layers = LAYER_SORTED, int kind = 2)
    {
        KSceneTreeEntry& entry = m_Entries.emplace_back();
        entry = KSceneTreeEntry{};
        entry.nKind = KSceneTreeEntry::DYNAMIC;
        entry.x1 = entry.x2 = x;
        entry.y1 = entry.y2 = y + 6;
        entry.nObjKind = kind;
        entry.nObjId = id;
        entry.uLayers = layers;
        return &entry;
    }

private:
    std::deque<KSceneBuildinObject> m_Objects;
    std::deque<KSceneTreeEntry> m_Entries;
};

// What the renderer drew, a word per record: "wall <name> <source left>-<source right>" for a
// four-point picture, "picture <name>" for a picture, "thing <index>" for a moving thing (the
// point the recording game objects draw), "light map" for the light map handed over.
inline std::vector<std::string> DrawnOrder(const tq::RecordingRepresentShell& represent)
{
    std::vector<std::string> order;
    for (const tq::RecordedCall& call : represent.Log().All())
    {
        if (call.nSlot == 28)
        {
            order.push_back("light map");
            continue;
        }
        if (call.nSlot != 20)
            continue;
        const size_t size = tq::RecordingRepresentShell::RecordSize(static_cast<std::uint32_t>(call.n[1]));
        for (long long i = 0; i < call.n[0]; ++i)
        {
            const std::string bytes = call.s[0].substr(i * size, size);
            switch (call.n[1])
            {
            case DRAW_GENRE_POINT:
            {
                KDrawPoint point{};
                bytes.copy(reinterpret_cast<char*>(&point), sizeof(point));
                order.push_back("thing " + std::to_string(point.colour));
                break;
            }
            case DRAW_GENRE_PICTURE_EX:
            {
                KDrawPictureEx picture{};
                bytes.copy(reinterpret_cast<char*>(&picture), sizeof(picture));
                order.push_back("wall " + std::string(picture.name) + " " + std::to_string(picture.srcLeft) + "-" +
                                std::to_string(picture.srcRight));
                break;
            }
            case DRAW_GENRE_PICTURE:
            {
                KDrawPicture picture{};
                bytes.copy(reinterpret_cast<char*>(&picture), sizeof(picture));
                order.push_back("picture " + std::string(picture.name));
                break;
            }
            default:
                order.push_back("genre " + std::to_string(call.n[1]));
            }
        }
    }
    return order;
}
