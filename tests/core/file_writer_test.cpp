/*
 * Drives a writer against a real folder, with a file size limit and a full device to make writes
 * fail. In its plain mode the writer replaces a file as a whole at commit; in its modes for rows
 * it adds to the file, and each successful flush marks how much is kept. A failure shows as false
 * from flush and as a reason from commit.
 */
#include "core/exception.h"
#include "core/file_writer.h"
#include "core/helper.h"
#include "support/raised_message.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <csignal>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace {

/// While it lives, no file of this process may grow beyond `bytes`, and a write beyond fails instead of ending it.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        getrlimit(RLIMIT_FSIZE, &m_before);
        // The signal must be ignored before the limit applies, since by default it ends the
        // process; ignored, it leaves the write to fail with an error. The destructor goes the
        // other way round for the same reason.
        m_handler = std::signal(SIGXFSZ, SIG_IGN);
        // The hard limit stays as it was, because an unprivileged process cannot raise it again.
        const rlimit limit{bytes, m_before.rlim_max};
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    ~FileSizeLimit()
    {
        setrlimit(RLIMIT_FSIZE, &m_before);
        std::signal(SIGXFSZ, m_handler);
    }

private:
    rlimit m_before{};
    void (*m_handler)(int) = nullptr;
};

class FileWriterTest : public testing::Test
{
protected:
    QString file(const QString& name) const { return folder.filePath(name); }
    void put(const QString& name, const QByteArray& bytes) const
    {
        QFile out(file(name));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size());
    }
    QStringList names() const { return QDir(folder.path()).entryList(QDir::Files | QDir::System); }

    QTemporaryDir folder;
    const std::string row = std::string(99, 'x') + '\n'; // 100 bytes
};

} // namespace

TEST_F(FileWriterTest, AWholeFileReplacesTheEarlierOneOnlyWhenAllOfItHasArrived)
{
    put("grid.asc", "earlier\n");
    {
        FileWriter writer(file("grid.asc"));
        writer.write("new\n");
        EXPECT_EQ(Helper::loadFile(file("grid.asc")), "earlier\n"); // nothing of it yet, before the commit
        EXPECT_EQ(writer.commit(), "");
    }
    EXPECT_EQ(Helper::loadFile(file("grid.asc")), "new\n");

    {
        const FileSizeLimit limit(1000);
        FileWriter writer(file("grid.asc"));
        // 15 rows are 1500 bytes, beyond the 1000 allowed.
        for (int i = 0; i < 15; ++i)
            writer.write(row);
        EXPECT_EQ(writer.commit(), "File too large");
    }
    EXPECT_EQ(Helper::loadFile(file("grid.asc")), "new\n");
    EXPECT_EQ(names(), QStringList({"grid.asc"})); // and nothing beside it

    {
        FileWriter writer(file("grid.asc"));
        writer.write("abandoned\n");
    }
    EXPECT_EQ(Helper::loadFile(file("grid.asc")), "new\n");
    EXPECT_EQ(names(), QStringList({"grid.asc"}));
}

TEST_F(FileWriterTest, AFileOfRowsIsCutBackToItsLastFlush)
{
    put("rows.csv", "head\n");
    const FileSizeLimit limit(1000);
    FileWriter writer(file("rows.csv"), FileWriter::MoreRows);
    for (int i = 0; i < 4; ++i)
        writer.write(row);
    EXPECT_TRUE(writer.flush());
    for (int i = 0; i < 10; ++i)
        writer.write(row); // beyond the limit, which the last of them reaches half-way
    // The file holds 5 + 4 * 100 = 405 bytes, so 595 more fit and the sixth of the new rows would
    // be torn; the failed flush takes the file back to 405.
    EXPECT_FALSE(writer.flush());
    EXPECT_EQ(writer.reason(), "File too large");
    EXPECT_EQ(Helper::loadFile(file("rows.csv")), "head\n" + QByteArray::fromStdString(row).repeated(4));

    writer.write(row); // nothing more after a failure
    EXPECT_EQ(writer.commit(), "File too large");
    EXPECT_EQ(QFileInfo(file("rows.csv")).size(), 405);
}

TEST_F(FileWriterTest, ALineThatAnotherWriterAddsIsKeptWhenTheFileIsCutBack)
{
    // as a signal handler adds its line to a log
    const FileSizeLimit limit(1000);
    FileWriter writer(file("log.txt"), FileWriter::NewRows);
    writer.write(row);
    EXPECT_TRUE(writer.flush());
    // This goes round the writer, so a count of its own bytes would be 5 short: after the second
    // flush the file has 205 bytes, and a cut to 200 would tear the last row.
    ASSERT_EQ(::write(writer.handle(), "stop\n", 5), 5);
    writer.write(row);
    EXPECT_TRUE(writer.flush());
    for (int i = 0; i < 10; ++i)
        writer.write(row);
    EXPECT_FALSE(writer.flush());
    const QByteArray whole = QByteArray::fromStdString(row);
    EXPECT_EQ(Helper::loadFile(file("log.txt")), whole + "stop\n" + whole);
}

TEST_F(FileWriterTest, RowsThatAreDroppedLeaveTheFile)
{
    FileWriter writer(file("rows.csv"), FileWriter::NewRows);
    writer.write("kept\n");
    writer.flush();
    writer.write("dropped\n");
    writer.discardUnflushed(); // while still collected
    writer.write("also dropped\n");
    writer.write(std::string(100'000, 'x')); // which reaches the file at once
    // The long text has left the buffer already, so dropping it has to shorten the file back to
    // its first 5 bytes.
    writer.discardUnflushed();
    writer.write("after\n");
    EXPECT_EQ(writer.commit(), "");
    EXPECT_EQ(Helper::loadFile(file("rows.csv")), "kept\nafter\n");
}

TEST_F(FileWriterTest, SaysWhyInTheSystemsWords)
{
    // Every write to this Linux device fails for want of space.
    ASSERT_TRUE(QFile::link("/dev/full", file("full")));
    // The target does not exist yet; writing through the link has to create it.
    ASSERT_TRUE(QFile::link(file("target.txt"), file("link")));
    const std::pair<QString, std::string> cases[] = {
        {file("no/such/folder/file"), "No such file or directory"},
        {"/dev/full", "No space left on device"},
        {file("full"), "No space left on device"}, // through a link, and not replaced
        {folder.path(), "Is a directory"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(raisedMessage([&] { Helper::writeTextFile(name, "text"); }),
                  "The file '" + name.toStdString() + "' could not be written: " + reason);
    }
    EXPECT_TRUE(QFileInfo(file("full")).isSymLink());

    // A link stays, and its file is replaced.
    Helper::writeTextFile(file("link"), "through the link");
    EXPECT_TRUE(QFileInfo(file("link")).isSymLink());
    EXPECT_EQ(Helper::loadFile(file("target.txt")), "through the link");
}
