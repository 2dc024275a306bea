/*
 * Renders a real legend window and compares the colours of its pixels with what was set on the
 * Colors object behind it. Clicks go the other way, from the controls into that object. The log is
 * captured before the view is built, so a warning that names a QML file fails the test when it
 * ends.
 */
#include "viewer/legend/legend_view.h"

#include "support/log_capture.h"
#include "viewer/legend/colors.h"

#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <gtest/gtest.h>

namespace {

class LegendViewTest : public testing::Test
{
protected:
    void SetUp() override
    {
        view.resize(250, 400);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view.quickView()));
        ASSERT_EQ(view.quickView().status(), QQuickView::Ready);
    }
    void TearDown() override { EXPECT_FALSE(log.text().contains(".qml")); }

    /// Rendering also lays the items out.
    QImage picture() { return view.quickView().grabWindow(); }
    QQuickItem& item(const char* name) { return *view.quickView().rootObject()->findChild<QQuickItem*>(name); }
    QString colorAt(const char* name, const QPointF& offset)
    {
        // The picture has to come first: it lays the items out, and mapToScene would otherwise
        // work with old positions.
        const QImage image = picture();
        return image.pixelColor(item(name).mapToScene(offset).toPoint()).name();
    }
    void click(const char* name, const QPointF& offset = {8, 8})
    {
        picture();
        QTest::mouseClick(&view.quickView(), Qt::LeftButton, {}, item(name).mapToScene(offset).toPoint());
    }

    LogCapture log;
    Colors legend;
    LegendView view{legend};
};

TEST_F(LegendViewTest, ShowsTheSplashPictureARampOrClasses)
{
    EXPECT_TRUE(item("splash").isVisible());
    EXPECT_FALSE(item("caption").isVisible());

    legend.setCaption("Height");
    legend.setPalette(GridViewGray, 0, 40);
    EXPECT_FALSE(item("splash").isVisible());
    EXPECT_EQ(colorAt("ramp", {30, 8 + 76}), "#7f7f7f");

    legend.setColors({"#ff0000", "#0000ff"});
    legend.setFactorLabels({"spruce", "beech"});
    legend.setPalette(GridViewCustom, 0, 1);
    EXPECT_EQ(colorAt("classes", {25, 35}), "#0000ff");

    // A fifth of the width is 115 m, which rounds to 100 m.
    legend.setMeterPerPixel(2.3);
    // 100 m at 2.3 m per pixel make 43.5 pixels, so x = 41 still lies on the first piece of the
    // bar and x = 46 just past it.
    EXPECT_EQ(colorAt("scaleBar", {41, 10}), "#a0a0a0");
    EXPECT_EQ(colorAt("scaleBar", {46, 10}), "#808080");
}

TEST_F(LegendViewTest, ChangesTheRangeOnlyWhenTheUserDoes)
{
    legend.setCaption("Height");
    legend.setPalette(GridViewGray, 0.12345f, 40);
    view.reload();
    click("details");
    EXPECT_FALSE(item("maxValue").isEnabled());
    click("autoScale");
    EXPECT_FALSE(legend.autoScale());

    click("maxValue", {item("maxValue").width() - 5, 5}); // its "up" arrow
    EXPECT_EQ(legend.maxValue(), 41);
    // The minimum keeps its exact float; a control that wrote its rounded value back would change
    // it.
    EXPECT_EQ(legend.minValue(), 0.12345f);

    // The clicks must not cut the controls off from the legend: they still have to follow its
    // setters.
    legend.setAutoScale(true);
    legend.setPalette(GridViewGray, 0, 7);
    EXPECT_TRUE(item("autoScale").property("checked").toBool());
    EXPECT_EQ(item("maxValue").property("value"), 7);
}

} // namespace
