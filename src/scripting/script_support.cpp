#include "scripting/script_support.h"

#include "core/global_settings.h"
#include "model/model.h"

#include <QDebug>

Model* landscapeFor(const char* operation)
{
    Model* model = GlobalSettings::instance().model();
    if (model && model->isSetup())
        return model;
    qWarning("%s: no landscape is available.", operation);
    return nullptr;
}

QString addressText(const void* record)
{
    constexpr int minimumDigits = 6;
    return QString("0x%1").arg(reinterpret_cast<quintptr>(record), minimumDigits, 16, QChar('0'));
}
