/*
 * Checks that text files survive a round trip byte for byte, that failed writes are reported, that
 * exception messages add up, and that the version strings keep their form.
 */
#include "core/exception.h"
#include "core/helper.h"
#include "core/version.h"
#include "support/log_capture.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

TEST(Helper, FilesKeepEveryByte)
{
    const QTemporaryDir directory;
    const QString fileName = directory.filePath("text");
    // The length of 15 is given because the text holds a zero byte, where a constructor without a
    // length would stop.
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
    // On Linux this device can be opened but refuses the data as if the disk were full, so a
    // failure after a successful open is covered too.
    EXPECT_FALSE(Helper::saveToTextFile("/dev/full", "text"));
    EXPECT_EQ(log.text().count("could not be written"), 2);
}

TEST(IException, AddsLinesToItsMessageAndKeepsWhatFixed)
{
    IException error("");
    error.add("Setup of Model: no resource units present!");
    error.add("while loading the project");
    EXPECT_EQ(error.message(), "Setup of Model: no resource units present!\nwhile loading the project");
    // what() keeps its fixed text however many lines were added.
    EXPECT_STREQ(error.what(), "Zarvo model exception.");
}

TEST(Version, NamesNumberRevisionBuildDateAndQt)
{
    EXPECT_THAT(versionDescription().toStdString(),
                testing::MatchesRegex(R"(1\.1\.2 \(svn: 1463, [A-Z][a-z]{2} [ 1-3][0-9] [0-9]{4}, 5\.15\.[0-9]+\))"));
    EXPECT_THAT(compilerDescription().toStdString(), testing::MatchesRegex(R"([A-Za-z]+ 64 bit Qt 5\.15\.[0-9]+)"));
}
