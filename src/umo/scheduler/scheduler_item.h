#pragma once

namespace UMO {

class FMStand;
struct StandActivityFlags;

/// A ticket: a stand's wish to carry out a harvest activity.
struct SchedulerItem
{
    enum HarvestType { Thinning = 0, EndHarvest = 1 };

    FMStand* stand = nullptr;
    StandActivityFlags* flags = nullptr; ///< the stand's record of the activity
    double harvest = 0.0;                ///< m³, projected to the optimal year
    double harvestPerHa = 0.0;           ///< m³/ha
    double scheduleScore = 0.0;          ///< this year's schedule probability
    double harvestScore = 0.0;           ///< the value of the constraints when the ticket was made
    double score = 0.0;
    HarvestType harvestType = Thinning;
    int enterYear = 0;
    int optimalYear = 0;
    int scheduledYear = 0;
    int forbiddenTo = 0;  ///< no final harvest before this year, because a neighbour has been cut
    bool removed = false; ///< has left the queue; `flags` must not be used any more

    /// Scores the ticket by this year's schedule probability.
    void updateScore(double scheduleProbability);
};

} // namespace UMO
