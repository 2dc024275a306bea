#pragma once

#include <QJSValue>
#include <QStringList>

#include <utility>

namespace DRYX {

/// The script object that holds the settings and handlers of an agent, an item or an impact entry.
class Definition
{
public:
    explicit Definition(QJSValue object) : m_object(std::move(object)) {}

    const QJSValue& object() const { return m_object; }

    /// Raises IException with `message` when the key is missing.
    QJSValue required(const QString& key, const QString& message) const;
    /// A missing key gives the default, as a number if it reads as one, or else undefined.
    QJSValue optional(const QString& key, const QString& defaultValue = {}) const;
    /// Empty when the key is missing.
    QString text(const QString& key) const;

    /// The keys that are neither `allowed`, nor handlers ("on..."), nor the user's own data ("user...").
    QStringList unknownKeys(const QStringList& allowed) const;

private:
    QJSValue m_object;
};

} // namespace DRYX
