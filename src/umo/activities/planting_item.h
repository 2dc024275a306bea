#pragma once

#include <QJSValue>
#include <QStringList>

class Species;

class ScriptCall;

namespace UMO {

class FMStand;
struct PlantingPattern;

/// One species to plant on a stand: wall to wall with a probability per 2 m cell, or in groups of a given pattern.
/// The script values may be functions, which are asked anew at each run.
struct PlantingItem
{
    Species* species = nullptr;
    QJSValue fraction = 0;                    ///< wall to wall: the probability that a cell is planted
    double height = 0.05;                     ///< m
    int age = 1;                              ///< years
    bool clear = false;                       ///< removes the saplings that are there
    const PlantingPattern* pattern = nullptr; ///< null for wall to wall
    QJSValue n = 0;                           ///< random groups per hectare
    int offset = 0;                           ///< m by which the grid of groups is shifted
    QJSValue spacing = 0;                     ///< m between groups; with 0 they tile the stand
    bool random = false;

    /// `call` names what plants, in a refusal of a value that makes no sense.
    void setup(const QJSValue& definition, const ScriptCall& call);
    bool grouped() const { return pattern != nullptr; }
    bool callsScript() const { return fraction.isCallable() || n.isCallable() || spacing.isCallable(); }
    void run(FMStand* stand) const;
    QStringList info() const;
};

} // namespace UMO
