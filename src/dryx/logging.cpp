/*
 * Defines the two Qt logging categories that the module's messages go to.
 */
#include "dryx/logging.h"

namespace DRYX {

Q_LOGGING_CATEGORY(dryxLog, "dryx")
Q_LOGGING_CATEGORY(dryxSetupLog, "dryx.setup")

} // namespace DRYX
