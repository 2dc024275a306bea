#pragma once

#include <QString>

#include <utility>
#include <vector>

class Model;
class ResourceUnit;
class Species;
class SpeciesSet;

/// The species that a row of an init table names. A stand may span units with different species sets, so the id stands
/// for one species in each set that has it.
class InitSpecies
{
public:
    /// `unknownMessage` is raised here if no set of the model has the id, and later for a unit whose set lacks it.
    InitSpecies(QString id, const Model& model, QString unknownMessage);

    const QString& id() const { return m_id; }
    Species& on(const ResourceUnit& unit) const;
    /// The species in each set that has it.
    std::vector<const Species*> inEverySet() const;

private:
    QString m_id;
    QString m_unknownMessage;
    std::vector<std::pair<const SpeciesSet*, Species*>> m_bySet;
};
