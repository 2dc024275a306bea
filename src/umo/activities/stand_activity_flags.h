#pragma once

#include <cstdint>

namespace UMO {

class Activity;

/// Where one stand is with one activity of its programme. An activity's own record holds the defaults that stands copy.
struct StandActivityFlags
{
    enum Flag : std::uint32_t {
        FlagActive = 0x1,            ///< still to be done in this rotation
        FlagEnabled = 0x2,           ///< may run on the stand
        FlagOutOfSequence = 0x4,     ///< never chosen as the stand's next activity
        FlagExecuteImmediate = 0x10, ///< its ticket outranks all others
        FlagInScheduler = 0x20,      ///< a ticket is waiting
        FlagFinalHarvest = 0x40,     ///< ends the rotation
        FlagUseScheduler = 0x80,     ///< is executed by the unit's scheduler, not by the stand
        FlagSimulate = 0x100,        ///< removals only mark trees
        FlagSalvage = 0x200,         ///< is the salvage activity of its programme
    };

    Activity* activity = nullptr;
    std::uint32_t bits = 0;

    bool has(Flag flag) const { return (bits & flag) != 0; }
    void set(Flag flag, bool on = true) { bits = on ? bits | flag : bits & ~flag; }
    void clear(Flag flag) { set(flag, false); }
};

} // namespace UMO
