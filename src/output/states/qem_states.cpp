/*
 * Turns the statistics of a resource unit into a numbered forest state and supplies texts and
 * neighbourhood shares for these numbers. evaluateState() derives the height class, the leaf area
 * class and the species, and findOrAdd() looks the combination up or gives it the next id. An id
 * is the index into both m_states and m_speciesTexts, which therefore grow together and never
 * shrink. The neighbourhood methods only read these lists, so states have to be evaluated before
 * the shares around a unit are computed.
 */
#include "output/states/qem_states.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/species/species.h"
#include "model/species/species_set.h"
#include "model/unit/resource_unit.h"
#include "model/unit/unit_species.h"
#include "processes/regeneration/sapling_cell.h"
#include "processes/regeneration/saplings.h"

#include <QDebug>

#include <algorithm>

namespace {

// Null both without a model and in a model without the QEM states; QEMState then answers
// "invalid".
const QEMStates* currentClassification()
{
    const Model* model = GlobalSettings::instance().model();
    return model ? model->forestStates() : nullptr;
}

/// Whether a setting with two allowed values has the one that is not its default.
bool choosesAlternative(const QString& name, const QString& standard, const QString& alternative)
{
    // A missing key counts as the standard value, so only a value that is present but unknown
    // raises the exception.
    const QString value = GlobalSettings::instance().settings().value("model.settings.qemStates." + name, standard);
    if (value != standard && value != alternative) {
        throw IException(QString("Setup of QEM States: invalid value for '%1': '%2', allowed values are '%3', '%4'.")
                             .arg(name, value, std::min(standard, alternative), std::max(standard, alternative)));
    }
    return value == alternative;
}

// Saplings count here, so a unit with regeneration only can still have dominant or admixed
// species.
double basalAreaWithSaplings(const StandAggregates& statistics)
{
    return statistics.basalArea + statistics.basalAreaSaplings;
}

// Shares of 0.7, 0.25 and 0.05 give one dominant and one admixed species; the third leaves no
// trace. Shares of 0.5, 0.3 and 0.2 give two admixed ones, as 0.2 is not above the limit. A unit
// without basal area keeps the defaults of QEMState.
void findSpecies(QEMState& state, const ResourceUnit& unit)
{
    // As shares add up to 1, only one species can exceed this, and then no more than one other can
    // exceed admixedShare. Without a dominant species up to four can be admixed, which leaves the
    // last slot of the array empty.
    constexpr double dominantShare = 0.66;
    constexpr double admixedShare = 0.2;
    constexpr int compositionBase = 64;

    const double total = basalAreaWithSaplings(unit.statistics());
    if (total <= 0.0)
        return;
    std::size_t admixed = 0;
    for (const auto& record : unit.unitSpecies()) {
        const double share = basalAreaWithSaplings(record->statistics()) / total;
        if (share > dominantShare)
            state.dominantSpecies = record->species()->index();
        else if (share > admixedShare)
            state.admixedSpecies[admixed++] = record->species()->index();
        if (admixed == state.admixedSpecies.size())
            throw IException("QEMStates: too many species!");
    }
    // Reads as digits to base 64, which needs species indices below 64. Dominant 3 with admixed 5
    // gives 3 * 64 + 5 = 197. The number alone is ambiguous: a pure stand of species 0 has 0, like
    // bare ground. The key in findOrAdd() therefore holds the species as well.
    state.composition = state.dominantSpecies;
    for (std::size_t slot = 0; slot < admixed; ++slot)
        state.composition = state.composition * compositionBase + state.admixedSpecies[slot];
}

QString speciesText(const QEMState& state, const SpeciesSet& speciesSet)
{
    QString text;
    if (state.dominantSpecies != QEMState::noSpecies)
        text = speciesSet.species(state.dominantSpecies)->id().toUpper() + ' ';
    for (int slot = 0; slot < state.admixedCount(); ++slot)
        text += speciesSet.species(state.admixedSpecies[slot])->id().toLower() + ' ';
    return text;
}

} // namespace

int QEMState::admixedCount() const
{
    // Relies on the slots being filled from the front without gaps, as findSpecies() does.
    return int(std::find(admixedSpecies.begin(), admixedSpecies.end(), noSpecies) - admixedSpecies.begin());
}

void QEMState::addSpeciesShares(std::vector<float>& shares) const
{
    // Indexed by the number of admixed species when none dominates. A single one gets only 0.5,
    // since the rest belongs to species too rare to be recorded.
    constexpr float shareAmongEquals[] = {0.0f, 0.5f, 0.5f, 0.33f, 0.25f, 0.0f}; // by the number of species
    const int count = admixedCount();
    if (dominantSpecies == noSpecies) {
        for (int slot = 0; slot < count; ++slot)
            shares[admixedSpecies[slot]] += shareAmongEquals[count];
    } else if (count == 0) {
        shares[dominantSpecies] += 1.0f;
    } else {
        // With a dominant species findSpecies() leaves room for one admixed species at most, so
        // slot 0 is the only one to look at.
        shares[dominantSpecies] += 0.67f;
        shares[admixedSpecies[0]] += 0.33f;
    }
}

QString QEMState::compositionString() const
{
    return currentClassification() ? currentClassification()->compositionString(id) : "invalid";
}

QString QEMState::stateLabel() const
{
    return currentClassification() ? currentClassification()->stateLabel(id) : "invalid";
}

QEMStates::QEMStates()
    : m_heightClasses(choosesAlternative("structure", "4m", "2m") ? HeightClasses{2, 31, 8, 8}
                                                                  : HeightClasses{4, 21, 12, 6}),
      m_fiveLeafAreaClasses(choosesAlternative("functioning", "3", "5"))
{
    // Must come first, so that bare ground gets id 0. A unit without trees and saplings later
    // produces the same key and finds this entry. No unit is needed, as there are no species to
    // name.
    findOrAdd(QEMState(), nullptr);
    qDebug() << "setup of QEMStates completed.";
}

int QEMStates::evaluateState(const ResourceUnit& unit)
{
    QEMState state;
    state.structure = structureClass(unit);
    state.functioning = functioningClass(unit.statistics().leafAreaIndex + unit.statistics().LAISaplings);
    findSpecies(state, unit);
    return findOrAdd(state, &unit);
}

// The id is provisional: try_emplace() stores it only for a new key and otherwise leaves the
// existing entry alone. Adding may reallocate m_states, which invalidates references to its
// elements.
int QEMStates::findOrAdd(QEMState state, const ResourceUnit* unit)
{
    state.id = int(m_states.size());
    const auto [entry, isNew] = m_ids.try_emplace(
        {state.structure, state.functioning, state.dominantSpecies, state.admixedSpecies, state.composition}, state.id);
    if (isNew) {
        m_states.push_back(state);
        m_speciesTexts.push_back(unit ? speciesText(state, *unit->speciesSet()) : QString());
    }
    return entry->second;
}

int QEMStates::structureClass(const ResourceUnit& unit) const
{
    const HeightClasses& classes = m_heightClasses;
    bool irregular = false;
    const double height = unit.topHeight(irregular);
    // Irregular classes are numbered after the even ones. With 4 m classes an irregular canopy of
    // 30 m gets 21 + int(30 / 12) = 23, while an even one of 22.5 m gets int(22.5 / 4) = 5.
    // Heights beyond the last class are put into it.
    if (irregular)
        return classes.count + std::clamp(int(height / classes.irregularWidth), 0, classes.irregularCount - 1);
    // The comparison result becomes the class: 1 if the classes are narrower than
    // recruitmentHeight and the tallest sapling exceeds the first class, otherwise 0.
    if (height == recruitmentHeight) // says no more than "only saplings"
        return classes.width < recruitmentHeight && unit.saplingCells() && Saplings::topHeight(&unit) > classes.width;
    return std::clamp(int(height / classes.width), 0, classes.count - 1);
}

// Limits fall differently in the two schemes: with five classes a value of exactly 2 belongs to
// the upper class, with three to the lower.
int QEMStates::functioningClass(double leafAreaIndex) const
{
    if (m_fiveLeafAreaClasses)
        return std::clamp(int(leafAreaIndex), 0, 4);
    return leafAreaIndex > 4.0 ? 2 : leafAreaIndex > 2.0 ? 1 : 0;
}

QString QEMStates::compositionString(int id) const
{
    if (!isValid(id))
        return "invalid";
    // The text ends in a blank, which is cut off here, while stateLabel() uses it as the separator
    // before the height.
    if (!m_speciesTexts[id].isEmpty())
        return m_speciesTexts[id].chopped(1);
    // An empty text means that no species was above the limit for admixture, not necessarily that
    // there are no trees.
    return m_states[id].structure > 0 ? "mix" : "unforested";
}

QString QEMStates::stateLabel(int id) const
{
    if (!isValid(id))
        return "invalid";
    const QEMState& state = m_states[id];
    return m_speciesTexts[id] +
           QString("%1 (LAI %2)").arg(structureLabel(state.structure), functioningLabel(state.functioning));
}

QString QEMStates::structureLabel(int structure) const
{
    // Reverses structureClass(): with 4 m classes, 5 gives "20m-24m" and 23 gives "Irr: 24m-36m".
    const auto range = [](int index, int width) {
        return QString("%1m-%2m").arg(index * width).arg((index + 1) * width);
    };
    if (structure < m_heightClasses.count)
        return range(structure, m_heightClasses.width);
    return "Irr: " + range(structure - m_heightClasses.count, m_heightClasses.irregularWidth);
}

QString QEMStates::functioningLabel(int functioning) const
{
    constexpr const char* three[] = {"<2", "2-4", ">4"};
    constexpr const char* five[] = {"<1", "1-2", "2-3", "3-4", ">=4"};
    return m_fiveLeafAreaClasses ? five[functioning] : three[functioning];
}

void QEMStates::evaluateNeighbors(ResourceUnit& unit) const
{
    // Squared distances, counted in units.
    constexpr int local = 2;     // 8 neighbours
    constexpr int midRange = 10; // 36 neighbours
    unit.forestState().localSpeciesShares = sharesAround(unit, local);
    unit.forestState().midSpeciesShares = sharesAround(unit, midRange);
}

std::vector<float> QEMStates::sharesAround(const ResourceUnit& unit, int squaredRadius) const
{
    // Covers squared radii up to 15; from 16 on, cells at a distance of 4 would be missed.
    constexpr int reach = 3;
    const Model& model = *GlobalSettings::instance().model();
    const Grid<ResourceUnit*>& grid = model.unitGrid();
    const QPoint centre = grid.indexAt(unit.boundingBox().center());

    std::vector<float> shares(model.speciesSet()->count());
    int count = 0;
    for (int dy = -reach; dy <= reach; ++dy) {
        for (int dx = -reach; dx <= reach; ++dx) {
            const QPoint cell = centre + QPoint(dx, dy);
            if (cell == centre || dx * dx + dy * dy > squaredRadius || !grid.isIndexValid(cell))
                continue;
            const ResourceUnit* neighbour = grid.valueAtIndex(cell);
            // Cells without a unit and units without a valid state are left out of the average.
            // Bare ground is valid and counts without adding shares, so one pure neighbour and one
            // bare one give that species 0.5.
            if (neighbour && isValid(neighbour->forestState().stateId)) {
                m_states[neighbour->forestState().stateId].addSpeciesShares(shares);
                ++count;
            }
        }
    }
    // The lower bound of 1 keeps the shares of a unit without neighbours at 0 instead of dividing
    // by zero.
    for (float& share : shares)
        share /= float(std::max(count, 1));
    return shares;
}
