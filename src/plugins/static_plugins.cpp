// The disturbance modules that are built into the programs, in the order in which they run each year.

#include <QtPlugin>

Q_IMPORT_PLUGIN(FirePlugin)
Q_IMPORT_PLUGIN(WindPlugin)
Q_IMPORT_PLUGIN(BarkBeetlePlugin)
