/*
 * Reads settings from a script object through DryxHost and finds the keys that a caller does not
 * know.
 */
#include "dryx/script/definition.h"

#include "dryx/dryx_host.h"

#include <QJSValueIterator>

namespace DRYX {

QJSValue Definition::required(const QString& key, const QString& message) const
{
    return DryxHost::valueFromJs(m_object, key, {}, message);
}

QJSValue Definition::optional(const QString& key, const QString& defaultValue) const
{
    return DryxHost::valueFromJs(m_object, key, defaultValue);
}

QString Definition::text(const QString& key) const
{
    const QJSValue value = optional(key);
    // Without this test a missing key would give the text "undefined".
    return value.isUndefined() ? QString() : value.toString();
}

QStringList Definition::unknownKeys(const QStringList& allowed) const
{
    QStringList unknown;
    for (QJSValueIterator member(m_object); member.next();) {
        const QString key = member.name();
        // The prefixes are case-sensitive: "onSetup" passes, while "OnSetup" is reported unless
        // allowed.
        if (!key.startsWith("on") && !key.startsWith("user") && !allowed.contains(key))
            unknown << key;
    }
    return unknown;
}

} // namespace DRYX
