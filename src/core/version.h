#pragma once

#include <QString>

QString versionNumber();
QString versionRevision();
/// Such as "Aug  9 2022".
QString buildDate();
/// Version, revision, build date and the version of Qt.
QString versionDescription();
/// Compiler, word size and the version of Qt.
QString compilerDescription();
