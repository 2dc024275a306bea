#pragma once

#include <QJSValue>
#include <QObject>

class WindModule;

/// The script object "Wind": it starts storms and hands out the module's grids. The script engine owns it.
class WindScript : public QObject
{
    Q_OBJECT

public:
    explicit WindScript(WindModule& module) : m_module(module) {}

public slots:
    /// Lets a storm (m/s, from a direction in degrees) blow over the cells as the last yearly run left them. An
    /// `iteration` of 0 or more runs only that one. Gives 0, or -1 after an error, which is logged.
    int windEvent(const QJSValue& windspeed, const QJSValue& winddirection, const QJSValue& max_iteration,
                  bool simulate = false, const QJSValue& iteration = -1);
    bool gridToFile(const QString& grid_type, const QString& file_name) const;
    /// A copy of one of the WindLayers.
    QJSValue grid(const QString& type) const;
    /// Reads the settings again and forgets all edges and damage.
    void initialize();
    /// Surveys the forest and gives all of its edges this age.
    void initializeEdgeAge(const QJSValue& years);
    /// The number of damaged 10 m cells in patches of more than `threshold` cells.
    int damagedArea(const QJSValue& threshold, const QString& fileName) const;

private:
    WindModule& m_module;
};
