#pragma once

#include <QJSValue>
#include <QObject>
#include <QStringList>

namespace DRYX {

class DryxHost;

/// The script object "Dryx", through which scripts reach the engine that owns it.
class DryxScript : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QStringList agents READ agents)

public:
    explicit DryxScript(DryxHost& host) : m_host(host) {}

    QStringList agents() const;

public slots:
    QJSValue agent(const QString& agent_name) const;
    /// Writes a text as it is, and an array or object as JSON.
    void log(const QJSValue& obj) const;
    /// Runs all agents as if it were that year.
    void run(const QJSValue& year);

private:
    DryxHost& m_host;
};

} // namespace DRYX
