/*
 * Builds the camera's 4 x 4 matrices on plain Direct3D structs and carries points through them to
 * the screen. Points are rows multiplied from the left, so translation sits in the fourth row and
 * a product applies its left factor first. The view and projection builders fill matrices that
 * D3DXVec3Project can chain before dividing by w. No state is kept between calls.
 */
#include "D3DXMath.h"

#include <cmath>
#include <initializer_list>

namespace
{
D3DVECTOR Subtract(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return {a.x - b.x, a.y - b.y, a.z - b.z};
}

D3DVECTOR Cross(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Dot(const D3DVECTOR& a, const D3DVECTOR& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

// A zero vector stays zero.
D3DVECTOR Normalise(const D3DVECTOR& a)
{
    const float fLength = std::sqrt(Dot(a, a));
    // Reached when eye and target coincide: the axis becomes zero instead of NaN from 0 / 0.
    if (fLength == 0.0f)
        return {0.0f, 0.0f, 0.0f};
    return {a.x / fLength, a.y / fLength, a.z / fLength};
}

D3DMATRIX Multiply(const D3DMATRIX& a, const D3DMATRIX& b)
{
    D3DMATRIX product;
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            product.m[r][c] = a.m[r][0] * b.m[0][c] + a.m[r][1] * b.m[1][c] + a.m[r][2] * b.m[2][c] +
                              a.m[r][3] * b.m[3][c];
    return product;
}

D3DMATRIX Identity()
{
    D3DMATRIX m = {};
    m._11 = m._22 = m._33 = m._44 = 1.0f;
    return m;
}

// The determinant of the 3 x 3 matrix left when row r and column c are struck out.
float Minor(const D3DMATRIX& m, int r, int c)
{
    // The indices that survive the strike, in ascending order: r = 1 leaves rows 0, 2 and 3.
    int rows[3], columns[3];
    for (int i = 0, nr = 0, nc = 0; i < 4; ++i)
    {
        if (i != r)
            rows[nr++] = i;
        if (i != c)
            columns[nc++] = i;
    }
    auto at = [&](int i, int j) { return m.m[rows[i]][columns[j]]; };
    return at(0, 0) * (at(1, 1) * at(2, 2) - at(1, 2) * at(2, 1)) -
           at(0, 1) * (at(1, 0) * at(2, 2) - at(1, 2) * at(2, 0)) +
           at(0, 2) * (at(1, 0) * at(2, 1) - at(1, 1) * at(2, 0));
}
}

D3DMATRIX* D3DXMatrixLookAtLH(D3DMATRIX* pOut, const D3DVECTOR* pEye, const D3DVECTOR* pAt, const D3DVECTOR* pUp)
{
    const D3DVECTOR zAxis = Normalise(Subtract(*pAt, *pEye));
    // The order of the factors makes the space left-handed: up (0,1,0) cross forward (0,0,1) gives
    // right (1,0,0).
    const D3DVECTOR xAxis = Normalise(Cross(*pUp, zAxis));
    // Needs no normalising: the cross product of two perpendicular unit vectors is already a unit
    // vector.
    const D3DVECTOR yAxis = Cross(zAxis, xAxis);
    *pOut = {xAxis.x, yAxis.x, zAxis.x, 0.0f,
             xAxis.y, yAxis.y, zAxis.y, 0.0f,
             xAxis.z, yAxis.z, zAxis.z, 0.0f,
             -Dot(xAxis, *pEye), -Dot(yAxis, *pEye), -Dot(zAxis, *pEye), 1.0f};
    return pOut;
}

// The adjugate over the determinant, the cofactors expanded along the first row.
D3DMATRIX* D3DXMatrixInverse(D3DMATRIX* pOut, float* pDeterminant, const D3DMATRIX* pMatrix)
{
    const D3DMATRIX& m = *pMatrix;
    float cofactors[4][4];
    // All sixteen cofactors are taken before pOut is written, so pOut may be pMatrix itself.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            cofactors[r][c] = ((r + c) % 2 ? -1.0f : 1.0f) * Minor(m, r, c);
    const float fDeterminant = m._11 * cofactors[0][0] + m._12 * cofactors[0][1] + m._13 * cofactors[0][2] +
                               m._14 * cofactors[0][3];
    if (pDeterminant)
        *pDeterminant = fDeterminant;
    // Only an exact zero counts as singular, and the caller's determinant is already stored by
    // then.
    if (fDeterminant == 0.0f)
        return nullptr;
    // The swapped indices transpose the cofactors, which makes them the adjugate.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            pOut->m[r][c] = cofactors[c][r] / fDeterminant;
    return pOut;
}

D3DMATRIX* D3DXMatrixPerspectiveFovLH(D3DMATRIX* pOut, float fFovY, float fAspect, float fNear, float fFar)
{
    const float fYScale = 1.0f / std::tan(fFovY / 2.0f);
    // With near 1 and far 5 this is 1.25: depth 1 gives (1.25 - 1.25) / 1 = 0, depth 5 gives (6.25
    // - 1.25) / 5 = 1.
    const float fDepth = fFar / (fFar - fNear);
    *pOut = {fYScale / fAspect, 0.0f, 0.0f, 0.0f,
             0.0f, fYScale, 0.0f, 0.0f,
             0.0f, 0.0f, fDepth, 1.0f,
             0.0f, 0.0f, -fNear * fDepth, 0.0f};
    return pOut;
}

// The fourth column leaves w at 1, so size does not shrink with distance and depth is linear: from
// near 1 to far 5, depth 3 gives 0.75 - 0.25 = 0.5.
D3DMATRIX* D3DXMatrixOrthoLH(D3DMATRIX* pOut, float fWidth, float fHeight, float fNear, float fFar)
{
    *pOut = {2.0f / fWidth, 0.0f, 0.0f, 0.0f,
             0.0f, 2.0f / fHeight, 0.0f, 0.0f,
             0.0f, 0.0f, 1.0f / (fFar - fNear), 0.0f,
             0.0f, 0.0f, fNear / (fNear - fFar), 1.0f};
    return pOut;
}

D3DVECTOR* D3DXVec3Project(D3DVECTOR* pOut, const D3DVECTOR* pPoint, const D3DVIEWPORT9* pViewport,
                           const D3DMATRIX* pProjection, const D3DMATRIX* pView, const D3DMATRIX* pWorld)
{
    D3DMATRIX m = Identity();
    // World, view, projection is the order in which the point meets them; a null one acts as the
    // identity.
    for (const D3DMATRIX* pStep : {pWorld, pView, pProjection})
        if (pStep)
            m = Multiply(m, *pStep);
    const D3DVECTOR& p = *pPoint;
    const float w = p.x * m._14 + p.y * m._24 + p.z * m._34 + m._44;
    const float x = (p.x * m._11 + p.y * m._21 + p.z * m._31 + m._41) / w;
    const float y = (p.x * m._12 + p.y * m._22 + p.z * m._32 + m._42) / w;
    const float z = (p.x * m._13 + p.y * m._23 + p.z * m._33 + m._43) / w;
    // Y is flipped because screen rows grow downward: on an 800 x 600 viewport at the origin,
    // (0.5, 0.5) lands on (600, 150).
    const D3DVIEWPORT9& v = *pViewport;
    *pOut = {v.X + (1.0f + x) * v.Width / 2.0f, v.Y + (1.0f - y) * v.Height / 2.0f, v.MinZ + z * (v.MaxZ - v.MinZ)};
    return pOut;
}
