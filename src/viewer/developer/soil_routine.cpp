#include "core/csv_file.h"
#include "core/helper.h"
#include "processes/soil/soil.h"
#include "viewer/developer/developer_session.h"
#include "viewer/developer/routines.h"

#include <QDebug>

#include <cmath>

namespace {

/// A soil that is driven year by year, and a table of what became of it.
class SoilTrial
{
public:
    explicit SoilTrial(const Soil& soil) : m_soil(soil) {}

    const Soil& soil() const { return m_soil; }

    /// Inputs in kg/ha.
    void runYear(int year, const CNPool& labile, const CNPool& refractory, double climateFactor)
    {
        m_soil.newYear();
        m_soil.setClimateFactor(climateFactor);
        m_soil.setSoilInput(labile, refractory, 0.0, 0.0);
        m_soil.calculateYear();

        QStringList fields{QString::number(year)};
        for (const QVariant& value : m_soil.debugList().mid(0, m_lines.first().count(';')))
            fields << value.toString();
        m_lines << fields.join(';');
    }

    void save(const QString& fileName) const
    {
        if (Helper::saveToTextFile(fileName, m_lines.join('\n')))
            qDebug() << "saved the soil pools to" << fileName;
    }

private:
    Soil m_soil;
    QStringList m_lines{"year;iLabC;iLabN;ikyl;iRefC;iRefN;ikyr;RE;kyl;kyr;ylC;ylN;yrC;yrN;somC;somN;NAvailable"};
};

/// A century with a pulse of litter in year 1 and none for the eight years after it.
void runPulseExperiment()
{
    // Integrating the model's differential equations numerically from these pools gives the expected value.
    constexpr double expectedNitrogen = 77.2196456179288; // kg/ha/yr
    constexpr double tolerance = 1e-6;
    const CNPool litter(2400.0, 76.0, 0.2);
    const CNPool wood(1200.0, 6.0, 0.08);
    Soil soil(SoilParameters(), 0.02, 0.3);
    soil.setInitialState({8000.0, 200.0, 0.2}, {30000.0, 150.0, 0.08}, {70000.0, 2963.904137}, 0.0, 0.0);

    SoilTrial trial(soil);
    for (int year = 0; year < 100; ++year) {
        const double factor = year == 1 ? 5.0 : (year >= 2 && year <= 9 ? 0.0 : 1.0);
        trial.runYear(year, litter * factor, wood * factor, 1.0);
    }
    qDebug() << (std::abs(trial.soil().availableNitrogen() - expectedNitrogen) < tolerance ? "PASSED." : "ERROR");
    trial.save(scratchFile("test_soil.txt"));
}

void logWeightedPools()
{
    qDebug() << "test weighting of CNPool (C/N/rate):";
    CNPool pool(100.0, 1.0, 0.1);
    for (int i = 0; i < 10; ++i) {
        pool += CNPool(10.0, 0.5, 0.2);
        qDebug() << pool.C << pool.N << pool.parameter;
    }
}

/// Feeds a soil with the inputs that a run has recorded in its carbon cycle debug output.
void replayDebugOutput()
{
    CSVFile table;
    table.loadFile(inputFile("debug_carboncycle.csv"));
    require(!table.isEmpty(), "rows in the debug output of the carbon cycle");
    const auto number = [&](int row, const QString& column) { return table.number(row, table.columnIndex(column)); };
    const auto pool = [&](int row, const QString& name, const QString& rate) {
        return CNPool(number(row, name + 'C'), number(row, name + 'N'), number(row, rate)) * kilogramsPerTonne;
    };

    Soil soil;
    soil.setInitialState(pool(0, "yl", "kyl"), pool(0, "yr", "kyr"),
                         CNPair{number(0, "somC"), number(0, "somN")} * kilogramsPerTonne, 0.0, 0.0);
    SoilTrial trial(soil);
    for (int row = 1; row < table.rowCount(); ++row)
        trial.runYear(row, pool(row, "iLab", "iKyl"), pool(row, "iRef", "iKyr"), number(row, "re"));
    trial.save(scratchFile("test_soil_replay.txt"));
}

} // namespace

void testSoil(DeveloperSession&)
{
    qDebug() << "soil object has" << sizeof(Soil) << "bytes.";
    runPulseExperiment();
    logWeightedPools();
    replayDebugOutput();
}
