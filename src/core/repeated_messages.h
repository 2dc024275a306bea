#pragma once

#include <QString>

#include <map>
#include <utility>
#include <vector>

/// Counts messages that a run may give again and again, such as a key that the project lacks and that is asked for
/// every year. Each is shown in full the first times and then only counted, so that it does not drown the rest of the
/// log; the counts of those held back are listed at the end.
///
/// It takes no lock: callers on several threads hold one of their own.
class RepeatedMessages
{
public:
    /// How often one message is shown.
    static constexpr int shownTimes = 3;

    /// Counts one more occurrence of the message `key`. Gives whether to show it, and sets `note` to what the shown
    /// message ends with: empty, or, the last time that it is shown, that it will be held back from now on.
    bool count(const QString& key, QString& note);
    /// The messages that came more often than they were shown, with how often they came, in the order of their keys.
    std::vector<std::pair<QString, int>> heldBack() const;
    /// How many messages were counted, those held back included.
    int total() const;
    /// How often each message came, by key.
    const std::map<QString, int>& counts() const { return m_counts; }
    void clear() { m_counts.clear(); }

private:
    std::map<QString, int> m_counts;
};
