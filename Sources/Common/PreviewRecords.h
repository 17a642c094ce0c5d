#pragma once

// The figure records of scene codes 19, 20 and 21: the player's own figure, an appearance from the
// catalogue and a role of the role list, drawn by the core into the caller's rectangle.
#include <cstddef>

// Scene code 19: paint record and request of the player's own figure (1376 bytes).
struct KUiAvatarPaint
{
    int nX;
    int nY;
    int nPose;
    int bRiding;
    int nDirection;          // -1 turns
    int nTime;
    int nTurnPeriod;
    int nHelm;
    int nArmor;
    int nWeapon;
    int nArmorExtra;
    int nHorse;
    int nPart1;
    int nPart2;
    int nHorseExtra;
    int nRect[4];            // the target rectangle, passed through
    int bUseOwnSex;
    int nSex;
    int nFootOverride;       // the foot and head state effects and their overrides
    int nHeadOverride;
    char szFootEffect[256];
    char szHeadEffect[256];
    char reserved[772];
};
static_assert(sizeof(KUiAvatarPaint) == 1376, "KUiAvatarPaint");
static_assert(offsetof(KUiAvatarPaint, nRect) == 60 && offsetof(KUiAvatarPaint, nSex) == 80 &&
                  offsetof(KUiAvatarPaint, nFootOverride) == 84 && offsetof(KUiAvatarPaint, szFootEffect) == 92 &&
                  offsetof(KUiAvatarPaint, szHeadEffect) == 348,
              "KUiAvatarPaint");

// The same 1376 bytes as the core writes them back when asked to read the figure (param -2).
struct KUiAvatarReadBack
{
    int nCategory;
    int bMounted;
    int nCount;              // set to 0 by the core first
    char szNames[4][256];
    char reserved[340];
};
static_assert(sizeof(KUiAvatarReadBack) == sizeof(KUiAvatarPaint), "KUiAvatarReadBack");
static_assert(offsetof(KUiAvatarReadBack, szNames) == 12, "KUiAvatarReadBack");

// Scene code 20: a figure of the appearance catalogue (188 bytes).
struct KUiNpcPreview
{
    int nSlot;               // 0..63
    int nX;
    int nY;
    int nClip[4];            // left, top, right, bottom, passed through
    int nPose;               // 0..4
    int nDirection;          // 0..63, -1 turns
    int nArmor;
    int nHelm;
    int nWeapon;
    int nHorse;              // -1 none
    int bRiding;
    int nTime;               // ms since shown
    char szTypeName[128];
};
static_assert(sizeof(KUiNpcPreview) == 188, "KUiNpcPreview");
static_assert(offsetof(KUiNpcPreview, nPose) == 28 && offsetof(KUiNpcPreview, nHorse) == 48 &&
                  offsetof(KUiNpcPreview, nTime) == 56 && offsetof(KUiNpcPreview, szTypeName) == 60,
              "KUiNpcPreview");

// One part of a role's appearance: present, nature, kind, detail, particular, level.
struct KUiRolePart
{
    int bPresent;
    int nNature;
    int nKind;
    int nDetail;
    int nParticular;
    int nLevel;
};
static_assert(sizeof(KUiRolePart) == 24, "KUiRolePart");

// Scene code 21: a role of the role list (188 bytes); the first 144 bytes are the role list's
// appearance block, copied unchanged.
struct KUiRolePreview
{
    int bValid;
    int nDefaultHelm;
    KUiRolePart Helm;
    KUiRolePart Armor;
    KUiRolePart Horse;
    KUiRolePart Weapon;
    int nWeaponExtra;
    int nOverrideMask;
    int nOverride[8];
    int nSlot;               // 0..2
    int nSex;
    int nX;                  // the anchor point
    int nY;
    int nRect[4];            // passed through
    int nTurnPeriod;         // the caller's tick count
    int nReserved[2];
};
static_assert(sizeof(KUiRolePreview) == 188, "KUiRolePreview");
static_assert(offsetof(KUiRolePreview, Helm) == 8 && offsetof(KUiRolePreview, nWeaponExtra) == 104 &&
                  offsetof(KUiRolePreview, nOverrideMask) == 108 && offsetof(KUiRolePreview, nOverride) == 112 &&
                  offsetof(KUiRolePreview, nSlot) == 144 && offsetof(KUiRolePreview, nSex) == 148 &&
                  offsetof(KUiRolePreview, nX) == 152 && offsetof(KUiRolePreview, nRect) == 160 &&
                  offsetof(KUiRolePreview, nTurnPeriod) == 176,
              "KUiRolePreview");
const int UI_ROLE_APPEARANCE_SIZE = 144;
