#pragma once

#include <QString>

#include <vector>

class MapGrid;
class Model;

/// Saves the trees, saplings, soil and dead wood of the current model in SQLite databases and restores them, for the
/// whole landscape or for single stands. An object is made for one call.
///
/// The operations return true; a failure raises IException. A failed save leaves the database as it was, with no
/// journal or new file beside it, and no database where there was none; only a stand database that reaches beyond a
/// file-size limit may keep the journal, which the next connection that writes there undoes. What is to be loaded is
/// read and checked before the model is touched; a database beside which lies the journal of a write that did not end
/// is refused, and left as it is.
class Snapshot
{
public:
    /// Raises IException when there is no model.
    Snapshot();

    // The whole landscape. A raster beside the database records where the resource units lay.
    bool createSnapshot(const QString& fileName);
    bool loadSnapshot(const QString& fileName);
    /// Raises IException, beginning with `place`, unless the file is a database with the table of a model snapshot's
    /// trees.
    static void requireModelSnapshot(const QString& fileName, const QString& place);

    // Single stands. Their database stays open between calls; an empty file name stands for the open one.
    /// A negative `standId` only opens or creates the database.
    bool saveStandSnapshot(int standId, const MapGrid* standGrid, const QString& fileName);
    /// Only what comes to stand on the stand is loaded. When the database holds no record of the stand, or the
    /// record's trees all lie elsewhere, it raises IException and changes nothing.
    bool loadStandSnapshot(int standId, const MapGrid* standGrid, const QString& fileName);
    /// Adds the soil and dead wood of some resource units, given by id or by index, to the open stand database. Those
    /// that name no unit are left out; false, with a warning, when that is every one.
    bool saveStandCarbon(int standId, const std::vector<int>& units, bool byId);
    /// Restores all soil and dead wood that the open stand database holds.
    bool loadStandCarbon();

private:
    Model& m_model;
};
