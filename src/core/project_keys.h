#pragma once

class QString;

/// Compares a project file with the list of known keys and logs those that it lacks and those that are unknown.
void checkProjectFileKeys(const QString& fileName);
