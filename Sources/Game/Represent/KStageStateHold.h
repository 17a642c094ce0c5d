#pragma once

// A texture stage state changed for the life of a scope: what it was is put back at the end, so a
// draw leaves the renderer's baseline states as it found them.
#include <d3d9.h>

class KStageStateHold
{
public:
    KStageStateHold(IDirect3DDevice9* pDevice, DWORD uStage, D3DTEXTURESTAGESTATETYPE state, DWORD uValue)
        : m_pDevice(pDevice), m_uStage(uStage), m_State(state), m_uSaved(0)
    {
        m_pDevice->GetTextureStageState(m_uStage, m_State, &m_uSaved);
        m_pDevice->SetTextureStageState(m_uStage, m_State, uValue);
    }
    ~KStageStateHold() { m_pDevice->SetTextureStageState(m_uStage, m_State, m_uSaved); }
    KStageStateHold(const KStageStateHold&) = delete;
    KStageStateHold& operator=(const KStageStateHold&) = delete;

    // The value for the next draws, until the scope ends.
    void Set(DWORD uValue) { m_pDevice->SetTextureStageState(m_uStage, m_State, uValue); }

private:
    IDirect3DDevice9* m_pDevice;
    DWORD m_uStage;
    D3DTEXTURESTAGESTATETYPE m_State;
    DWORD m_uSaved;
};
