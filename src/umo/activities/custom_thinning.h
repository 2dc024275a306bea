#pragma once

#include <QJSValue>
#include <QString>

#include <unordered_map>
#include <vector>

class Species;

namespace UMO {

class FMStand;

/// For each species, the probability that a tree drawn for removal is spared after all.
class SpeciesSelectivity
{
public:
    /// Reads an object such as {piab: 0.2, rest: 0.9}, in which "rest" defaults to 1. Any other value spares nothing.
    explicit SpeciesSelectivity(const QJSValue& probabilities);

    /// Draws the lot for one tree.
    bool spares(const Species* species) const;

private:
    bool m_selective;
    std::unordered_map<const Species*, double> m_probabilities;
};

/// A thinning that draws trees at random from size classes of equal stem numbers until it reaches its target. The
/// script values may be functions, which are asked anew for each stand.
struct CustomThinning
{
    QString filter;          ///< which trees take part
    QJSValue remainingStems; ///< per hectare, that must stay
    QJSValue minDbh;         ///< cm
    QString targetVariable;  ///< "stems", "basalArea" or "volume"
    bool targetRelative = true;
    QJSValue targetValue;              ///< percent if relative, else an amount per hectare
    std::vector<int> classPercentiles; ///< the bounds of the classes, from 0 to 100

    void setup(const QJSValue& definition);
    bool callsScript() const { return remainingStems.isCallable() || minDbh.isCallable() || targetValue.isCallable(); }
    /// Harvests the drawn trees, or marks them while the stand simulates. False when it has too few trees to thin.
    bool run(FMStand* stand, const SpeciesSelectivity& selectivity) const;
};

} // namespace UMO
