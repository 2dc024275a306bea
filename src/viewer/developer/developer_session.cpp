/*
 * Gives the developer routines checked access to the model and its files. Whatever is absent is
 * thrown as Missing, which ends the routine.
 */
#include "viewer/developer/developer_session.h"

#include "core/global_settings.h"
#include "model/model_controller.h"

#include <QCoreApplication>
#include <QFile>

Model& DeveloperSession::model() const
{
    require(controller.canRun(), "a model");
    return *controller.model();
}

void DeveloperSession::showMap() const
{
    controller.repaint();
    // Delivers the pending paint events at once, while user input stays queued for a later pass of
    // the event loop.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void require(bool available, const QString& what)
{
    if (!available)
        throw DeveloperSession::Missing{what};
}

QString inputFile(const QString& name)
{
    const QString path = GlobalSettings::instance().path(name);
    require(QFile::exists(path), "the file " + path);
    return path;
}

QString scratchFile(const QString& name)
{
    return GlobalSettings::instance().path(name, "temp");
}
