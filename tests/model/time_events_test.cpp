/*
 * Gives projects a table of events by year and checks when its values take effect. The table is
 * read when the model is created, so the tests write it first and then either run year by year,
 * looking at settings, scripts and climate, or expect the creation to end with a message.
 */
#include "model/time_events.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "processes/climate/climate.h"
#include "support/test_project.h"

#include <gmock/gmock.h>

using testing::HasSubstr;

namespace {

TestProject& useEvents(TestProject& project, const QByteArray& table)
{
    project.write("events.csv", table);
    return project.set({{"model.world.timeEventsEnabled", true}, {"model.world.timeEventsFile", "events.csv"}});
}

} // namespace

TEST(TimeEvents, ChangeSettingsAndRunScriptsInTheirYearLastReadFirst)
{
    TestProject project;
    project.set("user.mood", "calm").setScript("var trail = '';");
    project.set("system.settings.logLevel", "debug");
    // Of two rows for one year the last is applied first: the mood becomes "second" and then
    // "first", and the scripts append b before a.
    useEvents(project, "year;user.mood;script\n"
                       "2;first;trail += 'a'\n"
                       "2;second;trail += 'b'\n"
                       "4;;\n");

    // A value stays until another event changes it, so year 3 still has the mood of year 2.
    for (const char* mood : {"calm", "first", "first", ""}) {
        project.run(1);
        EXPECT_EQ(GlobalSettings::instance().settings().value("user.mood").toStdString(), mood);
    }
    EXPECT_EQ(project.script("trail").toString(), "ba");
    // The empty script of year 4 is no value set, its empty mood is one.
    EXPECT_THAT(project.log().toStdString(),
                testing::ContainsRegex("year 2 : 4 values set.(.*\n)*.*year 4 : 1 values set."));

    const TimeEvents& events = *project.model().timeEvents();
    // Unlike the run, which ends with the first row's value, a lookup gives the row read last. An
    // empty cell comes back as invalid, like a year without an event.
    EXPECT_EQ(events.value(2, "user.mood"), QVariant("second"));
    EXPECT_FALSE(events.value(1, "user.mood").isValid());
    EXPECT_FALSE(events.value(4, "user.mood").isValid());
}

TEST(TimeEvents, ShiftTheClimateOnTimeWithAndWithoutAnEnvironment)
{
    TestProject project;
    // Each call creates the model anew and thus starts again at year 1, while the runs inside it
    // go on with the same model and its climate.
    const auto weatherOfThreeYears = [&] {
        const Climate& climate = *project.create().ru(0)->climate();
        std::vector<std::pair<double, double>> weather;
        for (int year = 1; year <= 3; ++year) {
            project.run(1);
            weather.emplace_back(climate.annualMeanTemperature(), climate.annualPrecipitation());
        }
        return weather;
    };
    const auto plain = weatherOfThreeYears();

    // The empty precipitation cell means that nothing is shifted; read as a number, it must not
    // alter the rain.
    useEvents(project, "year;model.climate.temperatureShift;model.climate.precipitationShift\n2;3;\n");
    project.write("environment.csv", "x;y\n0;0\n");
    project.set({{"model.world.environmentFile", "environment.csv"}, {"model.world.environmentMode", "matrix"}});
    for (const bool environment : {false, true}) {
        project.set("model.world.environmentEnabled", environment);
        const auto shifted = weatherOfThreeYears();
        for (int i = 0; i < 3; ++i) {
            // Index 0 is year 1, before the event. The shift of 3 degrees holds from year 2 on and
            // must not be added again in year 3.
            EXPECT_NEAR(shifted[i].first, plain[i].first + (i == 0 ? 0 : 3), 1e-4) << environment << i;
            EXPECT_EQ(shifted[i].second, plain[i].second);
        }
    }
}

TEST(TimeEvents, AMalformedTableOrAKeyThatTheProjectLacksEndsTheCreation)
{
    TestProject project;
    EXPECT_THAT(useEvents(project, "when;a\n1;2\n").tryCreate().toStdString(), HasSubstr("has no 'year' column."));
    // The mood set here stays in the project for the tables after it. It makes user.missing the
    // only unknown key of the next one, and "user" a group of keys in the one after.
    EXPECT_THAT(useEvents(project, "year;user.mood\n1;2;3\n").set("user.mood", "calm").tryCreate().toStdString(),
                HasSubstr("number of data columns different than head columns"));
    // The event lies in year 9, which is never run: a wrong key has to be noticed at the creation,
    // not when its year comes.
    EXPECT_THAT(useEvents(project, "year;user.mood;user.missing\n9;x;1\n").tryCreate().toStdString(),
                HasSubstr("events.csv' names the key 'user.missing', which the project file does not have."));
    EXPECT_THAT(useEvents(project, "year;script;user\n9;;1\n").tryCreate().toStdString(),
                HasSubstr("names the key 'user', which holds other keys"));
    // A column without a name that is not the last is no trailing separator.
    EXPECT_THAT(useEvents(project, "year;;user.mood\n9;x;\n").tryCreate().toStdString(),
                HasSubstr("events.csv' names an empty key (in a table: a column without a name)."));
}
