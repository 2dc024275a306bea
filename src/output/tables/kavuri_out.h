#pragma once

#include "output/output_filter.h"
#include "output/table_output.h"

class Model;

/// Exports all trees and saplings to a text file for visualisation software, and lists the files in the table "kavuri".
class KavuriOut : public TableOutput<Model, QString>
{
public:
    KavuriOut();

    void setup() override;
    void exec() override;

private:
    /// Raises WriteError if the file could not be written.
    static void writePDBFile(const QString& fileName, int year);

    YearCondition m_condition;
    QString m_fileNamePattern; ///< "$" stands for the year
};
