#pragma once

#include "model/species/stamp.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

class QDataStream;

/// The stamps of one stamp file. A species owns its tree stamps, which are looked up by diameter and slenderness; a
/// species set owns the reader stamps, which are looked up by crown radius.
class StampContainer
{
public:
    void load(const QString& fileName);

    /// The stamp for a tree of this diameter (cm) and height (m). A tree beyond the classes gets the nearest one.
    const Stamp* stamp(float dbh, float height) const;
    /// The reader stamp for this crown radius (m), or null.
    const Stamp* readerStamp(float crownRadius) const;
    /// Links every stamp to the reader stamp of its crown radius.
    void attachReaderStamps(const StampContainer& readers);

    /// How many light cells the widest stamp reaches from its stem.
    int maxOffset() const { return m_maxOffset; }
    const QString& description() const { return m_description; }
    QString dump() const;

private:
    static constexpr int columnCount = 70; ///< classes of diameter, or metres of crown radius
    static constexpr int rowCount = 16;    ///< classes of the height-diameter ratio, or decimetres of crown radius
    using Column = std::array<const Stamp*, rowCount>;

    struct Item
    {
        std::unique_ptr<Stamp> stamp;
        float dbh;
        float hd;
    };

    void readRecord(QDataStream& in);
    void addStamp(Item item, int column, int row);
    void fillLookupGaps();
    const Stamp* nearestStamp(float dbh, float height, int column, int row) const;

    std::vector<Item> m_items; ///< in file order
    std::array<Column, columnCount> m_lookup{};
    int m_maxOffset = 0;
    QString m_description;
    QString m_fileName;
};
