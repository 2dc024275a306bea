#pragma once

#include <QJSValue>
#include <QObject>
#include <QStringList>

#include <array>
#include <map>
#include <vector>

struct Tree;

/// Stems by species and diameter class, with basal area and volume, of the landscape or of chosen stands. All values
/// are per hectare of the whole landscape. Scripts get one from the factory.
///
/// With several species sets there is one row for each species id.
class DBHDistribution : public QObject
{
    Q_OBJECT

public:
    explicit DBHDistribution(QObject* parent = nullptr);

public slots:
    void calculateFromLandscape();
    /// Adds up the stands that were added.
    void calculate();
    /// Takes in a stand of the model's stand map as it is now, in place of an earlier record of it. A stand id that
    /// is not on the map is refused.
    void addStand(const QJSValue& standId);

    // Tables with semicolons, named relative to the home directory.
    void saveToTextFile(const QString& filename) const;
    void saveStandInfo(const QString& filename) const;

private:
    static constexpr int classWidth = 5; ///< cm
    static constexpr int openClass = 20; ///< holds all trees from 100 cm on
    static constexpr int basalAreaSlot = 21;
    static constexpr int volumeSlot = 22;
    static constexpr int slotCount = 23;

    using Distribution = std::vector<std::array<double, slotCount>>; ///< by species

    struct StandTotals
    {
        double area = 0.0;      ///< m²
        double basalArea = 0.0; ///< m²
        double volume = 0.0;    ///< m³
        int stems = 0;
        Distribution distribution;
    };

    static QString classCaption(int slot);
    Distribution createArrays() const { return Distribution(m_speciesIds.size()); }
    void addTree(const Tree& tree, Distribution& distribution) const;

    double m_stockableArea = 0.0; ///< of the landscape, ha
    QStringList m_speciesIds;
    Distribution m_landscape;
    std::map<int, StandTotals> m_stands;
};
