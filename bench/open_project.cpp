/*
 * Sets up a model from a project file and steps it a year at a time. The controller's error state
 * is checked after the file name is set, after creation and after each year, so callers never see
 * a failed step.
 */
#include "open_project.h"

#include "core/global_settings.h"
#include "model/model.h"
#include "model/unit/resource_unit.h"

#include <cstdio>
#include <cstdlib>

OpenProject::OpenProject(const QString& fileName, const QStringList& overrides)
{
    // Drops Qt's messages; errors still reach stderr through exitOnError.
    qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    GlobalSettings& hub = GlobalSettings::instance();
    hub.setModelController(&m_controller);
    m_controller.setFileName(fileName);
    exitOnError();
    // Must come before create(). Only the first '=' splits: "a=b=c" sets a to "b=c".
    for (const QString& setting : overrides)
        hub.settings().setNodeValue(setting.section('=', 0, 0), setting.section('=', 1));
    m_controller.create();
    exitOnError();
}

void OpenProject::runYear()
{
    m_controller.runYear();
    exitOnError();
}

std::size_t OpenProject::treeCount() const
{
    std::size_t count = 0;
    for (const ResourceUnit* unit : model().units())
        count += unit->trees().size();
    return count;
}

void OpenProject::exitOnError() const
{
    if (!m_controller.hasError())
        return;
    std::fprintf(stderr, "%s\n", qPrintable(m_controller.lastError()));
    std::exit(EXIT_FAILURE);
}
