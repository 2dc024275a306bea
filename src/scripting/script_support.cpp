#include "scripting/script_support.h"

#include "core/global_settings.h"
#include "core/numeric.h"
#include "model/model.h"

#include <QDebug>
#include <QJSValueIterator>

#include <cmath>
#include <limits>

Model* landscapeFor(const char* operation)
{
    Model* model = GlobalSettings::instance().model();
    if (model && model->isSetup())
        return model;
    qWarning("%s: no landscape is available.", operation);
    return nullptr;
}

int wholePart(double value)
{
    constexpr double largest = std::numeric_limits<int>::max();
    return std::isnan(value) ? -1 : int(limit(value, -largest, largest));
}

std::vector<std::pair<QString, QJSValue>> elementsOf(const QJSValue& collection)
{
    std::vector<std::pair<QString, QJSValue>> elements;
    for (QJSValueIterator it(collection); it.next();)
        if (it.name() != "length")
            elements.emplace_back(it.name(), it.value());
    return elements;
}

QString addressText(const void* record)
{
    constexpr int minimumDigits = 6;
    return QString("0x%1").arg(reinterpret_cast<quintptr>(record), minimumDigits, 16, QChar('0'));
}
