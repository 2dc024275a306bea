#pragma once

#include <QLoggingCategory>

namespace DRYX {

Q_DECLARE_LOGGING_CATEGORY(dryxLog)      ///< "dryx": the yearly runs
Q_DECLARE_LOGGING_CATEGORY(dryxSetupLog) ///< "dryx.setup"

} // namespace DRYX
