/*
 * Defines the logging categories, which can be switched separately by name.
 */
#include "umo/logging.h"

Q_LOGGING_CATEGORY(umoLog, "umo")
Q_LOGGING_CATEGORY(umoSetupLog, "umo.setup")
