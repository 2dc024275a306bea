/*
 * Helpers with which script objects check what a script names and put the outcome into words. They
 * share no state. Those that examine a raster or a rectangle only report, by a text or a truth
 * value, and leave it to the caller to refuse the call.
 */
#include "scripting/script_support.h"

#include "core/exception.h"
#include "core/global_settings.h"
#include "core/helper.h"
#include "core/input_number.h"
#include "core/numeric.h"
#include "core/script/script_arguments.h"
#include "model/model.h"

#include <QDebug>
#include <QJSValueIterator>

#include <cmath>
#include <limits>
#include <new>

Model* landscapeFor(const char* operation)
{
    Model* model = GlobalSettings::instance().model();
    // A model that exists but is not yet set up counts as none.
    if (model && model->isSetup())
        return model;
    qWarning("%s: no landscape is available.", operation);
    return nullptr;
}

QString rasterFailure(const QString& fileName, const std::function<bool()>& read)
{
    try {
        if (read())
            return {};
        return QString("the file %1 cannot be read (%2)").arg(quotedInput(fileName), Helper::unreadable(fileName));
    } catch (const IException& error) {
        QString message = error.message();
        if (message.endsWith('.'))
            message.chop(1);
        return message;
    } catch (const std::bad_alloc&) {
        return QString("the file %1 has more cells than memory holds").arg(quotedInput(fileName));
    }
}

bool liesOutside(const QRectF& rectangle, const QRectF& world)
{
    // The world's cells end where its right and upper edges begin: a rectangle that only touches an edge holds none.
    const QRectF area = rectangle.normalized();
    // In a world from 0 to 100 m, a rectangle from x = 100 to 120 is outside, and one from 99 to
    // 120 is not. Without normalizing, one given from x = 50 to -10 would seem to end left of the
    // world.
    return area.left() >= world.right() || area.right() <= world.left() || area.top() >= world.bottom() ||
           area.bottom() <= world.top();
}

QString whereInWorld(const QRectF& rectangle, const QRectF& world, const char* relation)
{
    const QString corners = QString("(%1, %2) to (%3, %4) m");
    return QString("the rectangle from %1 %2 the world, which spans %3")
        .arg(corners.arg(ScriptCall::describe(rectangle.left()), ScriptCall::describe(rectangle.top()),
                         ScriptCall::describe(rectangle.right()), ScriptCall::describe(rectangle.bottom())),
             relation,
             corners.arg(ScriptCall::describe(world.left()), ScriptCall::describe(world.top()),
                         ScriptCall::describe(world.right()), ScriptCall::describe(world.bottom())));
}

int wholePart(double value)
{
    constexpr double largest = std::numeric_limits<int>::max();
    // Converting a double beyond the range of int is undefined, so the limit comes before the
    // cast: 3.9 gives 3, -3.9 gives -3 and 1e12 gives 2147483647.
    return std::isnan(value) ? -1 : int(limit(value, -largest, largest));
}

std::vector<std::pair<QString, QJSValue>> elementsOf(const QJSValue& collection)
{
    std::vector<std::pair<QString, QJSValue>> elements;
    // The iterator also yields an array's "length", which is no element. A plain object's property
    // of that name is dropped too.
    for (QJSValueIterator it(collection); it.next();)
        if (it.name() != "length")
            elements.emplace_back(it.name(), it.value());
    return elements;
}

QString addressText(const void* record)
{
    constexpr int minimumDigits = 6;
    // The padding does not count the prefix: an address of 2a (hexadecimal) gives "0x00002a".
    return QString("0x%1").arg(reinterpret_cast<quintptr>(record), minimumDigits, 16, QChar('0'));
}
