/*
 * Checks how CSVFile turns text into a table and gives its fields back. Loading finds the
 * separator and the captions, after which the same field can be had as a value, as a fast number
 * that gives 0 for what it cannot read, or as a checked number that throws an error with file,
 * line and column. The tests load from strings where the text alone matters, and from files in a
 * temporary folder where names, line numbers or saving do.
 */
#include "core/csv_file.h"
#include "core/exception.h"
#include "core/helper.h"
#include "support/log_capture.h"

#include <QJSEngine>
#include <QTemporaryDir>
#include <gtest/gtest.h>

TEST(CSVFile, FindsTheSeparatorAndTheColumns)
{
    // An empty list of names stands for text that does not load, for which colCount is -1. In the
    // first text the comment, the line in angle brackets and the empty line are passed over, and
    // the semicolon wins, so the comma stays in "z,w". One comma against one semicolon leaves the
    // line as a single column.
    const std::pair<const char*, QStringList> cases[] = {
        {"# note\n<header>\n\n\"x\";y;z,w\n", {"x", "y", "z,w"}},
        {"a b\tc\t", {"a b", "c", ""}},
        {"a,b", {"a", "b"}},
        {"a b", {"a", "b"}},
        {"a,b;c", {"a,b;c"}},
        {"single\n1", {}},
        {"# only\n# comments", {}},
    };
    const LogCapture log;
    for (const auto& [content, names] : cases) {
        CSVFile table;
        EXPECT_EQ(table.loadFromString(content), !names.isEmpty()) << content;
        EXPECT_EQ(table.columnNames(), names) << content;
        EXPECT_EQ(table.colCount(), names.isEmpty() ? -1 : names.size()) << content;
    }
}

TEST(CSVFile, ReadsRaggedRowsWithMixedLineEnds)
{
    const LogCapture log;
    CSVFile table;
    // After the captions a line that starts with # is a row, while the empty line is none, which
    // makes 3 rows. Quotes do not protect a separator: the first row is split at both semicolons,
    // and its middle field is a lone quote.
    table.loadFromString(QString(1200, 'a') + ";b;c\r\n\"1\";\";\"3\"\r\n\r\n#;\"short\"\n1;2;3;4\n");
    ASSERT_EQ(table.rowCount(), 3);
    EXPECT_EQ(table.value(0, 0), "1");
    EXPECT_EQ(table.column(1), (QStringList{"", "\"short\"", "2"}));
    EXPECT_EQ(table.value(0, "c"), "3");
    EXPECT_EQ(table.values(0), (QVariantList{"\"1\"", "\"", "\"3\""}));
    EXPECT_FALSE(table.value(1, 2).isValid());
    // The row has four fields for three captions, and its last column is then invalid instead of
    // 3. Neither this nor the missing field of the short row is logged, unlike the unknown caption
    // below, which is looked up as column -1.
    EXPECT_FALSE(table.value(2, 2).isValid());
    EXPECT_TRUE(log.text().isEmpty());

    EXPECT_FALSE(table.value(0, "none").isValid());
    EXPECT_TRUE(log.text().contains("CSVFile::value: invalid index: row col: 0 -1 . Size is: 3 3"));
}

TEST(CSVFile, FastGettersAgreeWithTheText)
{
    CSVFile table;
    table.setFlat(true);
    table.setCaptions(false);
    // The fast getters have to match Qt's conversions even where these fail: "1e3" is 1000 as a
    // number but 0 as an integer, and 99999999999 does not fit an int and gives 0 as well.
    table.loadFromString("12\n-2.5\n +7 \n1e3\n.5\n3x\n\"4\"\n99999999999\n0x10");
    ASSERT_EQ(table.columnNames(), QStringList{"c0"});
    ASSERT_EQ(table.rowCount(), 9);
    for (int row = 0; row < table.rowCount(); ++row) {
        EXPECT_EQ(table.number(row, 0), table.text(row, 0).toDouble()) << row;
        EXPECT_EQ(table.integer(row, 0), table.text(row, 0).toInt()) << row;
    }
}

TEST(CSVFile, ScriptsReadChangeAndSaveAFile)
{
    const LogCapture log;
    const QTemporaryDir directory;
    Helper::saveToTextFile(directory.filePath("in.csv"), "\uFEFFname,size\nFöhre,2.5\nfir,3\n");

    QJSEngine engine;
    // The table has no parent, so the engine owns it and deletes it.
    engine.globalObject().setProperty("table", engine.newQObject(new CSVFile));
    engine.globalObject().setProperty("folder", directory.path());
    // Loading the missing file leaves the table as it was, and setting a value beyond the last
    // column changes nothing. The sum is 4 and not "31" because jsValue gives a number where value
    // gives text, which JSON.stringify makes visible by its quotes.
    const QJSValue result = engine.evaluate(R"(
        table.loadFile(folder + '/in.csv');
        table.loadFile(folder + '/missing.csv');
        table.setValue(1, 0, 'larch');
        table.setValue(1, 1, table.jsValue(1, 'size') + 1);
        table.setValue(1, 2, 'beyond');
        table.saveFile(folder + '/out.csv');
        JSON.stringify([table.rowCount, table.value(0, 'name'), table.value(0, 1), table.jsValue(0, 1), table.row(1)]))");
    EXPECT_EQ(result.toString().toStdString(), R"([2,"Föhre","2.5",2.5,"larch,4"])");
    EXPECT_EQ(Helper::loadFile(directory.filePath("out.csv")).toStdString(), "name,size\nFöhre,2.5\nlarch,4\n");
}

TEST(CSVFile, CheckedGettersRefuseWhatIsNoNumberAndNameItsPlace)
{
    QTemporaryDir folder;
    const QString fileName = folder.filePath("trees.csv");
    Helper::saveToTextFile(fileName, "# a note\nx;count\n\n1; +7 \n2;\n3;12x\n4;nan\n5;2.5\n6;1e3\n");
    CSVFile table;
    ASSERT_TRUE(table.loadFile(fileName));
    ASSERT_EQ(table.rowCount(), 6);

    EXPECT_EQ(table.checkedNumber(0, 1), 7.0);
    EXPECT_EQ(table.checkedInteger(0, 1), 7);
    EXPECT_EQ(table.checkedNumber(1, 1), 0.0); // an empty field keeps its old meaning
    EXPECT_EQ(table.checkedInteger(1, 1), 0);
    EXPECT_EQ(table.checkedNumber(4, 1), 2.5);
    // Unlike the fast integer(), which gives 0 here, the checked getter takes any notation of a
    // whole number.
    EXPECT_EQ(table.checkedInteger(5, 1), 1000);

    const auto messageOf = [](const auto& read) {
        try {
            read();
        } catch (const IException& error) {
            return error.message();
        }
        return QString("no error");
    };
    // Lines as an editor counts them: the comment, the captions and the empty line come first.
    EXPECT_EQ(messageOf([&] { table.checkedNumber(2, 1); }),
              QString("'%1', line 6, column 'count': '12x' is not a number.").arg(fileName));
    EXPECT_EQ(messageOf([&] { table.checkedNumber(3, 1); }),
              QString("'%1', line 7, column 'count': 'nan' is not a number.").arg(fileName));
    EXPECT_EQ(messageOf([&] { table.checkedInteger(4, 1); }),
              QString("'%1', line 8, column 'count': '2.5' is not a whole number.").arg(fileName));

    // A row changed in memory is no line of the file; the rows after it keep theirs, whenever they are first asked for.
    CSVFile edited;
    ASSERT_TRUE(edited.loadFile(fileName));
    edited.setValue(1, 1, "3");
    EXPECT_EQ(edited.place(2, 1), QString("'%1', line 6, column 'count'").arg(fileName));
    EXPECT_EQ(edited.editorLine(1), 3);
    EXPECT_EQ(edited.editorLine(5), 9);
}
