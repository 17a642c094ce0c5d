#pragma once

// Stands in for the core's drawing and lighting of single game objects (the logic's seams
// g_pfnDrawGameObject and g_pfnGetObjectLightInfo) while it lives, for the scene's tests. Every
// draw is recorded and drawn as a point through the renderer, so that with the recording renderer
// the moving things show in one sequence with the scene's pictures: the point's colour is the
// object's index and its z the pass. The lights a test gives are answered by kind and index.
//
//   tq::RecordingGameObjects objects;
//   objects.SetLight(7, 3, {x, y, 0, 0xFFFF0000, 96});
//   ... paint ...
//   objects.Draws()   // {kind, index, x, y, flags} in order
#include <map>
#include <utility>
#include <vector>

#include "Scene/CoreDrawGameObject.h"
#include "Start/CoreGlobals.h"
#include "iRepresentShell.h"

namespace tq
{
class RecordingGameObjects
{
public:
    struct Draw
    {
        int nKind, nIndex, x, y, nFlags;
        bool operator==(const Draw& o) const
        {
            return nKind == o.nKind && nIndex == o.nIndex && x == o.x && y == o.y && nFlags == o.nFlags;
        }
    };

    RecordingGameObjects() : m_pfnDraw(g_pfnDrawGameObject), m_pfnLight(g_pfnGetObjectLightInfo)
    {
        s_pThis = this;
        g_pfnDrawGameObject = &DrawObject;
        g_pfnGetObjectLightInfo = &LightInfo;
    }
    ~RecordingGameObjects()
    {
        g_pfnDrawGameObject = m_pfnDraw;
        g_pfnGetObjectLightInfo = m_pfnLight;
        s_pThis = nullptr;
    }
    RecordingGameObjects(const RecordingGameObjects&) = delete;
    RecordingGameObjects& operator=(const RecordingGameObjects&) = delete;

    void SetLight(int nKind, int nIndex, const KLightInfo& light) { m_Lights[{nKind, nIndex}] = light; }
    const std::vector<Draw>& Draws() const { return m_Draws; }
    // The indexes drawn in one pass, in order.
    std::vector<int> Indexes(int nFlags) const
    {
        std::vector<int> indexes;
        for (const Draw& draw : m_Draws)
            if (draw.nFlags == nFlags)
                indexes.push_back(draw.nIndex);
        return indexes;
    }
    // The indexes of one kind drawn in one pass, in order.
    std::vector<int> Indexes(int nFlags, int nKind) const
    {
        std::vector<int> indexes;
        for (const Draw& draw : m_Draws)
            if (draw.nFlags == nFlags && draw.nKind == nKind)
                indexes.push_back(draw.nIndex);
        return indexes;
    }
    void Clear() { m_Draws.clear(); }

private:
    static void DrawObject(int nKind, int nIndex, int x, int y, int, int, int nFlags)
    {
        s_pThis->m_Draws.push_back({nKind, nIndex, x, y, nFlags});
        if (!g_pRepresent)
            return;
        KDrawPoint point = {x, y, nFlags, static_cast<std::uint32_t>(nIndex)};
        g_pRepresent->DrawPrimitives(1, &point, DRAW_GENRE_POINT, false);
    }
    static int LightInfo(int nKind, int nIndex, KLightInfo* pInfo)
    {
        auto found = s_pThis->m_Lights.find({nKind, nIndex});
        if (found == s_pThis->m_Lights.end())
            return 1;
        *pInfo = found->second;
        return 0;
    }

    void (*m_pfnDraw)(int, int, int, int, int, int, int);
    int (*m_pfnLight)(int, int, KLightInfo*);
    std::vector<Draw> m_Draws;
    std::map<std::pair<int, int>, KLightInfo> m_Lights;
    static inline RecordingGameObjects* s_pThis = nullptr;
};
}
