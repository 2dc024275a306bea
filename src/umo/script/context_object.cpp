/*
 * Reports the use of a stand outside an execution context, and translates intensity classes to
 * names and back through one list.
 */
#include "umo/script/context_object.h"

namespace UMO {
namespace {

const QStringList intensityNames{"low", "medium", "high"};

} // namespace

FMStand* ContextObject::requireStand(const char* member) const
{
    if (!contextStand())
        reportContextError(member);
    return contextStand();
}

void ContextObject::reportContextError(const QString& text)
{
    WenkScript::reportError(
        QString("Error while accessing 'stand': no valid execution context. Message: %1").arg(text));
}

QString intensityName(int intensityClass)
{
    return intensityClass > 0 ? intensityNames.value(intensityClass - 1, "invalid") : "invalid";
}

int intensityClass(const QString& name)
{
    // "medium" is at index 1 and gives 2; an unknown name is at -1 and gives 0.
    return intensityNames.indexOf(name) + 1;
}

} // namespace UMO
