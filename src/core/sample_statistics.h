#pragma once

#include <optional>
#include <vector>

/// Descriptive statistics of a list of numbers. All are 0 for an empty list.
class SampleStatistics
{
public:
    SampleStatistics() = default;
    explicit SampleStatistics(std::vector<double> sample) { setData(std::move(sample)); }

    void setData(std::vector<double> sample);

    int count() const { return static_cast<int>(m_sample.size()); }
    double sum() const { return m_sum; }
    double mean() const { return m_mean; }
    double min() const { return m_min; }
    double max() const { return m_max; }
    /// Of the population: the squares are divided by n.
    double standardDev() const;

    double percentile25() const { return quartiles().lower; }
    double median() const { return quartiles().median; } ///< the lower middle of an even count
    double percentile75() const { return quartiles().upper; }
    /// The value at a rank, without interpolation; `percent` is limited to 1..99. The rank comes from whole-number
    /// divisions, so it is coarse where `percent` (or 100 - `percent`) does not divide 100.
    double percentile(int percent) const;

private:
    struct Quartiles
    {
        double lower, median, upper;
    };

    void calculate();
    void calculatePercentiles() const;
    const Quartiles& quartiles() const;

    mutable std::vector<double> m_sample; ///< reordered by the search for percentiles
    double m_sum = 0.0;
    double m_mean = 0.0;
    double m_min = 0.0;
    double m_max = 0.0;
    mutable std::optional<Quartiles> m_quartiles;
    mutable std::optional<double> m_standardDev;
};
