#include <QApplication>
#include <gtest/gtest.h>

#include <clocale>

int main(int argc, char* argv[])
{
    testing::InitGoogleTest(&argc, argv);
    // Without a window manager every dialog draws a complaint, which would end up in the logs under test.
    qputenv("QT_LOGGING_RULES", "qt.qpa.xcb.warning=false");
    const QApplication application(argc, argv);
    std::setlocale(LC_ALL, "C");
    return RUN_ALL_TESTS();
}
