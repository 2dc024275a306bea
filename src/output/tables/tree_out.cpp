/*
 * Writes a row for each living tree that the filter accepts, along with its unit and species.
 * exec() iterates over the trees of the whole landscape instead of going through reportedUnits(),
 * so the choice of rows rests with the filter that setup() reads.
 */
#include "output/tables/tree_out.h"

#include "core/debug_timer.h"
#include "core/exception.h"
#include "core/global_settings.h"
#include "model/species/species.h"
#include "model/tree/landscape_tree_iterator.h"
#include "model/unit/resource_unit.h"
#include "output/tables/tree_columns.h"

#include <QDebug>

TreeOut::TreeOut()
{
    setName("Tree Output", "tree");
    setDescription("Output of indivdual trees. Use the ''filter'' property to reduce amount of data (filter by "
                   "resource-unit, year, species, ...).\n"
                   "The output is triggered after the growth of the current season. Initial values (without any "
                   "growth) are output as 'startyear-1'.\n"
                   "The 'treeFlags' is a binary combination of individual flags; see the documentation of the "
                   "treeremoved output for details.");
    addColumns({yearColumn(), ruColumn(), ridColumn(), speciesColumn(), treeIdColumn()});
    // The source types must be spelled out, as they cannot be deduced from the argument. The three
    // texts fill age, stemMass and reserve by position.
    addColumns(treeStateColumns<ResourceUnit, Species, Tree>({
        "tree age (years)",
        "kg Biomass in woody department (tree stem, without reserve pool)",
        "NPP currently available in the reserve pool (kg Biomass). The reserve is cenceptually part of the stem and "
        "included in the stem compartment for stand level outputs.",
    }));
}

void TreeOut::setup()
{
    qDebug() << "treeout::setup() called";
    // Stops the set-up with an exception if the project file has no section for this table.
    if (!GlobalSettings::instance().settings().hasNode("output.tree"))
        throw IException("TreeOut::setup(): no parameter section in init file! (output.tree)");
    m_filter.read(".filter");
}

void TreeOut::exec()
{
    const DebugTimer timer("TreeOut::exec()");
    LandscapeTreeIterator trees(*GlobalSettings::instance().model());
    // A null pointer from next() marks the end of the landscape.
    while (const Tree* tree = trees.next()) {
        if (m_filter.accepts(*tree))
            write(*tree->resourceUnit, *tree->species, *tree);
    }
}
