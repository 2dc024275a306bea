#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "support/run_example.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

namespace {

class SingleTrees : public testing::Test
{
protected:
    /// Starts the project with this list as the file of every unit.
    void useList(const QString& mode, const QByteArray& list)
    {
        project.set({{"model.initialization.mode", mode},
                     {"model.initialization.type", "single"},
                     {"model.initialization.file", project.write("trees.csv", list)}});
    }

    std::vector<int> ids()
    {
        std::vector<int> ids;
        for (const ResourceUnit* unit : project.model().units())
            for (const Tree& tree : unit->trees())
                ids.push_back(tree.id);
        return ids;
    }

    TestProject project;
};

TEST_F(SingleTrees, GivenIdsMoveTheCounterOfNewIdsPastThem)
{
    useList("single", "id;x;y;species;dbh;height\n2;5;5;piab;30;25\n3;15;5;piab;30;25\n");
    const auto addTrees = [&](const QString& rows) {
        return project.scriptError(QString("Globals.addSingleTrees(0, '%1')").arg(rows));
    };
    EXPECT_EQ(addTrees("x;y;species;dbh;height\\n25;5;piab;30;25\\n35;5;piab;30;25"), "");
    EXPECT_THAT(ids(), ElementsAre(2, 3, 4, 5));

    // An id below the counter that no tree has is taken as it is; one that a living tree has fails the call at its row.
    EXPECT_EQ(addTrees("id;x;y;species;dbh;height\\n1;45;5;piab;30;25"), "");
    EXPECT_EQ(addTrees("id;x;y;species;dbh;height\\n9;55;5;piab;30;25\\n4;65;5;piab;30;25"),
              "'called_from_script', line 3, column 'id': the tree id 4 is taken by a living tree.");
    EXPECT_EQ(addTrees("x;y;species;dbh;height\\n75;5;piab;30;25"), "");
    EXPECT_THAT(ids(), ElementsAre(2, 3, 4, 5, 1, 9, 10));
}

// Past the largest id no tree gets one: the ids would repeat those of living trees. A list may still give ids.
TEST_F(SingleTrees, NoIdGoesBeyondTheLargest)
{
    useList("single", "id;x;y;species;dbh;height\n2147483646;5;5;piab;30;25\n");
    const auto addTrees = [&](const QString& rows) {
        return project.scriptError(QString("Globals.addSingleTrees(0, '%1')").arg(rows));
    };
    EXPECT_EQ(addTrees("x;y;species;dbh;height\\n15;5;piab;30;25\\n25;5;piab;30;25"),
              "No tree can get a new id: the ids are used up to 2147483647, the largest that a tree can have.");
    EXPECT_THAT(ids(), ElementsAre(2147483646, 2147483647));
    EXPECT_EQ(addTrees("id;x;y;species;dbh;height\\n7;35;5;piab;30;25"), "");
    EXPECT_EQ(addTrees("id;x;y;species;dbh;height\\n2147483648;45;5;piab;30;25"),
              "'called_from_script', line 2, column 'id': '2147483648' is not a whole number.");
    EXPECT_THAT(ids(), ElementsAre(2147483646, 2147483647, 7));
}

TEST_F(SingleTrees, AGivenIdThatATreeHasStopsTheSetUp)
{
    struct Case
    {
        QByteArray list;
        int line;
        int id;
    };
    const Case cases[] = {
        {"id;x;y;species;dbh;height\n2;5;5;piab;30;25\n2;15;5;piab;30;25\n", 3, 2},
        // In mode "unit" every unit loads the file, and the second would repeat the ids of the first.
        {"id;x;y;species;dbh;height\n7;5;5;piab;30;25\n", 2, 7},
    };
    project.setWorld(200, 100);
    for (const auto& [list, line, id] : cases) {
        useList("unit", list);
        const Outcome run = tryZarvoc(project, 1);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_THAT(run.output,
                    HasSubstr(QString("'%1', line %2, column 'id': the tree id %3 is taken by a living tree.")
                                  .arg(project.path("trees.csv"))
                                  .arg(line)
                                  .arg(id)
                                  .toStdString()));
    }
}

TEST_F(SingleTrees, AFirstRowIsSkippedOnlyWhenItGivesUnitsInPlaceOfNumbers)
{
    const std::pair<QByteArray, QString> cases[] = {
        {"m;m;cm;m;\n5;5;30;25;piab", ""},
        {"5;5;30;25;piab\n15;5;30;25;piab", ""},
        {"5;5;-30;25;piab", "'called_from_script', line 2, column 'dbh': '-30' is no size that a tree can have"},
        {"5;5;3O;25;piab", "'called_from_script', line 2, column 'dbh': '3O' is not a number."},
        {"5;5;30;25;piab\n15;x;30;25;piab", "'called_from_script', line 3, column 'y': 'x' is not a number."},
    };
    project.create();
    for (const auto& [rows, message] : cases)
        EXPECT_THAT(project
                        .scriptError("Globals.addSingleTrees(0, 'x;y;dbh;height;species\\n" +
                                     QString(rows).replace('\n', "\\n") + "')")
                        .toStdString(),
                    HasSubstr(message.toStdString()))
            << rows.toStdString();
    EXPECT_EQ(ids().size(), 3u); // a list with a fault in its numbers plants nothing
}

TEST_F(SingleTrees, AFaultInABlockOfTreesNamesTheLineOfTheWholeFile)
{
    useList("single", "<stand>\n  <trees>\n\n    x;y;dbh;height;species\n5;5;30;25;piab\n5;5;nan;25;piab\n</trees>");
    EXPECT_EQ(project.tryCreate(),
              QString("'%1', line 6, column 'dbh': 'nan' is not a number.").arg(project.path("trees.csv")));
}

TEST_F(SingleTrees, TreesOutsideTheProjectAreaOrTheirUnitAreToldOfOnce)
{
    // Each of the two units loads both rows. The second row puts the tree of the western unit on the ground of the
    // eastern one, and that of the eastern unit at x = 200, the world's edge, which lies outside.
    project.setWorld(200, 100).enableOutputs({"tree"});
    useList("unit", "x;y;species;dbh;height\n10;10;piab;30;25\n100;50;piab;30;25\n");
    const Outcome run = tryZarvoc(project, 1);
    ASSERT_EQ(run.exitCode, 0) << run.output;
    const QString list = project.path("trees.csv");
    EXPECT_THAT(
        run.output,
        HasSubstr(
            QString("Tree list '%1': 1 tree(s) outside the project area were not planted.\n").arg(list).toStdString()));
    EXPECT_THAT(run.output, HasSubstr(QString("Tree list '%1': 1 tree(s) lie beyond 0..100 m of their resource "
                                              "unit: they stand on a neighbouring unit's ground, but belong to the "
                                              "unit that loaded them.\n")
                                          .arg(list)
                                          .toStdString()));
    EXPECT_EQ(project.rows("select ru, x, y from tree where year = 0 order by id"),
              Rows({{0, 11, 11}, {0, 101, 51}, {1, 111, 11}}));

    // A list whose trees stand where they say has nothing to tell.
    useList("unit", "x;y;species;dbh;height\n10;10;piab;30;25\n");
    EXPECT_THAT(tryZarvoc(project, 1).output, Not(HasSubstr("Tree list")));
}

} // namespace
