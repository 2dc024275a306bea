#pragma once

#include <QStringList>
#include <QVariantList>

#include <map>
#include <mutex>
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
    /// May be called from parallel tasks. The row stays in place until clear().
    DebugRow& add(int id, DebugOutputType kind, int year);
    void clear() { m_rows.clear(); }

    // By ascending key, the newest first.
    std::vector<const DebugRow*> all() const;
    std::vector<const DebugRow*> filedUnder(int key) const;

private:
    std::multimap<int, DebugRow> m_rows;
    std::mutex m_mutex;
};
