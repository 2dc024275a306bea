/*
 * Keeps one process-wide pointer to the viewer in use and falls back to a plain base object, so
 * that callers need no null check.
 */
#include "core/viewer_interface.h"

#include "core/exception.h"

namespace {

ViewerInterface* installedViewer = nullptr;

} // namespace

ViewerInterface& ViewerInterface::current()
{
    // Built at the first call, then shared.
    static ViewerInterface none;
    return installedViewer ? *installedViewer : none;
}

void ViewerInterface::install(ViewerInterface* viewer)
{
    installedViewer = viewer;
}

bool ViewerInterface::isPresent()
{
    return installedViewer != nullptr;
}

void ViewerInterface::loadImage(Grid<float>&, const QString&)
{
    throw IException("Error: trying to load a grid from an image in the console version (GUI version only!)");
}
