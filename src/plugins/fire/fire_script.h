#pragma once

#include <QJSValue>
#include <QObject>

class FireModule;

/// The script object "Fire": it starts fires, hands out the module's grids and keeps the script's handlers. The script
/// engine owns it.
class FireScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ id)
    Q_PROPERTY(int x READ x)
    Q_PROPERTY(int y READ y)
    Q_PROPERTY(QJSValue onIgnitionRU READ onIgnitionRU WRITE setOnIgnitionRU)
    Q_PROPERTY(QJSValue onCalculateFireSize READ onCalculateFireSize WRITE setOnCalculateFireSize)
    Q_PROPERTY(QJSValue onIgnition READ onIgnition WRITE setOnIgnition)

public:
    explicit FireScript(FireModule& module) : m_module(module) {}

    int id() const;
    // The latest natural ignition, in whole metres.
    int x() const;
    int y() const;
    QJSValue onIgnitionRU() const { return m_onIgnitionRU; }
    QJSValue onCalculateFireSize() const { return m_onCalculateFireSize; }
    QJSValue onIgnition() const { return m_onIgnition; }
    void setOnIgnition(const QJSValue& onIgnition) { m_onIgnition = onIgnition; }

    /// Calls the handler `onIgnition`, if there is one. False when it failed, which is reported as a script error, and
    /// after which the module rests this year.
    bool announceIgnition() const;
    // The module's calls of the other handlers. A value stays as it is without a handler, or when that returns nothing.
    // A handler that fails (a script error) or returns something else than a number raises IException.
    double adjustSuppression(double KBDI, double suppression) const;
    double adjustFireSize(double relativeDrought, double size) const;

public slots:
    /// Lights a fire at a point (m) and gives its area (m²). With a negative coordinate the units get their usual
    /// chance of a fire instead, and without a size that only finds the point of ignition.
    double ignite(const QJSValue& x, const QJSValue& y, const QJSValue& firesize = -1.0,
                  const QJSValue& windspeed = -1.0, const QJSValue& winddirection = -1.0);
    /// Lets a fire enter over `length` metres of the project area's border near a point.
    double igniteBurnIn(const QJSValue& x, const QJSValue& y, const QJSValue& length, const QJSValue& max_fire_size,
                        bool simulate = false);
    /// Saves "spread", "border", "kbdi", "dbh", "crownkill", "basalarea" or "baseIgnition".
    bool gridToFile(const QString& grid_type, const QString& file_name) const;
    /// A copy of one of the FireLayers.
    QJSValue grid(const QString& type) const;
    void setOnIgnitionRU(const QJSValue& onIgnitionRU) { m_onIgnitionRU = onIgnitionRU; }
    void setOnCalculateFireSize(const QJSValue& onCalculateFireSize) { m_onCalculateFireSize = onCalculateFireSize; }

private:
    FireModule& m_module;
    QJSValue m_onIgnitionRU;
    QJSValue m_onCalculateFireSize;
    QJSValue m_onIgnition;
};
