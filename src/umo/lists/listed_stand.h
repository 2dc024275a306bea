#pragma once

#include <QString>

namespace UMO {

/// What a tree list needs of the managed stand to which it is bound. The lists know no more of the management engine,
/// so that they also work while it is off.
class ListedStand
{
public:
    virtual ~ListedStand() = default;

    /// The id on the model's stand map.
    virtual int id() const = 0;
    /// Stems per hectare times hectares.
    virtual int treeCountEstimate() const = 0;
    /// Whether the current activity uses the scheduler and is simulating, so that removals only mark trees.
    virtual bool simulatesRemovals() const = 0;
    /// Books the volume (m³) of a tree that was marked for removal.
    virtual void addScheduledHarvest(double volume) = 0;

    virtual bool trace() const = 0;
    /// The prefix of the stand's trace lines.
    virtual QString context() const = 0;
};

} // namespace UMO
