/*
 * Triggers the export actions of the main window and checks what arrives in the clipboard, in the
 * project's temp folder or in the log. Clipboard exports go through copiedBy(), which returns the
 * copied text as lines, so that tests can compare captions and count rows. Most of these exports
 * need a model, and some also need data that a run or a drawn layer has produced before.
 */
#include "viewer/window_fixture.h"

#include "model/unit/resource_unit.h"

using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;
using testing::StartsWith;

namespace {

class Exports : public WindowFixture
{
protected:
    // Puts a marker into the clipboard first: an action that copies nothing returns the one line
    // "nothing", while one that copies an empty text returns an empty list.
    static QStringList copiedBy(QAction* action)
    {
        QApplication::clipboard()->setText("nothing");
        action->trigger();
        return QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
    }
};

} // namespace

TEST_F(Exports, EachDebugActionCopiesItsOwnTable)
{
    project.set({{"model.settings.regenerationEnabled", true}, {"model.settings.carbonCycleEnabled", true}});
    openAndCreate();
    model()->ru(0)->trees().front().setFlag(TreeDebugging);
    // 1023 has the ten lowest bits set and so includes all the flags below. It is the answer to
    // the input dialog that the next action opens.
    user.number = 1023;
    form().actionSelect_Data_Types->trigger();
    runYears(3);

    // The nine actions are matched to the flags by position, so a change of the menu's order has
    // to be repeated in `flags`.
    const QList<QAction*> actions = form().menuDebug_Data->actions().mid(2, 9);
    const int flags[] = {1, 2, 4, 16, 32, 64, 128, 256, 512};
    for (int i = 0; i < actions.size(); ++i)
        EXPECT_EQ(copiedBy(actions[i]).value(0), GlobalSettings::debugListCaptions(flags[i]).join(';')) << flags[i];
    // One caption, then a row for each of the three years, as only one tree is flagged.
    EXPECT_EQ(copiedBy(form().actionTree_NPP).size(), 1 + 3);
    form().actionClearDebugOutput->trigger();
    EXPECT_EQ(copiedBy(form().actionTree_NPP), QStringList());
}

TEST_F(Exports, TreesLightAndOutputsGoToTheClipboard)
{
    project.set({{"output.dynamic.enabled", true}, {"output.dynamic.columns", "dbh.mean"}});
    open();
    EXPECT_EQ(copiedBy(form().actionTreelist), QStringList("nothing"));
    press(form().actionModelCreate);

    const QStringList trees = copiedBy(form().actionTreelist);
    ASSERT_EQ(trees.size(), 3);
    EXPECT_EQ(trees[0], "id;species;dbh;height;x;y;RU#;LRI;mWoody;mRoot;mFoliage;LA");
    EXPECT_THAT(trees[2].toStdString(), testing::MatchesRegex("2;fasy;40;28;71;51;0;([0-9.]+;){5}"));
    // The 100 m of the project and a margin of 60 m on both sides make 220 m, which is 110 rows of
    // 2 m cells.
    EXPECT_EQ(copiedBy(form().actionFON_grid).size(), (100 + 2 * 60) / 2);
    EXPECT_THAT(copiedBy(form().actionOutput_table_description).join(' ').toStdString(), HasSubstr("saplingdetail"));
    runYears(2);
    EXPECT_EQ(copiedBy(form().actionDynamic_Output).size(), 3);
}

TEST_F(Exports, FilesAreSavedOrTheirFailureIsLogged)
{
    project.set("model.settings.regenerationEnabled", true);
    openAndCreate();
    form().actionSave_regeneration_grid->trigger();
    EXPECT_THAT(log(), HasSubstr("The regeneration grid was not saved: it is made when the regeneration layer is "
                                 "drawn"));
    EXPECT_FALSE(QFile::exists(project.path("temp/regengrid.asc")));

    form().visRegeneration->click();
    form().actionImageToClipboard->trigger();
    form().actionSave_regeneration_grid->trigger();
    EXPECT_EQ(QImage(project.path("temp/screenshot.png")).size(), form().PaintWidget->size());
    EXPECT_THAT(project.read("temp/regengrid.asc").toStdString(), StartsWith("ncols 110"));
    EXPECT_THAT(log(), HasSubstr("saved regeneration grid (current content) to  \"" +
                                 project.path("temp/regengrid.asc").toStdString()));

    QDir(project.path("temp")).removeRecursively();
    QDir().mkdir(project.path("screenshot.png"));
    QApplication::clipboard()->clear();
    // MatchesRegex compares the whole text, so the log may hold nothing but the two failures.
    form().pbLogClearText->click();
    form().actionImageToClipboard->trigger();
    form().actionSave_regeneration_grid->trigger();
    EXPECT_THAT(log(),
                testing::MatchesRegex("Cannot write [^\n]*screenshot.png.\nThe raster [^\n]*regengrid.asc' could "
                                      "not be written: No such file or directory"));
    // The clipboard was emptied before, so this image is new: a failed file does not keep the
    // picture from being copied.
    EXPECT_FALSE(QApplication::clipboard()->image().isNull());
}

TEST_F(Exports, TheCalculatorSumsUpTheFilteredTrees)
{
    openAndCreate();
    // Clears the log first, so that the returned text belongs to this calculation alone.
    const auto calculate = [&](const QString& expression, const QString& filter) {
        form().pbLogClearText->click();
        form().expressionText->setText(expression);
        form().expressionFilter->setText(filter);
        form().pbCalculateExpression->click();
        return log();
    };
    EXPECT_THAT(calculate("dbh", ""), HasSubstr("filtered 2 of 2\nsum: 70 min 30 max 40 average 35\n"));
    EXPECT_THAT(calculate("dbh", "species=fasy"), HasSubstr("filtered 1 of 2\nsum: 40 "));
    // The same expression was calculated twice, with different filters, but is remembered once.
    EXPECT_EQ(form().expressionHistory->count(), 1);
    EXPECT_THAT(calculate("dbh/0", ""), HasSubstr("filtered 2 of 2\nsum: inf min inf max inf average inf\n"));
    // Minimum and maximum must both come out as -inf, which a search that starts from a finite
    // limit would miss for the maximum.
    EXPECT_THAT(calculate("-dbh/0", ""), HasSubstr("sum: -inf min -inf max -inf average -inf\n"));
    EXPECT_THAT(calculate("girth", ""), Not(HasSubstr("filtered"))) << "no figures of a formula that failed";
    EXPECT_THAT(user.takeMessages(), ElementsAre(HasSubstr("girth")));
    EXPECT_EQ(calculate("test", ""), "") << "opens the picker of the developer routines";
}
