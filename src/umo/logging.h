#pragma once

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(umoLog)      ///< "umo": the management engine at work
Q_DECLARE_LOGGING_CATEGORY(umoSetupLog) ///< "umo.setup": its set-up
