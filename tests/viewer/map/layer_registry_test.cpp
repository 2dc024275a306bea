/*
 * Registers grids, layers and handlers under names, then checks the tree that is built from them
 * and the item that is current. The registry keeps pointers to things it does not own, so much of
 * this is about withdrawal: whatever is removed must vanish from the list and must not stay
 * chosen. Choosing needs a model, so the tests that choose create the project first.
 */
#include "viewer/map/layer_registry.h"

#include "core/grid/layered_grid.h"
#include "model/landscape/map_grid.h"
#include "model/model_controller.h"
#include "support/raised_message.h"
#include "support/test_project.h"

#include <QSignalSpy>
#include <QTreeWidget>
#include <gmock/gmock.h>

namespace {

class LayerRegistryTest : public testing::Test
{
protected:
    /// The tree as "category[entry|entry]".
    std::string listing()
    {
        // Rebuilds the tree from the registry; until the next call it may show entries that have
        // been removed.
        registry.updatePaintGridList(tree);
        QString text;
        for (int i = 0; i < tree.topLevelItemCount(); ++i) {
            const QTreeWidgetItem* category = tree.topLevelItem(i);
            QStringList entries;
            for (int j = 0; j < category->childCount(); ++j)
                entries << category->child(j)->text(0);
            text += category->text(0) + '[' + entries.join('|') + ']';
        }
        return text.toStdString();
    }

    TestProject project;
    LayerRegistry registry{project.controller()};
    QTreeWidget tree;
    QObject handler;
    FloatGrid grid{10.f, 1, 1};
    LayeredGrid<float> layers{grid,
                              {{"height", "", GridViewRainbow, [](float value) { return value; }},
                               {"basalArea", "", GridViewHeat, [](float value) { return value; }}}};
};

TEST_F(LayerRegistryTest, ListsEntriesUnderTheirCategories)
{
    registry.addLayers(&layers, "wind");
    registry.addLayers(&layers, "fire");
    registry.paintGrid(&grid, "fire spread");
    registry.paintGrid(&grid, "DEM - view");
    registry.addPaintLayers(&handler, {"Alone"});
    // The text before the dash names the category and the rest the entry, with the spaces around
    // the dash kept. "fire spread" has no dash but goes under the "fire " that is there; once
    // those layers are removed, it stands alone.
    EXPECT_EQ(listing(), "Alone[]DEM [ view]fire [ basalArea| height|fire spread]wind [ basalArea| height]");
    EXPECT_EQ(registry.current().kind, PaintItem::Nothing) << "there is no model to paint";

    // The layers were added under two names, and both go at once.
    registry.removeLayers(&layers);
    registry.removePaintLayers(&handler);
    // A null grid withdraws the name. The cast gives the type that a bare nullptr lacks.
    registry.paintGrid(static_cast<const FloatGrid*>(nullptr), "DEM - view");
    EXPECT_EQ(listing(), "fire spread[]");
    registry.clear();
    EXPECT_EQ(listing(), "");
}

TEST_F(LayerRegistryTest, RefusesTakenAndUnknownNames)
{
    EXPECT_THAT(raisedMessage([&] {
                    registry.addPaintLayers(&handler, {"a", "b", "a"}, {GridViewTurbo});
                }),
                testing::StartsWith("The name 'a' is already in the list of paint items."));
    // The names before the duplicate stay registered. One view type was given for three names, so
    // "b" falls back to the rainbow.
    EXPECT_EQ(registry.entries().at("a").viewType, GridViewTurbo);
    EXPECT_EQ(registry.entries().at("b").viewType, GridViewRainbow);
    EXPECT_THAT(raisedMessage([&] { registry.setPaintGrid("c"); }),
                testing::StartsWith("The name 'c' is not a valid name"));
}

TEST_F(LayerRegistryTest, LetsGoOfAChosenItemThatIsWithdrawn)
{
    project.create();
    const QSignalSpy chosen(&registry, &LayerRegistry::itemChosen);
    registry.addLayers(&layers, "wind");
    listing();
    const QTreeWidgetItem* basalArea = tree.topLevelItem(0)->child(0);
    registry.chooseListed(basalArea);
    // The tree sorts basalArea first, but the index follows the definition of the layers, where it
    // is second.
    EXPECT_EQ(registry.current().layerIndex, 1);
    registry.removeLayers(&layers);
    // The tree was not rebuilt, so its item still names a layer that is gone. Choosing it is
    // ignored and sends no signal.
    registry.chooseListed(basalArea);
    EXPECT_EQ(registry.current().layeredGrid, nullptr);
    EXPECT_EQ(chosen.count(), 1);

    registry.addPaintLayers(&handler, {"a"});
    registry.setPaintGrid("a");
    registry.removePaintLayers(&handler);
    EXPECT_EQ(registry.current().kind, PaintItem::None);

    registry.paintGrid(&grid, "b");
    registry.paintGrid(static_cast<const FloatGrid*>(nullptr), "b");
    EXPECT_EQ(registry.current().floatGrid, nullptr);

    const MapGrid map;
    registry.paintGrid(&map);
    EXPECT_EQ(registry.current().kind, PaintItem::StandGrid);
    // The map dies at the end of this test, before the registry does.
    registry.withdrawMap(&map);
    EXPECT_EQ(registry.current().mapGrid, nullptr);
}

} // namespace
