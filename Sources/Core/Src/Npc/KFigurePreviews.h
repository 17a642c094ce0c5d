#pragma once

// The character figures the user interface shows outside the world: the player's own figure
// (riding, on foot and a horse preview), the appearance catalogue's 64 figures and the three
// figures of the role selection. Each slot keeps its appearance object and what it was built with,
// so that an unchanged request only paints again.
#include <cstdint>
#include <memory>

#include "PreviewRecords.h"

class KNpcRes;
class KNpcResList;

class KFigurePreviews
{
public:
    enum
    {
        OWN_SLOTS = 3,          // 0 riding, 1 on foot, 2 a horse item's preview
        CATALOGUE_SLOTS = 64,
        ROLE_SLOTS = 3,
        POSES = 5,
    };

    explicit KFigurePreviews(KNpcResList& list);
    ~KFigurePreviews();

    // Scene code 19: param 1 and -1 free slots, -2 reads the figure's part sprites back, 0 and 1
    // paint the player, 2 and above the horse item param - 2. 1, or 0 when refused.
    int PaintOwn(KUiAvatarPaint* pRecord, intptr_t nParam);
    // Scene code 20: param 1 frees every slot. 1 painted, -1 not painted, 0 refused.
    int PaintCatalogue(const KUiNpcPreview* pRequest, intptr_t nParam);
    // Scene code 21: param 1 frees every slot. 1 painted, -1 not painted, 0 refused.
    int PaintRole(const KUiRolePreview* pRecord, intptr_t nParam);
    void FreeAll();

    // The appearance object of a slot (pool 19, 20 or 21), null when it has none.
    const KNpcRes* SlotObject(int nPool, int nSlot) const;

    // The sprite action of a pose 0..4.
    static int PoseAction(int nPose);

private:
    // The parts as the appearance was last given them.
    struct KParts
    {
        int nHelm, nArmor, nWeapon, nArmorExtra, nHorse, nHorseExtra, bRiding, nPose;
    };
    struct KOwnSlot
    {
        std::unique_ptr<KNpcRes> pRes;
        int nSex = -1;
        KParts Last{};
    };
    struct KCatalogueSlot
    {
        std::unique_ptr<KNpcRes> pRes;
        KUiNpcPreview Request{};
        bool bValid = false;
    };
    struct KRoleSlot
    {
        std::unique_ptr<KNpcRes> pRes;
        int nSex = -1;
        KParts Built{};
    };

    std::unique_ptr<KNpcRes> Build(const char* pszType);

    KNpcResList& m_List;
    KOwnSlot m_Own[OWN_SLOTS];
    KCatalogueSlot m_Catalogue[CATALOGUE_SLOTS];
    KRoleSlot m_Role[ROLE_SLOTS];
};

extern KFigurePreviews g_FigurePreviews;
