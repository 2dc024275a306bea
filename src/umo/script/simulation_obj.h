#pragma once

#include <QObject>

namespace UMO {

/// The global "simulation": the economic setting, which is constant.
class SimulationObj : public QObject
{
    Q_OBJECT
    Q_PROPERTY(double timberPriceIndex READ timberPriceIndex)

public:
    static double timberPriceIndex() { return 1.010101; }
};

} // namespace UMO
