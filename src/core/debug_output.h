#pragma once

#include <QStringList>
#include <QVariantList>

#include <map>
#include <vector>

/// The kinds of debug output: intermediate values of the model, collected in memory for diagnosis.
enum DebugOutputType : int {
    DebugTreeNpp = 1,
    DebugTreePartition = 2,
    DebugTreeGrowth = 4,
    DebugStandGpp = 8,
    DebugWaterCycle = 16,
    DebugDailyResponses = 32,
    DebugEstablishment = 64,
    DebugSaplingGrowth = 128,
    DebugCarbonCycle = 256,
    DebugPerformance = 512
};

struct DebugOutputKind
{
    DebugOutputType flag;
    QString scriptName; ///< empty when scripts cannot switch it
    QString fileName;
    QStringList captions;
};

/// The captions of the values with which a tree describes itself in the rows of the three tree kinds.
QStringList debugTreeCaptions();

/// All kinds, by ascending flag.
const std::vector<DebugOutputKind>& debugOutputKinds();

/// Row id, kind and year, followed by the values that the kind's captions name.
using DebugRow = QVariantList;

/// The collected debug rows, owned by the settings hub. A row is filed under its id; the rows of a resource unit under
/// the negated id, which keeps them apart from those of the tree with the same number.
class DebugRows
{
public:
    /// A new row for the caller to fill at once. It stays in place until clear(); but the row of a parallel task joins
    /// the others only when all tasks of the phase are done, in the order of the tasks, so that the rows that many
    /// units file under one day keep an order that does not depend on the threads.
    DebugRow& add(int id, DebugOutputType kind, int year);
    void clear() { m_rows.clear(); }

    // By ascending key, the newest first.
    std::vector<const DebugRow*> all() const;
    std::vector<const DebugRow*> filedUnder(int key) const;

private:
    DebugRow& file(int key, DebugRow row);

    std::multimap<int, DebugRow> m_rows;
};
