/*
 * Puts together the texts that tell which build is running; qVersion() gives the Qt library loaded
 * at run time.
 */
#include "core/version.h"

#include <QSysInfo>

namespace {

#if defined(__clang__)
// Clang defines __GNUC__ too, so it has to be tested first.
constexpr const char* compilerName = "Clang";
#elif defined(__GNUC__)
constexpr const char* compilerName = "GCC";
#else
constexpr const char* compilerName = "unknown compiler";
#endif

} // namespace

QString versionNumber()
{
    return "1.1.2";
}

QString versionRevision()
{
    return "1463";
}

QString buildDate()
{
    return __DATE__;
}

QString versionDescription()
{
    return QString("%1 (svn: %2, %3, %4)").arg(versionNumber(), versionRevision(), buildDate(), QString(qVersion()));
}

QString compilerDescription()
{
    return QString("%1 %2 bit Qt %3").arg(compilerName).arg(QSysInfo::WordSize).arg(qVersion());
}
