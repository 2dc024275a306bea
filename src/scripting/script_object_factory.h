#pragma once

#include <QJSValue>
#include <QObject>

/// The script object "Factory". What it makes belongs to the garbage collector.
class ScriptObjectFactory : public QObject
{
    Q_OBJECT

public slots:
    /// A table that is read from `filename`, taken as given, unless that is empty.
    QJSValue newCSVFile(const QString& filename);
    QJSValue newClimateConverter();
    /// A map that shows the model's stand grid at first.
    QJSValue newMap();
    QJSValue newDBHDistribution();
    QJSValue newSpatialAnalysis();
    QJSValue newGrid();
    /// How many objects it has made, not counting grids.
    int stats() const { return m_objectCount; }

private:
    QJSValue handOut(QObject* object);

    int m_objectCount = 0;
};
