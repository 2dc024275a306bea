#pragma once

// Trees and sapling cohorts on their way from a snapshot back into the model.

#include "model/tree/tree.h"
#include "processes/regeneration/sapling_cell.h"

#include <QPoint>
#include <QString>

#include <array>
#include <vector>

class Model;
class ResourceUnit;

/// A number that snapshots store of every tree.
struct StoredTreeValue
{
    const char* column;
    float Tree::*field;
};

/// In the order of both the table and the stand records. The branches are not among them.
constexpr std::array<StoredTreeValue, 10> storedTreeValues = {{
    {"height", &Tree::height},
    {"dbh", &Tree::dbh},
    {"leafArea", &Tree::leafArea},
    {"opacity", &Tree::opacity},
    {"foliageMass", &Tree::foliageMass},
    {"woodyMass", &Tree::stemMass},
    {"fineRootMass", &Tree::fineRootMass},
    {"coarseRootMass", &Tree::coarseRootMass},
    {"NPPReserve", &Tree::reserve},
    {"stressIndex", &Tree::stressIndex},
}};

struct SavedTree
{
    int id = 0;
    int age = 0;
    QPoint lightCell;
    std::array<float, storedTreeValues.size()> values{};
};

/// Trees that have been read and checked, and wait until the rest of the snapshot has proved sound as well.
class PendingTrees
{
public:
    /// Raises IException for a tree that cannot stand on the unit.
    void add(ResourceUnit& unit, const SavedTree& tree, const QString& speciesId);
    int count() const { return m_count; }

    /// Appends the trees to the lists of their units and returns those units. A tree keeps its id unless a living
    /// tree of the model or an earlier tree of the snapshot has it; then it gets a new one. No tree made later gets
    /// an id that a tree of the snapshot had.
    std::vector<ResourceUnit*> plant(const Model& model);
    /// Says on the console how many trees got new ids, if any did. `source` names the snapshot.
    void reportNewIds(const QString& source) const;

private:
    struct CheckedTree
    {
        SavedTree saved;
        Species* species;
        const Stamp* stamp;
        bool getsNewId = false;

        void restore(Tree& tree) const;
    };

    struct UnitTrees
    {
        ResourceUnit* unit = nullptr;
        std::vector<CheckedTree> trees;
    };

    void markTakenIds(const Model& model);

    std::vector<UnitTrees> m_byUnit; ///< by unit index
    int m_count = 0;
    int m_largestId = 0;
    int m_newIds = 0;
};

/// Raises IException unless the unit has a species of that index.
void checkSaplingSpecies(const ResourceUnit& unit, int speciesIndex);
/// Puts the cohort into the first free slot; false when there is none.
bool restoreCohort(SaplingCell& cell, const SaplingCohort& saved);
