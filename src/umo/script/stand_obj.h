#pragma once

#include "umo/script/context_object.h"
#include "umo/stands/fm_stand.h"

#include <QRectF>

namespace UMO {

/// The global "stand": the stand of the execution context. Without one, most members record an error with the engine
/// and give -1 or an empty value.
class StandObj : public ContextObject
{
    Q_OBJECT
    Q_PROPERTY(int id READ id)
    Q_PROPERTY(double basalArea READ basalArea)
    Q_PROPERTY(double age READ age)
    Q_PROPERTY(QJSValue absoluteAge READ absoluteAge WRITE setAbsoluteAge)
    Q_PROPERTY(double volume READ volume)
    Q_PROPERTY(double height READ height)
    Q_PROPERTY(double topHeight READ topHeight)
    Q_PROPERTY(int nspecies READ nspecies)
    Q_PROPERTY(double area READ area)
    Q_PROPERTY(QRectF rectangle READ rectangle)
    Q_PROPERTY(int elapsed READ elapsed)
    Q_PROPERTY(QString lastActivity READ lastActivity)
    Q_PROPERTY(QJSValue U READ U WRITE setU)
    Q_PROPERTY(QString speciesComposition READ speciesComposition)
    Q_PROPERTY(QString thinningIntensity READ thinningIntensity)
    Q_PROPERTY(QString stp READ stp WRITE setStp)
    Q_PROPERTY(bool trace READ trace WRITE setTrace)
    Q_PROPERTY(QJSValue agent READ agent)

public:
    using ContextObject::ContextObject;

    int id() const { return read("id", -1, &FMStand::id); }
    double basalArea() const { return read("basalArea", -1.0, &FMStand::basalArea); }
    double age() const { return read("age", -1.0, &FMStand::age); }
    double absoluteAge() const { return read("absoluteAge", -1.0, &FMStand::absoluteAge); }
    double volume() const { return read("volume", -1.0, &FMStand::volume); }
    double height() const { return read("height", -1.0, &FMStand::height); }
    double topHeight() const { return read("topHeight", -1.0, &FMStand::topHeight); }
    int nspecies() const;
    double area() const { return read("area", -1.0, &FMStand::area); }
    QRectF rectangle() const;
    int elapsed() const { return read("timeSinceLastExecution", -1, &FMStand::yearsSinceLastExecution); }
    QString lastActivity() const { return read("lastActivity", QString(), &FMStand::lastActivityName); }
    double U() const { return read("U", -1.0, &FMStand::U); }
    void setU(const QJSValue& years);
    QString speciesComposition() const;
    QString thinningIntensity() const;
    QString stp() const;
    /// Starts the programme that the agent's type knows by that name.
    void setStp(const QString& name);
    bool trace() const { return read("trace", false, &FMStand::trace); }
    void setTrace(bool on);
    QJSValue agent() const;

public slots:
    double speciesBasalAreaOf(const QString& species_id) const;
    double relSpeciesBasalAreaOf(const QString& species_id) const;
    // By rank in basal area.
    double speciesBasalArea(const QJSValue& index) const;
    double relSpeciesBasalArea(const QJSValue& index) const;
    QString speciesId(const QJSValue& index) const;

    void setFlag(const QString& name, const QJSValue& value);
    QJSValue flag(const QString& name) const;
    /// The stand's flags of an activity of its programme; undefined when there is no such activity.
    QJSValue activity(const QString& name) const;

    void reload();
    void sleep(const QJSValue& years);
    void setAbsoluteAge(const QJSValue& arg);
    void reset();

private:
    /// The entry that a script names by its rank, which must be a whole number; an empty one, with a warning that
    /// names `call`, outside the list.
    SpeciesShare speciesAt(const char* call, const QJSValue& index) const;
    /// Warns, naming `call`, when no species of the model has the id.
    static void checkSpecies(const char* call, const QString& id);
};

} // namespace UMO
