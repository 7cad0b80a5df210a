// What a device met again after an interrupted link needs to hold what the screen shows.
//
// The images are the view's model images: the live scene from the end of its name field to its
// end, then the system block (the scene in use zeroed). The device's image comes from a read of
// it, the screen's from the model, and the known ones from what the program knew the device to
// hold before the break (what it had acknowledged, and what the screen showed at the close, whose
// unacknowledged writes may have reached it).
#pragma once

#include "WinTypes.h"

#include <vector>

struct ResumeRecord {
    int nType;     // BLOCK_MUSIC or BLOCK_OUTPUT
    int nChannel;
    int nRecord;
    bool operator==(const ResumeRecord& o) const
    {
        return nType == o.nType && nChannel == o.nChannel && nRecord == o.nRecord;
    }
};

struct ResumePlan {
    // Every byte the device holds is one it was known to hold or one the screen shows: it is
    // the device the link had, only behind.
    bool bHoldsKnown = false;
    // The device holds exactly what the screen shows.
    bool bSame = false;
    // The writes that bring it to the screen, one record (or one system window) each, in the
    // image's order: music and output records, then system sub-commands. Every edit it did not
    // acknowledge goes again, also one its read shows arrived: the device takes a record twice
    // without harm, and what it shows may be an older write of the same record.
    std::vector<ResumeRecord> records;
    std::vector<int> commands;
};

// device: what the device holds now; screen: what the screen shows; held: what it had
// acknowledged; closed: what the screen showed when the link broke (empty: as held). Images of
// another size than the model image's give a plan that holds nothing known.
ResumePlan PlanResume(const std::vector<BYTE>& device, const std::vector<BYTE>& screen, const std::vector<BYTE>& held,
                      const std::vector<BYTE>& closed);

// Size of the model image.
size_t ModelImageSize();
