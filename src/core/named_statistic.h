#pragma once

#include <QString>

class SampleStatistics;

/// A statistic that users ask for by name, like the "mean" of the field "dbh.mean".
struct NamedStatistic
{
    /// The extended choice adds "sd", "p80" and "p85".
    enum class Choice { Basic, Extended };

    const char* name;
    double (*of)(const SampleStatistics&);
    Choice choice = Choice::Basic;

    /// Raises an IException that lists the allowed names when `name` is not among them.
    static const NamedStatistic& find(const QString& name, Choice allowedChoice);
};
