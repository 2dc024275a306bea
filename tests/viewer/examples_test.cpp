/*
 * Opens each example project in the main window, runs it for two years and then shows every view
 * and layer, moving and clicking the mouse on each. Errors while painting are looked for in the
 * log, and a reload must bring back as many layers as before. Each example works on a copy of its
 * own, so that tests running side by side do not share results.
 */
#include "viewer/window_fixture.h"

#include "support/paths.h"

#include <filesystem>

namespace {

class ExampleInViewer : public WindowFixture, public testing::WithParamInterface<const char*>
{
protected:
    /// Copies the example without its results, which other tests may be writing, and returns the project file.
    QString copyExample() const
    {
        namespace fs = std::filesystem;
        const fs::path copy = project.path(GetParam()).toStdString();
        // Has to come before the copying: the loop skips whatever exists already, and so leaves
        // out the example's own results.
        for (const char* results : {"output", "temp", "log"})
            fs::create_directories(copy / results);
        for (const auto& entry : fs::directory_iterator(fs::path(ZARVO_BUILD_PATH "/examples") / GetParam()))
            if (const fs::path target = copy / entry.path().filename(); !fs::exists(target))
                fs::copy(entry, target, fs::copy_options::recursive);
        return QString::fromStdString(copy / "project.xml");
    }

    // Repaints at once, then points and clicks at the centre and close to the corner, where the
    // map may have nothing to show.
    void paintPointAndClick()
    {
        form().PaintWidget->repaint();
        for (const QPoint pixel : {form().PaintWidget->rect().center(), QPoint(1, 1)}) {
            emit form().PaintWidget->mouseMove(pixel);
            emit form().PaintWidget->mouseClick(pixel);
        }
    }
};

} // namespace

TEST_P(ExampleInViewer, EveryViewAndLayerPaintsAndComesBackAfterAReload)
{
    start({"noqml", copyExample()});
    press(form().actionModelCreate);
    runYears(2);
    ASSERT_EQ(status(), "Finished!!");

    form().speciesFilterBox->setCurrentIndex(1);
    form().visShading->click();
    form().visClipStandGrid->click();
    for (QRadioButton* view : form().groupBox->findChildren<QRadioButton*>()) {
        view->click();
        paintPointAndClick();
    }
    // A copy, as its size is compared with that of the new layers after the reload.
    const std::map<QString, PaintItem> layers = window->map().layers().entries();
    for (const auto& [name, item] : layers) {
        window->map().setViewOptions({{"grid", name}});
        paintPointAndClick();
        EXPECT_EQ(window->map().legend().caption().toStdString(), item.name.toStdString());
    }
    form().pbLoadTree->click();
    EXPECT_GT(form().JSTree->topLevelItemCount(), 0);
    EXPECT_THAT(log(), testing::Not(testing::HasSubstr("while painting")));

    press(form().actionReload);
    EXPECT_EQ(window->map().layers().entries().size(), layers.size());
}

// The parameter is both the folder and the test name, so it may hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Examples, ExampleInViewer,
                         testing::Values("stand", "uniform", "landscape", "scripted", "managed", "pests",
                                         "disturbances"),
                         [](const auto& info) { return info.param; });
