/*
 * Checks how the project file is read: resolving keys, converting values, setting texts, and
 * reporting missing, malformed or misspelt entries. The fixture writes a small XML file to a
 * temporary folder, loads it through ProjectXml and captures the log. Unreadable files and texts
 * that are no numbers raise an exception, while missing keys and odd yes/no values are logged and
 * reading goes on. The last tests compare the elements of a file, or a single key, with the known
 * keys and look for the one probably meant.
 */
#include "core/helper.h"
#include "core/project_keys.h"
#include "core/project_xml.h"
#include "support/log_capture.h"
#include "support/raised_message.h"

#include <QTemporaryDir>
#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

struct ProjectFile : testing::Test
{
    // Wraps the content in the root element, which keys leave out. The nine characters of its tag
    // count towards the columns in messages.
    void load(const QString& content)
    {
        Helper::saveToTextFile(fileName, "<project>" + content + "</project>");
        xml.loadFromFile(fileName);
    }

    LogCapture log;
    QTemporaryDir directory;
    // Has to follow directory, since members are initialized in the order of their declaration.
    QString fileName = directory.filePath("project.xml");
    ProjectXml xml;
};

} // namespace

TEST_F(ProjectFile, ResolvesKeys)
{
    load("<a><c>0</c><b>1</b><c>2</c><b>3</b></a>");
    // An empty part between two dots is skipped, and [0] is the first b.
    EXPECT_EQ(xml.value("a..b[0]"), "1");
    // The index steps from the first b over siblings of whatever name, so b[1] is the c right
    // after it, with the text 2.
    EXPECT_EQ(xml.value("a.b[1]"), "2");
    // Three steps on from the first b lead past the last child.
    EXPECT_FALSE(xml.hasNode("a.b[3]"));
    xml.setCurrentNode("a");
    // A leading dot makes a key relative to the current node; without it the search starts at the
    // root, where there is no b.
    EXPECT_EQ(xml.value(".b"), "1");
    EXPECT_FALSE(xml.hasNode("b"));
    EXPECT_EQ(ProjectXml(xml.node("a")).value("b"), "1");
    // The dump lists the children before the element that holds them, and that element with an
    // empty text of its own.
    EXPECT_EQ(xml.dump("a"), (QStringList{"a.c: 0", "a.b: 1", "a.c: 2", "a.b: 3", "a: "}));
}

TEST_F(ProjectFile, ConvertsValues)
{
    load("<empty/><yes>True</yes><padded> true</padded><n>-2.9</n><word>x</word>"
         "<model><parameter><p>1</p><p>2</p><on> true </on><blank/></parameter></model>");
    // For texts and numbers an empty element counts as missing and yields the default, but
    // valueBool() reads it as false even if the default is true.
    EXPECT_EQ(xml.value("empty", "default"), "default");
    EXPECT_EQ(xml.valueDouble("empty", 4), 4);
    EXPECT_FALSE(xml.valueBool("empty", true));
    EXPECT_TRUE(xml.valueBool("yes"));
    EXPECT_FALSE(xml.valueBool("padded"));
    // The fraction is cut off towards zero, not rounded: -2.9 gives -2.
    EXPECT_EQ(xml.valueInt("n"), -2);
    EXPECT_TRUE(xml.holdsNumber("n"));
    EXPECT_FALSE(xml.holdsNumber("word") || xml.holdsNumber("empty") || xml.holdsNumber("none"));
    // Of two parameters with the same name the later one wins.
    EXPECT_EQ(xml.paramValue("p"), 2);
    // A parameter that is present but blank is 0; the default of 4 is for a missing one.
    EXPECT_EQ(xml.paramValue("blank", 4), 0);
    EXPECT_EQ(xml.paramValue("none", 4), 4);
    EXPECT_TRUE(xml.paramValueBool("on"));
    // Column 40 is the end of the opening tag: 9 characters for the root, 8 for empty, 15 for yes
    // and 8 for the tag itself.
    EXPECT_EQ(log.text().trimmed().toStdString(),
              QString("'%1', line 1, column 40, key 'padded': ' true' is read as false; write true or false.")
                  .arg(fileName)
                  .toStdString())
        << "said once, where it stands, and only for the text that is no yes/no word";
    EXPECT_TRUE(xml.valueBool("none", true));
}

// Any other text is read as false as well, but it is said once, with its place.
TEST_F(ProjectFile, SaysOnceAYesNoValueThatIsNoneOfTheSixWords)
{
    struct Case
    {
        const char* text;
        bool value;      ///< of valueBool()
        bool said;       ///< by valueBool()
        bool paramValue; ///< of paramValueBool(), which trims the text and takes only "1" and "true" for true
        bool paramSaid;  ///< by paramValueBool()
    };
    const Case cases[] = {
        {"true", true, false, true, false},    {"True", true, false, false, true},   {"1", true, false, true, false},
        {"false", false, false, false, false}, {"False", false, false, false, true}, {"0", false, false, false, false},
        {"", false, false, false, false},      {"TRUE", false, true, false, true},   {"yes", false, true, false, true},
        {"treu", false, true, false, true},    {" true", false, true, true, false},  {"2", false, true, false, true},
    };
    for (const auto& [text, value, said, paramValue, paramSaid] : cases) {
        SCOPED_TRACE(text);
        // A single arg() fills both places marked %1, so both readers get the same text.
        load(QString("<on>%1</on><model><parameter><on>%1</on></parameter></model>").arg(text));
        log.clear();
        // The default is the opposite of the expected value, so a result that merely fell back to
        // it would fail. The second call shows that the warning is not repeated.
        EXPECT_EQ(xml.valueBool("on", !value), value);
        EXPECT_EQ(xml.valueBool("on", !value), value);
        EXPECT_EQ(log.text().count(QString("key 'on': '%1' is read as false; write true or false.").arg(text)),
                  said ? 1 : 0);
        log.clear();
        EXPECT_EQ(xml.paramValueBool("on", !paramValue), paramValue);
        EXPECT_EQ(log.text().count("key 'model.parameter.on'"), paramSaid ? 1 : 0);
    }
}

TEST_F(ProjectFile, RefusesTextWhereANumberIsWantedWithTheFileAndTheKey)
{
    load("<model><world><width>12x</width><height>nan</height><buffer>inf</buffer></world>"
         "<parameter><p>abc</p></parameter></model>");
    const std::string file = "'" + fileName.toStdString() + "', key ";
    // The default of 100 does not hide a bad text; it serves for missing or empty values.
    EXPECT_EQ(raisedMessage([&] { xml.valueDouble("model.world.width", 100); }),
              file + "'model.world.width': '12x' is not a number.");
    EXPECT_EQ(raisedMessage([&] { xml.valueInt("model.world.height", 100); }),
              file + "'model.world.height': 'nan' is not a number.");
    // A view of a part of the file names the key from the root of the file.
    const ProjectXml world(xml.node("model.world"), xml.fileName());
    EXPECT_EQ(raisedMessage([&] { world.valueDouble("buffer"); }),
              file + "'model.world.buffer': 'inf' is not a number.");
    EXPECT_EQ(raisedMessage([&] { xml.paramValue("p", 1); }), file + "'model.parameter.p': 'abc' is not a number.");

    // A text that a table gave is blamed on its field, until the key is set again.
    const std::string field = "'sites.csv', line 3, column 'model.world.width'";
    // The function supplies the place that an error message names instead of the file and the key.
    xml.setNodeValue("model.world.width", "8O", [&] { return QString::fromStdString(field); });
    EXPECT_EQ(raisedMessage([&] { xml.valueDouble("model.world.width"); }), field + ": '8O' is not a number.");
    // Setting the key without such a function drops the earlier place, so the file is blamed
    // again.
    xml.setNodeValue("model.world.width", "9O");
    EXPECT_EQ(raisedMessage([&] { xml.valueDouble("model.world.width"); }),
              file + "'model.world.width': '9O' is not a number.");
}

TEST_F(ProjectFile, SetsTheTextOfLeavesOnly)
{
    load("<empty/><noted><!-- why -->old<!-- more -->er</noted><model><parameter><torus>0</torus></parameter></model>");
    // The copy shares its tree with the original, which is why values set through copy are read
    // back through xml.
    ProjectXml copy = xml;
    for (const char* key : {"empty", "noted", "model.parameter.torus"}) {
        EXPECT_TRUE(copy.setNodeValue(key, "true"));
        // For noted this also shows that both pieces of text around the comments are replaced; a
        // leftover would give "trueer".
        EXPECT_EQ(xml.value(key), "true") << key;
    }
    EXPECT_TRUE(xml.paramValueBool("torus"));
    // An element with child elements is refused, since a text in their place would lose the whole
    // subtree.
    EXPECT_FALSE(xml.setNodeValue("model", "x"));
    EXPECT_TRUE(xml.hasNode("model.parameter"));
    EXPECT_FALSE(xml.setNodeValue("none", "x"));
    EXPECT_TRUE(log.text().contains("XML: attempting to set value of \"none\" : node not present."));
}

TEST_F(ProjectFile, ReportsAMissingKeyThreeTimesAndThenInSum)
{
    load("<output><tree/></output>");
    xml.setCurrentNode("output.tree");
    // The relative and the full spelling name the same key and share one count, which comes to 4
    // here; rare comes to 3.
    for (const char* key : {".enabled", ".enabled", "output.tree.enabled", ".enabled", "rare", "rare", "rare"})
        xml.value(key);
    // The fourth occurrence is counted but no longer logged.
    EXPECT_EQ(log.text().count("\"output.tree.enabled\" is not present"), 3);
    // Both keys reach their third message, the last one before silence.
    EXPECT_EQ(log.text().count("3rd occurrence"), 2);

    log.clear();
    xml.printSuppressedWarnings();
    EXPECT_TRUE(log.text().contains("\"output.tree.enabled\" : 4 times"));
    // The sum covers keys with suppressed messages, and rare stopped at exactly three.
    EXPECT_FALSE(log.text().contains("rare"));
}

TEST_F(ProjectFile, NamesAMissingKeyInFullAlsoBelowAMissingElement)
{
    load("<output><tree/></output>");
    // The file has no such element, yet its name has to be kept for the messages. Otherwise
    // .enabled below stand and below landscape would look like the same key.
    xml.setCurrentNode("output.stand");
    xml.value(".enabled");
    xml.setCurrentNode("output.landscape");
    xml.value(".enabled");
    EXPECT_EQ(log.text().count("\"output.stand.enabled\" is not present."), 1);
    EXPECT_EQ(log.text().count("\"output.landscape.enabled\" is not present."), 1);

    // When a node is given instead of a key, its full name has to be found from its place in the
    // tree.
    xml.setCurrentNode(xml.node("output.tree"));
    xml.value(".filter");
    EXPECT_EQ(log.text().count("\"output.tree.filter\" is not present."), 1);
}

TEST_F(ProjectFile, RefusesMissingAndMalformedFiles)
{
    // load() has not run yet in this test, so the file does not exist.
    EXPECT_EQ(raisedMessage([&] { xml.loadFromFile(fileName); }),
              QString("xmlfile does not exist or is empty! ('%1')").arg(fileName).toStdString());
    // The elements are not closed either, but it is the depth that gets reported.
    EXPECT_THAT(raisedMessage([&] { load(QString("<a>").repeated(200000)); }), HasSubstr("nested too deeply"));
    EXPECT_THAT(raisedMessage([&] { load("\n<a></b>"); }),
                HasSubstr("Error in xml-file!\nError applying xml line 2, col 7.\n"));
    // The file still holds the malformed text of the last load(). This check logs the problem
    // instead of raising an exception.
    checkProjectFileKeys(fileName, [](const QString&) { return false; });
    EXPECT_TRUE(log.text().contains("does not exist or is not a valid XML file"));
}

TEST_F(ProjectFile, NamesEachElementThatIsNoKeyOnceWithTheKeyThatWasProbablyMeant)
{
    // Elements that must not be reported are mixed in: an output table that isOutput knows, free
    // names below user, and the numbered names class_1_a and species_0_0. A second model element
    // is checked like the first.
    load("<model><climate><co2Concentration>500</co2Concentration><tabelName/><xyz/></climate>"
         "<initialisation><mode>unit</mode></initialisation><co2concentration/>"
         "<world><fileName/><enabled/></world></model>"
         "<system><path><home/><log>log</log><typo/><typo/></path></system>"
         "<output><stnd><enabled>true</enabled></stnd><moth><x/></moth><stand><enabld/></stand></output>"
         "<user><anything><below/></anything></user>"
         "<model><species><nitrogenResponseClasses><class_1_a>1</class_1_a><klass_1_b/></nitrogenResponseClasses>"
         "</species><settings><seedDispersal><seedBelt><species_0_0>piab 1</species_0_0><width/></seedBelt>"
         "</seedDispersal></settings></model>");
    // Stands in for the lookup of output tables, so moth passes while stnd does not.
    const auto isOutput = [](const QString& table) { return table == "moth"; };
    std::vector<std::pair<QString, QString>> found;
    for (const UnknownKey& element : unknownKeys(xml, isOutput))
        found.emplace_back(element.key, element.likelyKey);
    const std::vector<std::pair<QString, QString>> expected{
        {"model.climate.co2Concentration", "model.climate.co2concentration"}, // case alone
        {"model.climate.tabelName", "model.climate.tableName"},               // two letters swapped
        {"model.climate.xyz", ""},                                            // nothing near
        {"model.initialisation", "model.initialization"},                     // what it holds is not named again
        {"model.co2concentration", "model.climate.co2concentration"},         // in the wrong place
        {"model.world.fileName", "model.world.standGrid.fileName"},           // the nearest of its namesakes
        {"model.world.enabled", ""},                                          // namesakes equally near
        {"system.path.typo", ""},                                             // twice, named once
        {"output.stnd", "output.stand"},
        {"output.stand.enabld", "output.stand.enabled"},
        {"model.species.nitrogenResponseClasses.klass_1_b", ""},
    };
    EXPECT_EQ(found, expected);
    EXPECT_EQ(unknownKeys(xml, isOutput).front().message(),
              "model.climate.co2Concentration is not a key of the project file; did you mean "
              "model.climate.co2concentration?");
    EXPECT_EQ(unknownKeys(xml, isOutput)[2].message(), "model.climate.xyz is not a key of the project file.");

    checkProjectFileKeys(fileName, isOutput);
    // One message for each of the 11 expected entries, so the repeated typo is logged once as
    // well.
    EXPECT_EQ(log.text().count("is not a key of the project file"), int(expected.size()));
    EXPECT_FALSE(log.text().contains("model.world.width")) << "no list of the keys that the file leaves out";
}

TEST(UnknownKey, OfAKeyGivenFromOutsideTheFileIsTheFirstElementThatIsNoKey)
{
    EXPECT_EQ(unknownKey("model.climate.co2Concentration")->likelyKey, "model.climate.co2concentration");
    // The whole key is returned although the fault lies in its middle part, and the suggestion
    // below likewise is a complete key.
    EXPECT_EQ(unknownKey("model.climat.co2concentration")->key, "model.climat.co2concentration") << "as typed";
    EXPECT_EQ(unknownKey("model.climat.co2concentration")->likelyKey, "model.climate.co2concentration");
    EXPECT_EQ(unknownKey("model.nosuch.key")->message(), "model.nosuch.key is not a key of the project file.");
    EXPECT_EQ(unknownKey("output.stand.enabld")->likelyKey, "output.stand.enabled");
    // Known forms include an index in brackets, free names below user and numbered species. No
    // list of output tables is given here, and moth passes.
    for (const char* known : {"model.world.width", "model.species.phenology.type[1].tempMin", "user.mood",
                              "output.moth.enabled", "model.settings.seedDispersal.seedBelt.species_1_2"})
        EXPECT_FALSE(unknownKey(known)) << known;
}
