#pragma once

#include "model/tree/tree.h"
#include "output/column.h"

#include <vector>

/// The descriptions in which the tables "tree" and "treeremoved" differ.
struct TreeColumnDescriptions
{
    QString age;
    QString stemMass;
    QString reserve;
};

Column<Tree> treeIdColumn();

/// The columns from "x" to "treeFlags", for a table with any sources that include a Tree. They are made for the
/// table's own sources, not shared as Column<Tree>, which would cost a second call for each value of a million rows.
template <class... Sources>
std::vector<Column<Sources...>> treeStateColumns(const TreeColumnDescriptions& descriptions)
{
    return {
        {"x", DoubleColumn, "position of the tree, x-direction (m)", [](const Tree& t) { return t.position().x(); }},
        {"y", DoubleColumn, "position of the tree, y-direction (m)", [](const Tree& t) { return t.position().y(); }},
        {"dbh", DoubleColumn, "dbh (cm) of the tree", &Tree::dbh},
        {"height", DoubleColumn, "height (m) of the tree", &Tree::height},
        {"basalArea", DoubleColumn, "basal area of tree in m2", &Tree::basalArea},
        {"volume_m3", DoubleColumn, "volume of tree (m3)", &Tree::volume},
        {"age", IntColumn, descriptions.age, &Tree::age},
        {"leafArea_m2", DoubleColumn, "current leaf area of the tree (m2)", &Tree::leafArea},
        {"foliageMass", DoubleColumn, "current mass of foliage (kg)", &Tree::foliageMass},
        {"stemMass", DoubleColumn, descriptions.stemMass, &Tree::stemMass},
        {"branchMass", DoubleColumn, "kg Biomass in branches", &Tree::branchMass},
        {"fineRootMass", DoubleColumn, "kg Biomass in fine-root department", &Tree::fineRootMass},
        {"coarseRootMass", DoubleColumn, "kg Biomass in coarse-root department", &Tree::coarseRootMass},
        {"lri", DoubleColumn,
         "LightResourceIndex of the tree (raw light index from Zarvo, without applying resource-unit modifications)",
         &Tree::lightResourceIndex},
        {"lightResponse", DoubleColumn, "light response value (including species specific response to the light level)",
         &Tree::lightResponse},
        {"stressIndex", DoubleColumn, "scalar (0..1) indicating the stress level (see [Mortality]).",
         &Tree::stressIndex},
        {"reserve_kg", DoubleColumn, descriptions.reserve, &Tree::reserve},
        {"treeFlags", IntColumn, "tree flags (see above)", &Tree::flags},
    };
}
