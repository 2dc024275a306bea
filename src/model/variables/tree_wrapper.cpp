/*
 * Offers a tree's values to formulas as a table of names and functions, each turning a tree into a
 * double. Many read one field, some combine fields or ask the tree's species or resource unit, and
 * flags become numbers that a formula can compare with 0.
 */
#include "model/variables/tree_wrapper.h"

#include "model/species/species.h"
#include "model/tree/tree.h"
#include "model/unit/resource_unit.h"

namespace {

const VariableTable<Tree>& treeVariables()
{
    // Some names cover more or less than they suggest: "stemmass" includes the reserve, "rootmass"
    // adds coarse and fine roots, and "species" and "ruindex" are indices, not ids. "foliagemass"
    // is what the tree carries, while "afoliagemass" is what its species computes from the dbh, so
    // the two can differ. A crown radius of 2 gives a "crownarea" of 4 * pi, about 12.57.
    static const VariableTable<Tree> table{
        {"id", [](const Tree& tree) -> double { return tree.id; }},
        {"dbh", [](const Tree& tree) -> double { return tree.dbh; }},
        {"height", [](const Tree& tree) -> double { return tree.height; }},
        {"ruindex", [](const Tree& tree) -> double { return tree.resourceUnit->index(); }},
        {"x", [](const Tree& tree) -> double { return tree.position().x(); }},
        {"y", [](const Tree& tree) -> double { return tree.position().y(); }},
        {"volume", [](const Tree& tree) -> double { return tree.volume(); }},
        {"lri", [](const Tree& tree) -> double { return tree.lightResourceIndex; }},
        {"leafarea", [](const Tree& tree) -> double { return tree.leafArea; }},
        {"lightresponse", [](const Tree& tree) -> double { return tree.lightResponse; }},
        {"stemmass", [](const Tree& tree) -> double { return tree.stemMass + tree.reserve; }},
        {"rootmass", [](const Tree& tree) -> double { return tree.coarseRootMass + tree.fineRootMass; }},
        {"foliagemass", [](const Tree& tree) -> double { return tree.foliageMass; }},
        {"age", [](const Tree& tree) -> double { return tree.age; }},
        {"opacity", [](const Tree& tree) -> double { return tree.opacity; }},
        {"dead", [](const Tree& tree) -> double { return tree.isDead(); }},
        {"stress", [](const Tree& tree) -> double { return tree.stressIndex; }},
        {"deltad", [](const Tree& tree) -> double { return tree.dbhDelta; }},
        {"afoliagemass", [](const Tree& tree) -> double { return tree.species->biomassFoliage(tree.dbh); }},
        {"species", [](const Tree& tree) -> double { return tree.species->index(); }},
        {"basalarea", [](const Tree& tree) -> double { return tree.basalArea(); }},
        {"crownarea", [](const Tree& tree) -> double { return square(double(tree.crownRadius())) * pi; }},
        {"markharvest", [](const Tree& tree) -> double { return tree.hasFlag(MarkForHarvest); }},
        {"markcut", [](const Tree& tree) -> double { return tree.hasFlag(MarkForCut); }},
        {"markcrop", [](const Tree& tree) -> double { return tree.hasFlag(MarkCropTree); }},
        {"markcompetitor", [](const Tree& tree) -> double { return tree.hasFlag(MarkCropCompetitor); }},
        {"branchmass", [](const Tree& tree) -> double { return tree.branchMass; }},
    };
    return table;
}

} // namespace

// A null tree is enough for resolving names while a formula is parsed, as TreeFilter does; the
// functions in the table dereference the tree, so evaluating them needs a real one.
TreeWrapper::TreeWrapper(const Tree* tree) : TableWrapper(treeVariables(), tree) {}
