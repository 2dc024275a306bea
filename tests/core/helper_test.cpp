#include "core/helper.h"
#include "support/log_capture.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(Helper, FilesKeepEveryByte)
{
    const QTemporaryDir directory;
    const QString fileName = directory.filePath("text");
    const QByteArray bytes(" L\xC3\xA4rche\0 fir\r\n", 15);
    const QString text = QString::fromUtf8(bytes.constData(), bytes.size());
    EXPECT_TRUE(Helper::saveToTextFile(fileName, text));
    EXPECT_EQ(Helper::loadFile(fileName), bytes);
    EXPECT_EQ(Helper::loadTextFile(fileName), text);
}

TEST(Helper, AFailedWriteIsNoSuccess)
{
    const LogCapture log;
    EXPECT_FALSE(Helper::saveToTextFile("/no/such/folder/file", "text"));
    EXPECT_FALSE(Helper::saveToTextFile("/dev/full", "text"));
    EXPECT_EQ(log.text().count("Cannot write file"), 2);
}
