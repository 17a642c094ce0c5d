#pragma once

// The few matrix and vector functions of the Direct3D renderer's camera, written here so that the
// client needs no Direct3D extension library. Each gives its result in the first argument and
// returns it, with the platform's conventions: row vectors, left-handed view space, depth 0 to 1.
#include <d3d9.h>

// The view from pEye toward pAt with pUp above.
D3DMATRIX* D3DXMatrixLookAtLH(D3DMATRIX* pOut, const D3DVECTOR* pEye, const D3DVECTOR* pAt, const D3DVECTOR* pUp);
// The inverse of pMatrix, and its determinant when pDeterminant is given; null (pOut untouched) for a
// matrix without one.
D3DMATRIX* D3DXMatrixInverse(D3DMATRIX* pOut, float* pDeterminant, const D3DMATRIX* pMatrix);
// A perspective of fFovY radians up and down, width over height fAspect, between the two depths.
D3DMATRIX* D3DXMatrixPerspectiveFovLH(D3DMATRIX* pOut, float fFovY, float fAspect, float fNear, float fFar);
// A parallel projection of a fWidth x fHeight view between the two depths.
D3DMATRIX* D3DXMatrixOrthoLH(D3DMATRIX* pOut, float fWidth, float fHeight, float fNear, float fFar);
// The point pPoint through pWorld, pView and pProjection (null: none) onto the viewport.
D3DVECTOR* D3DXVec3Project(D3DVECTOR* pOut, const D3DVECTOR* pPoint, const D3DVIEWPORT9* pViewport,
                           const D3DMATRIX* pProjection, const D3DMATRIX* pView, const D3DMATRIX* pWorld);
