/*
 * Keeps one count per key and lets a message through until its count passes the limit.
 */
#include "core/repeated_messages.h"

bool RepeatedMessages::count(const QString& key, QString& note)
{
    // An unseen key starts at 0, so its first occurrence counts as 1 and the note comes with the
    // third.
    const int occurrence = ++m_counts[key];
    note = occurrence == shownTimes ? QStringLiteral(" (3rd occurrence, suppressed in the future)") : QString();
    return occurrence <= shownTimes;
}

std::vector<std::pair<QString, int>> RepeatedMessages::heldBack() const
{
    std::vector<std::pair<QString, int>> messages;
    for (const auto& [key, count] : m_counts)
        if (count > shownTimes)
            messages.emplace_back(key, count);
    return messages;
}

int RepeatedMessages::total() const
{
    int sum = 0;
    for (const auto& entry : m_counts)
        sum += entry.second;
    return sum;
}
