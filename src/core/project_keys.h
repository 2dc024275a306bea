#pragma once

#include <QString>

#include <functional>
#include <optional>
#include <vector>

class ProjectXml;

/// Whether the key is in the list of keys that Zarvo knows, which names every output and module.
bool isKnownKey(const QString& key);

/// An element of a project file that the program does not read, and the known key that was probably meant.
struct UnknownKey
{
    QString key;        ///< from the root, such as "model.climate.co2Concentration"
    QString likelyKey;  ///< the known key nearest by spelling; empty when none is near
    bool isOutputTable; ///< a child of "output" that the list does not name, which a script or an agent may define

    /// "model.climate.co2Concentration is not a key of the project file; did you mean model.climate.co2concentration?"
    QString message() const;
};

/// Whether `table` names an output of the run, for the children of "output" that the list of known keys lacks.
using OutputTableTest = std::function<bool(const QString& table)>;

/// The elements of the project that are not known keys, in document order, each key once. What an unknown element
/// holds is not reported apart from it, and neither is anything where users choose the names: the section "user",
/// the classes below model.species.nitrogenResponseClasses and the species of the seed belt. A child of "output" that
/// `isOutput` takes for a table of the run is known, with whatever it holds.
std::vector<UnknownKey> unknownKeys(const ProjectXml& project, const OutputTableTest& isOutput);

/// The same for one key given from outside the file, such as "model.world.width"; none when the key is known or lies
/// where users choose the names. A child of "output" that the list lacks may be a table that a script defines: it
/// counts as known.
std::optional<UnknownKey> unknownKey(const QString& key);

/// Warns on the console of every element of the file that is not a known key, as a run does. Said in the log when the
/// file cannot be loaded.
void checkProjectFileKeys(const QString& fileName, const OutputTableTest& isOutput);
