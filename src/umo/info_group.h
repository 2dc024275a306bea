#pragma once

#include <QStringList>

namespace UMO {

/// Lines for the viewer's details, nested below the line before them.
inline QStringList infoGroup(const QStringList& lines)
{
    return QStringList("-") << lines << "/-";
}

} // namespace UMO
