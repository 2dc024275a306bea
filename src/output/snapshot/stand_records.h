#pragma once

// The binary format in which a stand snapshot stores all trees, or all cohorts, of a stand as one BLOB: the number
// 0xFFEEEEDD and then one record after the other. All is big-endian, and every real takes eight bytes.

#include "output/snapshot/saved_plants.h"

#include <QByteArray>
#include <QPointF>
#include <QString>

#include <optional>
#include <vector>

/// Stored as id (32 bits), x, y, species id (its 32-bit size in bytes, then UTF-16), age (32 bits), storedTreeValues.
struct TreeRecord
{
    QPointF position; ///< world coordinates, m
    QString speciesId;
    SavedTree tree; ///< its light cell is not stored
};

/// Stored as x, y, species index (32 bits), age (16 bits), height, stress years (8 bits), flags (8 bits).
struct SaplingRecord
{
    QPointF position; ///< world coordinates, m
    int speciesIndex = 0;
    SaplingCohort cohort; ///< its own, narrower species index is not stored
};

template <class Record>
QByteArray encodeRecords(const std::vector<Record>& records);

/// Nothing when the data begin with another number or end within a record.
template <class Record>
std::optional<std::vector<Record>> decodeRecords(const QByteArray& data);
