/*
 * Sets up one small world for the snapshot tests and turns its plants into text that can be
 * compared. Tests add their own settings to the project before they ask for the model. They take
 * plants() before saving and again after loading, and equal results mean that the living trees and
 * cohorts came back as they were.
 */
#pragma once

#include "model/model.h"
#include "model/species/species.h"
#include "model/unit/resource_unit.h"
#include "processes/regeneration/saplings.h"
#include "support/test_project.h"

#include <QTextStream>
#include <gtest/gtest.h>

#include <set>
#include <string>

/// Two hectares with regeneration and the carbon cycle. Stand 1 is the western 120 m, stand 2 the rest.
class SnapshotFixture : public testing::Test
{
protected:
    using Lines = std::multiset<std::string>;

    SnapshotFixture()
    {
        // Stand 1 takes in unit 0 and the first 20 m of unit 1, so the trees at x 11 and 111 share
        // a stand but not a unit.
        project.setWorld(200, 100).setStandGrid([](double x, double) { return x < 120 ? 1 : 2; });
        project.set({{"model.settings.regenerationEnabled", true}, {"model.settings.carbonCycleEnabled", true}});
        project.setTrees({{"piab", 11, 91, 30, 25}, {"potr", 111, 5, 20, 18}, {"fasy", 191, 51, 40, 28}});
    }

    Model& model() { return project.model(); }

    /// A line for each living tree and each cohort, with all that a snapshot keeps of it.
    Lines plants()
    {
        // A multiset ignores the order of the plants but counts equal lines, so a plant that is
        // loaded twice shows.
        Lines lines;
        const auto add = [&lines](const auto&... values) {
            QString line;
            QTextStream out(&line);
            // Nine significant digits tell any two floats apart.
            out.setRealNumberPrecision(9);
            ((out << values << ' '), ...);
            lines.insert(line.toStdString());
        };
        for (const ResourceUnit* unit : model().units()) {
            for (const Tree& t : unit->trees())
                if (!t.isDead())
                    add(t.species->id(), t.position().x(), t.position().y(), t.id, t.age, t.dbh, t.height, t.leafArea,
                        t.opacity, t.foliageMass, t.stemMass, t.fineRootMass, t.coarseRootMass, t.reserve,
                        t.stressIndex);
            // A unit may have no sapling cells, and then it adds no cohort lines.
            for (int i = 0; unit->saplingCells() && i < saplingCellsPerUnit; ++i)
                for (const SaplingCohort& c : unit->saplingCells()[i].saplings)
                    if (c.isOccupied())
                        add(unit->index(), i, c.species_index, c.age, c.height, c.stress_years, c.flags);
        }
        return lines;
    }

    TestProject project;
};
