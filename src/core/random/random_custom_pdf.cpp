#include "core/random/random_custom_pdf.h"

#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/random/random_generator.h"

#include <climits>
#include <cmath>
#include <numeric>
#include <vector>

namespace {

/// The whole-number weight of one of `classes` classes, from the formula's values at its two edges.
double classWeight(double lower, double upper, int classes, bool sumFunction)
{
    constexpr double resolution = 1e8;
    double share = (lower + upper) / 2.0 / classes;
    if (sumFunction)
        share -= lower / classes;
    return std::trunc(share * resolution);
}

/// Scales the weights down in proportion if their sum is too large for an int.
void fitIntoInt(std::vector<double>& weights)
{
    const double sum = std::accumulate(weights.begin(), weights.end(), 0.0);
    if (sum > INT_MAX) {
        for (double& weight : weights)
            weight *= INT_MAX / sum;
    }
}

/// A weight that is no number or out of range becomes one that the first draw refuses.
int toInt(double weight)
{
    return std::abs(std::trunc(weight)) <= INT_MAX ? static_cast<int>(weight) : INT_MIN;
}

} // namespace

void TRandomCustomPDF::setup(const QString& funcText, double min, double max, bool sumFunction, int classes)
{
    const Expression formula(funcText);
    const double classWidth = (max - min) / classes;
    std::vector<double> weights;
    for (int i = 0; i < classes; ++i) {
        const double edge = min + i * classWidth;
        const double lower = formula.calculate(edge);
        weights.push_back(classWeight(lower, formula.calculate(edge + classWidth), classes, sumFunction));
    }
    fitIntoInt(weights);

    m_weights.setup(classes);
    for (int i = 0; i < classes; ++i)
        m_weights.setWeight(i, toInt(weights[i]));
    m_funcText = funcText;
    m_min = min;
    m_classWidth = classWidth;
    m_isSetup = true;
}

double TRandomCustomPDF::get()
{
    if (!m_isSetup)
        throw IException("TRandomCustomPDF: get() without setup()!");
    const int drawnClass = m_weights.get();
    return m_min + drawnClass * m_classWidth + drandomMax(m_classWidth);
}
