#pragma once

#include "core/grid/layered_grid.h"

#include <map>
#include <vector>

namespace UMO {

class Agent;
class FMStand;

/// The managed stands as map layers for the viewer, owned by the engine. Layers of ids and names hold class numbers,
/// which count from 0 in the order in which they are first asked for.
class UMOLayers : public LayeredGrid<FMStand*>
{
public:
    explicit UMOLayers(const Grid<FMStand*>& standGrid);

    using LayeredGrid::value;
    /// Raises IException for a layer that does not exist, unless the cell is unmanaged.
    double value(int index, int layer) const override;
    QString labelvalue(int value, int layer) const override;
    /// Forgets the classes of stands, units and agents.
    void clearClasses();

private:
    template <class Key>
    class Classes
    {
    public:
        int of(const Key& key)
        {
            const auto [entry, isNew] = m_numbers.try_emplace(key, int(m_keys.size()));
            if (isNew)
                m_keys.push_back(key);
            return entry->second;
        }
        /// A default key for a class that was never given out.
        Key key(int number) const { return number >= 0 && number < int(m_keys.size()) ? m_keys[number] : Key(); }

    private:
        std::map<Key, int> m_numbers;
        std::vector<Key> m_keys;
    };

    Classes<int> m_standClasses;
    Classes<QString> m_unitClasses;
    Classes<const Agent*> m_agentClasses;
    Classes<QString> m_programmeClasses;
    Classes<QString> m_activityClasses;
};

} // namespace UMO
