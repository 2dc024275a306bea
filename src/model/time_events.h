#pragma once

#include <QString>
#include <QVariant>

#include <map>
#include <vector>

class ProjectXml;

/// The schedule of project settings that change, and scripts that run, in given years. It comes from a table with a
/// column "year" and one column for each project key, or named "script" or "javascript". Owned by the model.
class TimeEvents
{
public:
    struct Item
    {
        QString key;
        QString value;
        QString origin; ///< the field, for a message on a value that the project file gives no type
    };

    /// Both raise IException when the table is missing or malformed, names a key that the project file lacks, or holds
    /// a value that the key would refuse in the project file.
    bool loadFromFile(const QString& fileName);
    bool loadFromString(const QString& source);

    /// Raises IException with `place` when the number is no value of `key`, such as a wind speed below 0, by the rule
    /// that the key's time events follow too. The readers of the project file check its value with it.
    static void checkNumber(const QString& key, double number, const QString& place);
    /// Holds the values that the project file and the command line give the number keys of the years to their rule,
    /// a number and the key's limits, whether or not the module that reads the key is switched on: a slip stops the
    /// run before its first year, as it does in a time event. Raises IException with the place of the value.
    static void checkSettings(const ProjectXml& settings);
    /// Whether a table's value of `key`, a field of the time events or of the environment table, must be a number: by
    /// the rule of a key that the model reads as a number in the years of a run, else when the project file's value is
    /// one.
    static bool takesNumber(const QString& key, const ProjectXml& settings);
    /// Whether such a value must be a yes/no word: by the rule of a yes/no key that the model reads in the years of a
    /// run, whatever the project file holds, else when the project file's value is one.
    static bool takesYesNo(const QString& key, const ProjectXml& settings);

    /// Applies the events of the current year.
    void run() const;

    /// What `key` is set to in exactly that year; invalid when the year has no value for it.
    QVariant value(int year, const QString& key) const;
    /// The items of a year in the order in which they apply: the one read last comes first.
    std::vector<Item> valuesOfYear(int year) const;

private:
    std::map<int, std::vector<Item>> m_itemsByYear; ///< each year's in the order of the table
    QString m_fileName;
};
