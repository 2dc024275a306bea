#pragma once

#include <QString>

/// The log file that the loaded project names, resolved and with the present time in place of "$date$".
QString projectLogFileName();
