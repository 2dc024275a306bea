/*
 * Writes stamp files into a temporary directory, loads them with StampContainer and checks what
 * comes out. The tests go from the layout of a single file over the refusal of damaged ones to the
 * choice of a stamp for a tree and the link between a stamp and its reader. Most files come from
 * stampFile(), but the layout and damage tests spell their bytes out, so that they do not depend
 * on that helper.
 */
#include "model/species/stamp_container.h"

#include "core/exception.h"
#include "support/log_capture.h"
#include "support/stamp_file.h"

#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

namespace {

class StampContainerTest : public testing::Test
{
protected:
    // There is one path per test, so a second load overwrites the file of the first. Containers
    // loaded earlier must not need their file any more.
    StampContainer load(const QByteArray& bytes) const
    {
        QFile file(path());
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        // Closing flushes the bytes to the disk; the container opens the file by its name and
        // could otherwise find it incomplete.
        file.close();
        StampContainer container;
        container.load(file.fileName());
        return container;
    }

    // Returns the message of an IException, or an empty text if the action went through. Other
    // kinds of exceptions are not caught and fail the test by themselves.
    template <class Action>
    static std::string errorOf(const Action& action)
    {
        try {
            action();
        } catch (const IException& error) {
            return error.message().toStdString();
        }
        return {};
    }

    QString path() const { return m_directory.filePath("stamps.bin"); }

private:
    LogCapture m_log;
    QTemporaryDir m_directory;
};

TEST_F(StampContainerTest, ReadsAFileWrittenByHand)
{
    const StampContainer stamps = load(QByteArray::fromHex("feed0001 0064 00000001 00000004 0048 0069" // "Hi"
                                                           "00000004 41a00000 42a00000 40000000 00000001"
                                                           "00000000 3e800000 00000000 00000000"
                                                           "3e000000 3f800000 3f000000 00000000"
                                                           "00000000 3f400000 00000000 00000000"
                                                           "00000000 00000000 00000000 00000000"));
    // The lookup takes diameter and height: 16 m at 20 cm make the hd ratio of 80 for which the
    // stamp was written.
    const Stamp& stamp = *stamps.stamp(20, 16);
    EXPECT_EQ(stamps.description(), "Hi");
    EXPECT_EQ(stamp.size(), 4);
    // The pattern is 2 * offset + 1 = 3 cells wide while its rows are stored 4 cells wide, so the
    // last column and row are padding. Cell (x, y) is found at x + y * 4.
    EXPECT_EQ(stamp.width(), 3);
    EXPECT_FLOAT_EQ(stamp.crownArea(), 12.566371f);
    EXPECT_EQ(stamp.value(2, 1), 0.5f);
    EXPECT_EQ(stamp.value(1, 2), 0.75f);
    // The middle of the pattern is cell (1, 1), so (2, 2) is one cell away in both directions.
    // With cells of 2 m that is the root of 2² + 2², or 2.83 m.
    EXPECT_FLOAT_EQ(stamp.distances()[2 + 2 * 4], 2.8284271f);
    EXPECT_THAT(stamps.dump().toStdString(),
                testing::HasSubstr("size: 4 offset: 1 dbh: 20 hd-ratio: 80\n0 0.25 0 \n0.125 1 0.5 \n0 0.75 0 \n"));
}

TEST_F(StampContainerTest, RefusesDamagedFiles)
{
    const QByteArray header = "feed0001 0064 00000001 ffffffff";
    const QByteArray tree = "41a00000 42a00000 40000000";
    const std::string file = path().toStdString();
    const std::string invalid = "StampContainer: invalid file type! '" + file + "' is no stamp file, or it is damaged.";
    // A stamp is written as its size, the three numbers of the tree, the offset and then size *
    // size cells. Each case breaks one rule of that order, and the message has to tell a damaged
    // file from a wrong version, an empty container and a tree out of range.
    const std::pair<QByteArray, std::string> cases[] = {
        {"", invalid},
        {"feed0002 0064 00000000 ffffffff", invalid},
        {"feed0001 0065", "StampContainer: invalid file version: 101 ('" + file + "')"},
        {"feed0001 0064 00000000 ffffffff", "no stamps loaded! '" + file + "' holds no stamps."},
        {header, invalid},
        {header + "00000001" + tree + "00000000 3f80", invalid},     // cut off
        {header + "7fffffff" + tree + "00000000 3f800000", invalid}, // far larger than the file
        {header + "00000000" + tree + "00000000", invalid},
        {header + "00000001" + tree + "ffffffff 3f800000", invalid}, // negative offset
        {header + "00000001" + tree + "00000001 3f800000", invalid}, // pattern wider than its cells
        {header + "00000001 43960000 42a00000 40000000 00000000 3f800000",
         "StampContainer::addStamp: Stamp out of range. dbh=300 hd=80. ('" + file + "')"},
    };
    // fromHex() skips the blanks, which are there only for the reader.
    for (const auto& [hex, message] : cases)
        EXPECT_EQ(errorOf([this, bytes = QByteArray::fromHex(hex)] { load(bytes); }), message) << hex.data();
    EXPECT_EQ(errorOf([] { StampContainer().load("absent.bin"); }), "The LIP stampfile absent.bin cannot be found!");
}

TEST_F(StampContainerTest, FindsTheClassOfATreeAndFillsTheGaps)
{
    // The value tells the stamps apart.
    const StampContainer stamps = load(stampFile({{6, 60, 1, 0, 1},
                                                  {9, 60, 1, 0, 2},
                                                  {10, 60, 1, 0, 3},
                                                  {18, 60, 1, 0, 4},
                                                  {20, 60, 1, 0, 5},
                                                  {20, 70, 1, 0, 6},
                                                  {20, 90, 1, 0, 7},
                                                  {252, 60, 1, 0, 8}}));
    // A diameter between two stamps takes the smaller one, so 9.9 cm still gets the stamp of 9 cm,
    // and one below the smallest gets the first. At 20 cm the hd classes part between 64 and 66.
    // From 252 cm on there is a single stamp, which then serves all hd ratios.
    const struct
    {
        float dbh, hd, stamp;
    } cases[] = {{3, 60, 1},   {8.9f, 60, 1},   {9.9f, 60, 2}, {10, 60, 3},  {17.9f, 60, 3}, {19.9f, 60, 4},
                 {20, 20, 5},  {20, 64, 5},     {20, 66, 6},   {20, 90, 6},  {20, 200, 6},   {251.9f, 70, 6},
                 {252, 60, 8}, {256.1f, 60, 8}, {400, 10, 8},  {400, 300, 8}};
    // The height follows from the hd ratio: 20 cm with an hd of 64 make 20 * 64 / 100 = 12.8 m.
    for (const auto& tree : cases)
        EXPECT_EQ(stamps.stamp(tree.dbh, tree.dbh * tree.hd / 100)->value(0, 0), tree.stamp)
            << tree.dbh << " cm, hd " << tree.hd;
}

TEST_F(StampContainerTest, LinksStampsToTheReaderOfTheirCrownRadius)
{
    const StampContainer readers = load(stampFile({{0, 0, 2.2f, 1, 1}, {0, 0, 2.3f, 1, 2}, {0, 0, 3, 2, 3}}));
    // The reader is the one with the largest radius that does not exceed the crown's, so 2.29 m
    // still gets the reader of 2.2 m.
    EXPECT_EQ(readers.readerStamp(2.29f)->value(0, 0), 1);
    EXPECT_EQ(readers.readerStamp(2.99f)->value(0, 0), 2);

    StampContainer stamps = load(stampFile({{20, 80, 2.35f, 1, 0}}));
    stamps.attachReaderStamps(readers);
    // The crown of 2.35 m gets the reader of 2.3 m and takes over its radius, so that both agree
    // afterwards.
    EXPECT_EQ(stamps.stamp(20, 16)->reader()->value(0, 0), 2);
    EXPECT_EQ(stamps.stamp(20, 16)->crownRadius(), 2.3f);

    // The radii 70 and -1 lie outside the readers' range of 2.2 to 3 m. A radius of 3 must be
    // refused too, although a reader of 3 m is loaded, here with an offset of 2 against the
    // stamp's 1.
    for (float radiusWithoutFittingReader : {3.f, 70.f, -1.f})
        EXPECT_EQ(errorOf([&] {
                      load(stampFile({{20, 80, radiusWithoutFittingReader, 1, 0}})).attachReaderStamps(readers);
                  }),
                  "Error in setting up the reader stamps! Check the log.");
}

} // namespace
