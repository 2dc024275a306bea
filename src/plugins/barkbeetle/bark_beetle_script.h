#pragma once

#include <QJSValue>
#include <QObject>
#include <QPoint>

#include <optional>

class BarkBeetleModule;
class ScriptCall;

/// The script object "BarkBeetle", which the script engine owns. Pixels are addressed by column and row of the 10 m
/// grid, whose first ones lie in the buffer.
class BarkBeetleScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QJSValue onClick READ onClick WRITE setOnClick)
    Q_PROPERTY(bool simulate READ simulate WRITE setSimulate)
    Q_PROPERTY(bool enabled MEMBER m_enabled)

public:
    explicit BarkBeetleScript(BarkBeetleModule& module) : m_module(module) {}

    QJSValue onClick() const { return m_onClick; }
    void setOnClick(const QJSValue& onClick) { m_onClick = onClick; }
    bool simulate() const;
    void setSimulate(bool simulate);

public slots:
    /// Writes to the log.
    void test(const QString& value) const;

    // The layer "value", which scripts may use between runs. Outside the grid reading gives -9999.
    /// Sets every pixel to fun(x, y).
    void init(const QJSValue& fun);
    /// Calls fun(x, y) for every pixel.
    void run(const QJSValue& fun);
    double pixelValue(const QJSValue& ix, const QJSValue& iy) const;
    void setPixelValue(const QJSValue& ix, const QJSValue& iy, const QJSValue& val);
    /// The generations on the pixel's resource unit; -9999 outside the world.
    double generations(const QJSValue& ix, const QJSValue& iy) const;

    void reloadSettings();
    /// Moves the module, but not the model, on by a year.
    void newYear();
    void runBB(const QJSValue& iteration);
    void clear();

    /// Saves a layer of the pixels or of the resource units.
    bool gridToFile(const QString& type, const QString& filename) const;
    /// A copy of a layer of the pixels.
    QJSValue grid(const QString& type) const;
    /// The pixels in patches of more than `threshold` killed or infested ones.
    int damagedArea(const QJSValue& threshold, const QString& fileName) const;

    /// Frees each infested pixel of a stand with the probability `fraction`, and gives their number.
    int clearInfestedPixels(const QJSValue& standmap, const QJSValue& stand_id, const QJSValue& fraction);
    /// False for a pixel without living hosts.
    bool setInfested(const QJSValue& x, const QJSValue& y);
    /// Infests each host pixel of the stand `key` with that probability, and gives their number; -1 without a map. The
    /// outbreaks begin in one of the `agerange` years up to the next one.
    int setInfestedFromMap(const QJSValue& grid, const QJSValue& key, const QJSValue& probability,
                           const QJSValue& agerange);

private:
    /// The pixel that a script names by its column and row, which must be whole numbers. Outside the grid it warns,
    /// naming the call, and gives nothing.
    std::optional<QPoint> pixel(const ScriptCall& call, const QJSValue& ix, const QJSValue& iy) const;

    BarkBeetleModule& m_module;
    // Kept for the script's own use.
    QJSValue m_onClick;
    bool m_enabled = false;
};
