#pragma once

#include <QString>

namespace UMO {

/// An agent's decision to change the rotation length or thinning intensity of a unit's stands from some moment on.
struct AgentUpdate
{
    enum Type { None = 0, ThinningIntensity = 1, RotationLength = 2, SpeciesComposition = 3 };

    Type type = None;
    QString value;
    int age = -1;          ///< if 0 or more, it applies to stands below this age
    QString afterActivity; ///< if not empty, it applies when the activity of this name ends
    int counter = 0;       ///< stands that are still to be updated

    static Type typeFromText(const QString& text);

    /// `finishedActivity` may be empty and `standAge` -1: then they do not count.
    bool appliesTo(const QString& finishedActivity, int standAge) const;
    QString dump() const;
};

} // namespace UMO
