#pragma once

#include <QString>

#include <array>
#include <map>
#include <tuple>
#include <vector>

class ResourceUnit;

/// A forest state: a combination of species, a class of top height and a class of leaf area.
struct QEMState
{
    static constexpr int noSpecies = -1;

    int composition = 0; ///< the dominant and admixed species as one number
    int structure = 0;   ///< class of top height
    int functioning = 0; ///< class of leaf area index
    int dominantSpecies = noSpecies;
    std::array<int, 5> admixedSpecies{noSpecies, noSpecies, noSpecies, noSpecies, noSpecies};
    int id = 0;

    int admixedCount() const;
    /// Adds the approximate share of each of the state's species, by species index.
    void addSpeciesShares(std::vector<float>& shares) const;

    // The texts that the model's classification has for this id; "invalid" without one.
    QString compositionString() const;
    QString stateLabel() const;
};

/// Classifies resource units into forest states, for the state-based vegetation model QEM. States are numbered in the
/// order in which they first occur; state 0 is bare ground. Owned by the model.
class QEMStates
{
public:
    QEMStates();

    /// The id of the state that the unit's statistics describe. Adds new states, so only for the model's thread.
    int evaluateState(const ResourceUnit& unit);
    /// Fills in the species shares around the unit, in a model with one species set. Several units may do this at once.
    void evaluateNeighbors(ResourceUnit& unit) const;

    const std::vector<QEMState>& states() const { return m_states; } ///< by id
    /// Such as "PIAB fasy", with the dominant species in capitals.
    QString compositionString(int id) const;
    /// Such as "PIAB fasy 20m-24m (LAI 2-4)".
    QString stateLabel(int id) const;

private:
    /// Classes of equal width for even canopies, followed by wider ones for irregular canopies.
    struct HeightClasses
    {
        int width; ///< m
        int count;
        int irregularWidth; ///< m
        int irregularCount;
    };

    bool isValid(int id) const { return id >= 0 && id < int(m_states.size()); }
    int findOrAdd(QEMState state, const ResourceUnit* unit);
    int structureClass(const ResourceUnit& unit) const;
    int functioningClass(double leafAreaIndex) const;
    QString structureLabel(int structure) const;
    QString functioningLabel(int functioning) const;
    std::vector<float> sharesAround(const ResourceUnit& unit, int squaredRadius) const;

    HeightClasses m_heightClasses;
    bool m_fiveLeafAreaClasses;
    std::vector<QEMState> m_states;
    std::vector<QString> m_speciesTexts; ///< by id; each species is followed by a blank
    std::map<std::tuple<int, int, int, std::array<int, 5>, int>, int> m_ids;
};
