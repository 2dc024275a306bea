#pragma once

#include "umo/programmes/fm_stp.h"
#include "umo/script/context_object.h"

namespace UMO {

/// The global "stp": the programme that the stand had when it became the execution context.
class STPObj : public ContextObject
{
    Q_OBJECT
    Q_PROPERTY(QString name READ name)
    Q_PROPERTY(QJSValue options READ options)

public:
    using ContextObject::ContextObject;

    QString name() const { return programme() ? programme()->name() : QStringLiteral("undefined"); }
    QJSValue options() const { return programme() ? programme()->options() : QJSValue(); }

private:
    const FMSTP* programme() const { return script() ? script()->contextProgramme() : nullptr; }
};

} // namespace UMO
