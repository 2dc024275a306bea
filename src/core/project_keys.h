#pragma once

class QString;

/// Whether the key is in the list of keys that Zarvo knows, which names every output and module.
bool isKnownKey(const QString& key);

/// Compares a project file with the list of known keys and logs those that it lacks and those that are unknown.
void checkProjectFileKeys(const QString& fileName);
