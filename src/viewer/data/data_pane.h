#pragma once

#include <QStringList>

class Model;
class QTreeWidget;
class ResourceUnit;
struct Tree;

/// The dock "Data", which lists names and values of what was clicked on the map. Each listing replaces the last.
class DataPane
{
public:
    explicit DataPane(QTreeWidget& entries);

    void showTreeDetails(const Tree& tree);
    void showResourceUnitDetails(const ResourceUnit& unit, const Model& model);
    /// Each line is "name: value". "-" opens a level below the previous entry, and "/-" closes it.
    void showDetails(const QStringList& lines);
    /// Lists nothing, as when the model that was clicked is gone.
    void clear();

private:
    void add(const QString& name, const QString& value);
    void addDebugValues(int id);
    void fitNames();

    QTreeWidget& m_entries;
};
