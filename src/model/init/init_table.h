#pragma once

#include <QString>

class CSVFile;

// Checks on the fields of the tables that fill the landscape with trees and saplings. A field that breaks one raises
// an IException that names the file, the line, the column and the text.

/// Raises the IException for a field whose value no forest can have; `reason` completes "'-5' ...".
[[noreturn]] void refuseField(const CSVFile& table, int row, int column, const QString& reason);

/// CSVFile::checkedNumber() of a field that must not be negative; an empty field gives 0.
double checkedNonNegative(const CSVFile& table, int row, int column);
