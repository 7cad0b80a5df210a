/*
 * Keeps a state byte (free, assigned or blocked) for each speaker type and changes it as types are
 * given to channels and taken from them. AssignSpeakerType and ReleaseSpeakerType look up the
 * type's group in kTypes, turn it into a position base and a way, and pass both to the rules of
 * that position. The front and rear rules then copy their result onto the other side through
 * Mirror. Every rule reads and writes the shared g_bySpeakerType array through s. The pair checks
 * at the end are read while a rule is half done, so the order of steps inside each rule matters.
 * ApplyChannelSpeakerTypes rebuilds the states from the channel types and expects
 * ResetSpeakerTypes and the channel types to come first.
 */
#include "SpeakerTypes.h"

#include <cstring>

namespace {

struct TypeInfo {
    const char* en;
    const char* cn;
    SpeakerTypeGroup group;
    int counterpart;  // -1 none
    int side;         // 0 left, 1 right, -1 none
};

// Indexed by type number, so the row order must follow SpeakerTypeId. Row 1 is type 1, whose
// counterpart 7 is FR-Tweeter, and row 7 points back to 1. The centre types and plain Subwoofer
// have no counterpart.
const TypeInfo kTypes[SPEAKER_TYPE_COUNT] = {
    {"NULL", "空", SPKGRP_NONE, -1, -1},
    {"FL-Tweeter", "前置左高频", SPKGRP_FRONT_LEFT, 7, 0},
    {"FL-Midrange", "前置左中频", SPKGRP_FRONT_LEFT, 8, 0},
    {"FL-Woofer", "前置左低频", SPKGRP_FRONT_LEFT, 9, 0},
    {"FL-M && T", "前置左中高频", SPKGRP_FRONT_LEFT, 10, 0},
    {"FL-M && WF", "前置左中低频", SPKGRP_FRONT_LEFT, 11, 0},
    {"FL-Full", "前置左全频", SPKGRP_FRONT_LEFT, 12, 0},
    {"FR-Tweeter", "前置右高频", SPKGRP_FRONT_RIGHT, 1, 1},
    {"FR-Midrange", "前置右中频", SPKGRP_FRONT_RIGHT, 2, 1},
    {"FR-Woofer", "前置右低频", SPKGRP_FRONT_RIGHT, 3, 1},
    {"FR-M && T", "前置右中高频", SPKGRP_FRONT_RIGHT, 4, 1},
    {"FR-M && WF", "前置右中低频", SPKGRP_FRONT_RIGHT, 5, 1},
    {"FR-Full", "前置右全频", SPKGRP_FRONT_RIGHT, 6, 1},
    {"RL-Tweeter", "后置左高频", SPKGRP_REAR_LEFT, 16, 0},
    {"RL-Woofer", "后置左低频", SPKGRP_REAR_LEFT, 17, 0},
    {"RL-Full", "后置左全频", SPKGRP_REAR_LEFT, 18, 0},
    {"RR-Tweeter", "后置右高频", SPKGRP_REAR_RIGHT, 13, 1},
    {"RR-Woofer", "后置右低频", SPKGRP_REAR_RIGHT, 14, 1},
    {"RR-Full", "后置右全频", SPKGRP_REAR_RIGHT, 15, 1},
    {"C-Tweeter", "中置高频", SPKGRP_CENTRE, -1, -1},
    {"C-Woofer", "中置低频", SPKGRP_CENTRE, -1, -1},
    {"C-Full", "中置全频", SPKGRP_CENTRE, -1, -1},
    {"L-Subwoofer", "左超低频", SPKGRP_SUBWOOFER, 23, 0},
    {"R-Subwoofer", "右超低频", SPKGRP_SUBWOOFER, 22, 1},
    {"Subwoofer", "超低频", SPKGRP_SUBWOOFER, -1, -1},
};

// States are read and written by type number 0..24; every caller below has checked the type.
BYTE* const s = g_bySpeakerType;

// A way stays assigned; anything else becomes free.
BYTE Keep(BYTE x) { return x == SPEAKER_ASSIGNED ? SPEAKER_ASSIGNED : SPEAKER_FREE; }

// Only the assigned state counts here; a blocked type reads as not assigned.
bool Assigned(int type) { return s[type] == SPEAKER_ASSIGNED; }

// Ways of one front side, numbered as the left types; f[w] is the state of way w of that side.
enum FrontWay { TWEETER = 1, MIDRANGE = 2, WOOFER = 3, MID_TWEETER = 4, MID_WOOFER = 5, FULL = 6 };
constexpr int FRONT_LEFT_BASE = 0;   // way w is type w
constexpr int FRONT_RIGHT_BASE = 6;  // way w is type w + 6
constexpr int FRONT_WAYS = 6;

// Rear side: 1 tweeter, 2 woofer, 3 full; centre and subwoofers use the same three slots.
constexpr int REAR_LEFT_BASE = 12;
constexpr int REAR_RIGHT_BASE = 15;
constexpr int CENTRE_BASE = 18;
constexpr int SUB_BASE = 21;
constexpr int REAR_WAYS = 3;

// The other side follows: each of its states that is not assigned becomes free where this side
// has the way assigned, else takes this side's state.
void Mirror(int fromBase, int toBase, int ways)
{
    // Example: after the front-left tweeter is assigned, state 1 is assigned and state 6 blocked.
    // Right tweeter 7, if not assigned, becomes free, and right full range 12 becomes blocked.
    for (int w = 1; w <= ways; ++w) {
        BYTE& to = s[toBase + w];
        const BYTE from = s[fromBase + w];
        if (to != SPEAKER_ASSIGNED)
            to = from == SPEAKER_ASSIGNED ? SPEAKER_FREE : from;
    }
}

int OtherFront(int base) { return base == FRONT_LEFT_BASE ? FRONT_RIGHT_BASE : FRONT_LEFT_BASE; }
int OtherRear(int base) { return base == REAR_LEFT_BASE ? REAR_RIGHT_BASE : REAR_LEFT_BASE; }

// Cells are evaluated in way order, each with the states as they stand at that moment.
void AssignFront(int base, int way)
{
    // Ways 1..6 map to types base+1..base+6; f[0] is the type just before the side's first way and
    // is never written.
    BYTE* f = s + base;
    // When the condition holds, the way stays available (assigned stays assigned, anything else
    // becomes free); otherwise it is blocked. The conditions read both sides through the pair
    // checks.
    auto keepIf = [f](bool condition, int w) { f[w] = condition ? Keep(f[w]) : SPEAKER_BLOCKED; };
    switch (way) {
    case TWEETER:
        f[TWEETER] = SPEAKER_ASSIGNED;
        // A midrange or woofer can join a tweeter only while no midrange-woofer is assigned on
        // either side.
        keepIf(IsMidLowPairFree(), MIDRANGE);
        keepIf(IsMidLowPairFree(), WOOFER);
        f[MID_TWEETER] = SPEAKER_BLOCKED;
        // A midrange-woofer can join the tweeter only while no midrange and no woofer is assigned
        // on either side.
        keepIf(IsMidPairFree() && IsWooferPairFree(), MID_WOOFER);
        f[FULL] = SPEAKER_BLOCKED;
        break;
    case MIDRANGE:
        // A midrange blocks every combined way and the full range but leaves tweeter and woofer
        // open; Keep turns a blocked one free.
        f[TWEETER] = Keep(f[TWEETER]);
        f[MIDRANGE] = SPEAKER_ASSIGNED;
        f[WOOFER] = Keep(f[WOOFER]);
        f[MID_TWEETER] = SPEAKER_BLOCKED;
        f[MID_WOOFER] = SPEAKER_BLOCKED;
        f[FULL] = SPEAKER_BLOCKED;
        break;
    case WOOFER:
        // The counterpart of the tweeter case: tweeter and midrange stay open only while no
        // midrange-tweeter is assigned on either side.
        keepIf(IsMidHighPairFree(), TWEETER);
        keepIf(IsMidHighPairFree(), MIDRANGE);
        f[WOOFER] = SPEAKER_ASSIGNED;
        keepIf(IsMidPairFree() && IsTweeterPairFree(), MID_TWEETER);
        f[MID_WOOFER] = SPEAKER_BLOCKED;
        f[FULL] = SPEAKER_BLOCKED;
        break;
    case MID_TWEETER:
        f[TWEETER] = SPEAKER_BLOCKED;
        f[MIDRANGE] = SPEAKER_BLOCKED;
        // A midrange-tweeter covers both the tweeter and the midrange way, so only the woofer
        // stays open.
        f[WOOFER] = Keep(f[WOOFER]);
        f[MID_TWEETER] = SPEAKER_ASSIGNED;
        f[MID_WOOFER] = SPEAKER_BLOCKED;
        f[FULL] = SPEAKER_BLOCKED;
        break;
    case MID_WOOFER:
        // A midrange-woofer covers both the midrange and the woofer way, so only the tweeter stays
        // open.
        f[TWEETER] = Keep(f[TWEETER]);
        f[MIDRANGE] = SPEAKER_BLOCKED;
        f[WOOFER] = SPEAKER_BLOCKED;
        f[MID_TWEETER] = SPEAKER_BLOCKED;
        f[MID_WOOFER] = SPEAKER_ASSIGNED;
        f[FULL] = SPEAKER_BLOCKED;
        break;
    case FULL:
        for (int w = TWEETER; w <= MID_WOOFER; ++w)
            f[w] = SPEAKER_BLOCKED;
        f[FULL] = SPEAKER_ASSIGNED;
        break;
    }
    Mirror(base, OtherFront(base), FRONT_WAYS);
}

void ReleaseFront(int base, int way)
{
    BYTE* f = s + base;
    switch (way) {
    case TWEETER:
        f[TWEETER] = SPEAKER_FREE;
        // This side's tweeter is already free here, so the tweeter check depends on the other side
        // alone. The midrange-tweeter reopens only when nothing overlapping it is assigned on
        // either side.
        if (IsMidPairFree() && IsTweeterPairFree() && IsMidLowPairFree())
            f[MID_TWEETER] = SPEAKER_FREE;
        break;
    case MIDRANGE:
        f[MIDRANGE] = SPEAKER_FREE;
        // A combined way reopens only when this side's other part is exactly free; a blocked or
        // assigned tweeter leaves the midrange-tweeter as it was.
        if (IsMidPairFree()) {
            if (f[TWEETER] == SPEAKER_FREE)
                f[MID_TWEETER] = SPEAKER_FREE;
            if (f[WOOFER] == SPEAKER_FREE)
                f[MID_WOOFER] = SPEAKER_FREE;
        }
        break;
    case WOOFER:
        f[WOOFER] = SPEAKER_FREE;
        if (IsMidPairFree() && IsWooferPairFree() && IsMidHighPairFree())
            f[MID_WOOFER] = SPEAKER_FREE;
        break;
    case MID_TWEETER:
        f[MID_TWEETER] = SPEAKER_FREE;
        // This side's midrange-tweeter is already free, so the check depends on the other side's
        // one. While that one is assigned, tweeter and midrange stay blocked here.
        if (IsMidHighPairFree()) {
            f[TWEETER] = SPEAKER_FREE;
            f[MIDRANGE] = SPEAKER_FREE;
        }
        if (IsMidHighPairFree() && IsWooferPairFree())
            f[MID_WOOFER] = SPEAKER_FREE;
        break;
    case MID_WOOFER:
        f[MID_WOOFER] = SPEAKER_FREE;
        if (IsMidLowPairFree()) {
            f[MIDRANGE] = SPEAKER_FREE;
            f[WOOFER] = SPEAKER_FREE;
        }
        if (IsMidLowPairFree() && IsTweeterPairFree())
            f[MID_TWEETER] = SPEAKER_FREE;
        break;
    case FULL:
        // The other side's full range keeps the ways blocked.
        if (s[OtherFront(base) + FULL] != SPEAKER_ASSIGNED) {
            for (int w = TWEETER; w <= MID_WOOFER; ++w)
                f[w] = SPEAKER_FREE;
        }
        f[FULL] = SPEAKER_FREE;
        break;
    }
    // Releasing any way but the full range decides the full range afresh: it reopens only when no
    // way 1..5 is assigned on either side. Example: releasing left tweeter 1 while right woofer 9
    // is assigned leaves left full range 6 blocked.
    if (way != FULL) {
        const BOOL bFree = base == FRONT_LEFT_BASE ? AreFrontLeftWaysFree() : AreFrontRightWaysFree();
        f[FULL] = bFree ? SPEAKER_FREE : SPEAKER_BLOCKED;
    }
    Mirror(base, OtherFront(base), FRONT_WAYS);
}

// Three ways at one position (tweeter, woofer, full range): the two ways may sit together,
// the full range excludes both. The rear sides mirror each other afterwards; the centre and the
// subwoofers stand alone.
void AssignThreeWay(int base, int way)
{
    BYTE* r = s + base;
    switch (way) {
    case 1:
        r[1] = SPEAKER_ASSIGNED;
        r[2] = Keep(r[2]);
        r[3] = SPEAKER_BLOCKED;
        break;
    case 2:
        r[1] = Keep(r[1]);
        r[2] = SPEAKER_ASSIGNED;
        r[3] = SPEAKER_BLOCKED;
        break;
    case 3:
        r[1] = SPEAKER_BLOCKED;
        r[2] = SPEAKER_BLOCKED;
        r[3] = SPEAKER_ASSIGNED;
        break;
    }
}

void AssignRear(int base, int way)
{
    // Centre and subwoofers call AssignThreeWay directly and skip this mirroring.
    AssignThreeWay(base, way);
    Mirror(base, OtherRear(base), REAR_WAYS);
}

void ReleaseRear(int base, int way)
{
    BYTE* r = s + base;
    // Releasing the rear full range frees ways 1 and 2, unless the other rear side's full range is
    // assigned; that keeps them blocked.
    if (way == 3) {
        if (s[OtherRear(base) + 3] != SPEAKER_ASSIGNED) {
            r[1] = SPEAKER_FREE;
            r[2] = SPEAKER_FREE;
        }
        r[3] = SPEAKER_FREE;
    } else {
        r[way] = SPEAKER_FREE;
        // The full range reopens only when no rear tweeter or woofer on either side is assigned.
        // Example: releasing 13 while 17 is assigned leaves 15 blocked.
        r[3] = AreRearWaysFree() ? SPEAKER_FREE : SPEAKER_BLOCKED;
    }
    Mirror(base, OtherRear(base), REAR_WAYS);
}

// Centre and subwoofers: the full range is blocked while the other way is still assigned.
void ReleaseSingle(int base, int way)
{
    BYTE* r = s + base;
    switch (way) {
    case 1:
        r[1] = SPEAKER_FREE;
        // Only this position counts, unlike the rear. With centre woofer 20 assigned, releasing
        // centre tweeter 19 leaves centre full range 21 blocked.
        r[3] = r[2] == SPEAKER_ASSIGNED ? SPEAKER_BLOCKED : SPEAKER_FREE;
        break;
    case 2:
        r[2] = SPEAKER_FREE;
        r[3] = r[1] == SPEAKER_ASSIGNED ? SPEAKER_BLOCKED : SPEAKER_FREE;
        break;
    case 3:
        r[1] = r[2] = r[3] = SPEAKER_FREE;
        break;
    }
}

// Base of the three or six ways of a type's position; the way is type - base.
int WayBase(SpeakerTypeGroup group)
{
    switch (group) {
    case SPKGRP_FRONT_LEFT: return FRONT_LEFT_BASE;
    case SPKGRP_FRONT_RIGHT: return FRONT_RIGHT_BASE;
    case SPKGRP_REAR_LEFT: return REAR_LEFT_BASE;
    case SPKGRP_REAR_RIGHT: return REAR_RIGHT_BASE;
    case SPKGRP_CENTRE: return CENTRE_BASE;
    case SPKGRP_SUBWOOFER: return SUB_BASE;
    // SPKGRP_NONE and SPKGRP_INVALID get 0, so the way equals the type; neither group's case uses
    // it.
    default: return 0;
    }
}

// TRUE when any of channels 0..7 other than ch holds type 0; for ch 8 or 9, all eight count.
bool OtherRuleChannelHasNone(int ch)
{
    for (int i = 0; i < SPEAKER_RULE_CHANNELS; ++i) {
        if (i != ch && SpeakerTypeOf(g_bySpeakerType, i) == SPK_NULL)
            return true;
    }
    return false;
}

}  // namespace

CString LoadSpeakerTypeString(UINT nId)
{
    // Example: id 6207 is row 7, the English name of type 7. Ids 6225..6299, and those from 6325
    // up, fall in neither range.
    if (nId >= IDS_SPEAKER_TYPE_EN && nId < IDS_SPEAKER_TYPE_EN + SPEAKER_TYPE_COUNT)
        return kTypes[nId - IDS_SPEAKER_TYPE_EN].en;
    if (nId >= IDS_SPEAKER_TYPE_CN && nId < IDS_SPEAKER_TYPE_CN + SPEAKER_TYPE_COUNT)
        return kTypes[nId - IDS_SPEAKER_TYPE_CN].cn;
    return CString();
}

CString GetSpeakerTypeName(int type, BOOL bChinese)
{
    if (!IsValidSpeakerType(type))
        return CString();
    // Goes through the string ids, so both languages take their names from kTypes.
    return LoadSpeakerTypeString((bChinese ? IDS_SPEAKER_TYPE_CN : IDS_SPEAKER_TYPE_EN) + UINT(type));
}

SpeakerTypeGroup GetSpeakerTypeGroup(int type)
{
    return IsValidSpeakerType(type) ? kTypes[type].group : SPKGRP_INVALID;
}

int GetCounterpartType(int type)
{
    return IsValidSpeakerType(type) ? kTypes[type].counterpart : -1;
}

int GetSpeakerTypeSide(int type)
{
    return IsValidSpeakerType(type) ? kTypes[type].side : -1;
}

void ResetSpeakerTypes()
{
    // Every byte of the array takes the free value, the channel types included.
    std::memset(g_bySpeakerType, SPEAKER_FREE, sizeof(g_bySpeakerType));
}

void AssignSpeakerType(int type, int)
{
    const SpeakerTypeGroup group = GetSpeakerTypeGroup(type);
    // Worked out for every group before the switch. For type 9 (front-right woofer) the base is 6
    // and the way is 3.
    const int way = type - WayBase(group);
    switch (group) {
    case SPKGRP_INVALID:
        break;
    case SPKGRP_NONE:
        // None is simply marked assigned; it blocks nothing.
        s[SPK_NULL] = SPEAKER_ASSIGNED;
        break;
    case SPKGRP_FRONT_LEFT:
    case SPKGRP_FRONT_RIGHT:
        AssignFront(WayBase(group), way);
        break;
    case SPKGRP_REAR_LEFT:
    case SPKGRP_REAR_RIGHT:
        AssignRear(WayBase(group), way);
        break;
    case SPKGRP_CENTRE:
    case SPKGRP_SUBWOOFER:
        // No mirroring here. For the subwoofers, ways 1 and 2 are the left and right subwoofers 22
        // and 23, which may sit together; way 3 is the plain subwoofer 24, which excludes both.
        AssignThreeWay(WayBase(group), way);
        break;
    }
}

void ReleaseSpeakerType(int type, int ch)
{
    const SpeakerTypeGroup group = GetSpeakerTypeGroup(type);
    const int way = type - WayBase(group);
    switch (group) {
    case SPKGRP_INVALID:
        break;
    case SPKGRP_NONE:
        // Several channels may hold none, so it is freed only when no other channel of 0..7 still
        // has it.
        s[SPK_NULL] = OtherRuleChannelHasNone(ch) ? SPEAKER_ASSIGNED : SPEAKER_FREE;
        break;
    case SPKGRP_FRONT_LEFT:
    case SPKGRP_FRONT_RIGHT:
        ReleaseFront(WayBase(group), way);
        break;
    case SPKGRP_REAR_LEFT:
    case SPKGRP_REAR_RIGHT:
        ReleaseRear(WayBase(group), way);
        break;
    case SPKGRP_CENTRE:
    case SPKGRP_SUBWOOFER:
        ReleaseSingle(WayBase(group), way);
        break;
    }
}

void ApplyChannelSpeakerTypes()
{
    // Channels are assigned in order, so each rule sees the states the earlier channels left; the
    // channel number is not passed on.
    for (int ch = 0; ch < SPEAKER_RULE_CHANNELS; ++ch)
        AssignSpeakerType(SpeakerTypeOf(g_bySpeakerType, ch), 0);
}

bool RepeatsEarlierType(const BYTE* types, int ch)
{
    const int type = types[ch];
    // Type 0 and types outside 0..24 never count as a repeat.
    if (type == SPK_NULL || !IsValidSpeakerType(type))
        return false;
    for (int i = 0; i < ch; ++i)
        if (types[i] == type)
            return true;
    return false;
}

BOOL RemoveDuplicateTypes()
{
    BYTE* types = &SpeakerTypeOf(g_bySpeakerType, 0);
    BOOL bRemoved = FALSE;
    // Channel 0 has nothing before it. A cleared channel holds 0 and matches nothing later.
    // Example: types 5, 5, 5 on channels 0..2 become 5, 0, 0, since both later channels are
    // compared with channel 0.
    for (int ch = 1; ch < SPEAKER_RULE_CHANNELS; ++ch) {
        if (RepeatsEarlierType(types, ch)) {
            types[ch] = SPK_NULL;
            bRemoved = TRUE;
        }
    }
    return bRemoved;
}

BOOL AnyChannelTyped()
{
    for (int ch = 0; ch < SPEAKER_RULE_CHANNELS; ++ch) {
        // Any value other than 0 counts, including a type outside 0..24.
        if (SpeakerTypeOf(g_bySpeakerType, ch) != SPK_NULL)
            return TRUE;
    }
    return FALSE;
}

BOOL IsTweeterPairFree() { return !Assigned(SPK_FL_TWEETER) && !Assigned(SPK_FR_TWEETER); }
BOOL IsMidPairFree() { return !Assigned(SPK_FL_MIDRANGE) && !Assigned(SPK_FR_MIDRANGE); }
BOOL IsWooferPairFree() { return !Assigned(SPK_FL_WOOFER) && !Assigned(SPK_FR_WOOFER); }
BOOL IsMidHighPairFree() { return !Assigned(SPK_FL_MID_TWEETER) && !Assigned(SPK_FR_MID_TWEETER); }
BOOL IsMidLowPairFree() { return !Assigned(SPK_FL_MID_WOOFER) && !Assigned(SPK_FR_MID_WOOFER); }

BOOL AreFrontLeftWaysFree()
{
    for (int w = TWEETER; w <= MID_WOOFER; ++w) {
        if (Assigned(FRONT_LEFT_BASE + w) || Assigned(FRONT_RIGHT_BASE + w))
            return FALSE;
    }
    return TRUE;
}

BOOL AreFrontRightWaysFree() { return AreFrontLeftWaysFree(); }

BOOL AreRearWaysFree()
{
    return !Assigned(SPK_RL_TWEETER) && !Assigned(SPK_RL_WOOFER) && !Assigned(SPK_RR_TWEETER) &&
           !Assigned(SPK_RR_WOOFER);
}
