#include "support/run_example.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

#include <string>

using testing::HasSubstr;
using testing::Not;

namespace {

struct UnknownElement
{
    const char* key;  ///< an element added to the project file
    QVariant value;   ///< its text
    const char* line; ///< what the console must say once; empty where nothing may be said
};

} // namespace

// An element that nothing reads is said once, with the key that was probably meant, and the run goes on as if the
// element were not there.
TEST(UnknownKeys, AreSaidOnceAndTheRunGoesOnAsWithoutThem)
{
    TestProject project;
    project.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand"});
    project.set({{"system.database.out", "result.sqlite"},
                 {"system.logging.logFile", "log.txt"},
                 {"model.climate.co2concentration", 500}});
    const char* const stand = "select * from stand order by year";
    const Outcome sound = zarvoc({project.save(), "2"});
    ASSERT_EQ(sound.exitCode, 0) << sound.output;
    ASSERT_THAT(sound.output + sound.errors, Not(HasSubstr("is not a key")));
    const Rows before = project.rows(stand);

    const UnknownElement cases[] = {
        {"model.climate.co2Concentration", 280,
         "model.climate.co2Concentration is not a key of the project file; did you mean "
         "model.climate.co2concentration?"},
        {"model.initialisation.mode", "snapshot",
         "model.initialisation is not a key of the project file; did you mean model.initialization?"},
        {"output.stnd.enabled", false, "output.stnd is not a key of the project file; did you mean output.stand?"},
        {"modules.wnd.enabled", false, "modules.wnd is not a key of the project file; did you mean modules.wind?"},
        {"model.site.pH", 5, "model.site.pH is not a key of the project file."},
        // Where users choose the names, and keys that only the code named.
        {"user.scenario", "warm", ""},
        {"model.settings.seedDispersal.seedBelt.species_0_0", "piab 1", ""},
        {"model.species.nitrogenResponseClasses.class_4_a", -0.03, ""},
        // Only the names of the classes are free.
        {"model.species.nitrogenResponseClasses.low_a", -0.03,
         "model.species.nitrogenResponseClasses.low_a is not a key of the project file."},
        {"system.path.log", "", ""},
        {"output.stand.mode", "", ""},
    };
    for (const auto& [key, value, line] : cases) {
        SCOPED_TRACE(key);
        TestProject slip;
        slip.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand"});
        slip.set({{"system.database.out", "result.sqlite"},
                  {"system.logging.logFile", "log.txt"},
                  {"model.climate.co2concentration", 500},
                  {key, value}});
        const Outcome run = zarvoc({slip.save(), "2"});
        const std::string printed = run.output + run.errors;
        EXPECT_EQ(run.exitCode, 0) << printed;
        EXPECT_EQ(occurrences(printed, "is not a key"), *line ? 1 : 0) << printed;
        if (*line) {
            EXPECT_THAT(run.output, HasSubstr(line)) << "on the console and so in the log";
        }
        EXPECT_EQ(slip.rows(stand), before);
    }
}

TEST(UnknownKeys, OnTheCommandLineAreSaidTheSameWay)
{
    TestProject project;
    project.setStand({{"piab", 50, 20, 30}}).enableOutputs({"stand"});
    project.set({{"system.database.out", "result.sqlite"}, {"model.climate.co2Concentration", 500}});
    const QString file = project.save();

    // The element is there, but nothing reads it: said, and the run goes on.
    const Outcome there = zarvoc({file, "1", "model.climate.co2Concentration=280"});
    EXPECT_EQ(there.exitCode, 0);
    EXPECT_THAT(there.errors, HasSubstr("The command line: model.climate.co2Concentration is not a key of the project "
                                        "file; did you mean model.climate.co2concentration?"));

    // An element that is not there cannot be set either.
    const Outcome absent = zarvoc({file, "1", "model.world.widht=200"});
    EXPECT_EQ(absent.exitCode, 1);
    EXPECT_THAT(absent.output + absent.errors, HasSubstr("The command line: model.world.widht is not a key of the "
                                                         "project file; did you mean model.world.width?"));
    EXPECT_THAT(absent.output, Not(HasSubstr("simulating year")));

    // Said as typed, with the key meant where the parts after the slip are known below it.
    const std::pair<const char*, const char*> typed[] = {
        {"model.nosuch.key=1", "The command line: model.nosuch.key is not a key of the project file."},
        {"model.climat.co2concentration=280", "The command line: model.climat.co2concentration is not a key of the "
                                              "project file; did you mean model.climate.co2concentration?"},
    };
    for (const auto& [argument, line] : typed) {
        const Outcome run = zarvoc({file, "1", argument});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_EQ(occurrences(run.output + run.errors, line), 1) << run.output << run.errors;
    }
}
