/*
 * Answers scripts' questions about a resource unit, which it looks up anew in the current model by
 * a stored index each time. No pointer to the unit is kept, so none can go stale when the model
 * goes.
 */
#include "scripting/script_resource_unit.h"

#include "core/exception.h"
#include "core/expression/expression.h"
#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"
#include "model/variables/ru_wrapper.h"
#include "scripting/script_support.h"

#include <QDebug>

void ScriptResourceUnit::setIndex(int index)
{
    // Stored before the test, because valid() looks the unit up by m_index.
    m_index = index;
    if (!valid())
        m_index = -1;
}

const ResourceUnit* ScriptResourceUnit::unit() const
{
    const Model* model = GlobalSettings::instance().model();
    return model ? model->ru(m_index) : nullptr;
}

int ScriptResourceUnit::id() const
{
    return valid() ? unit()->id() : -1;
}

QString ScriptResourceUnit::info() const
{
    if (!valid())
        return "invalid resource unit!";
    const QString address = addressText(unit());
    return QString("RU %1: id: %2 index: %3").arg(address).arg(id()).arg(index());
}

double ScriptResourceUnit::expr(const QString& expr_str) const
{
    if (!valid()) {
        qWarning() << "ScriptResourceUnit::expr: invalid RU!";
        return -1.0;
    }
    // Building the formula lies inside the try as well, so an error raised there also ends as a
    // warning and -1.
    try {
        return Expression(expr_str).execute(RUWrapper(unit()));
    } catch (const IException& error) {
        qWarning().noquote() << "ScriptResourceUnit: error in expression: " << error.message();
        return -1.0;
    }
}
