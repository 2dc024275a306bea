/*
 * Builds the exception for a rejected field from its place, its text and the caller's reason.
 */
#include "model/init/init_table.h"

#include "core/csv_file.h"
#include "core/exception.h"
#include "core/input_number.h"

void refuseField(const CSVFile& table, int row, int column, const QString& reason)
{
    // Takes the text from the table again, so the message quotes the field, not the parsed number.
    throw IException(QString("%1: %2 %3").arg(table.place(row, column), quotedInput(table.text(row, column)), reason));
}

double checkedNonNegative(const CSVFile& table, int row, int column)
{
    const double number = table.checkedNumber(row, column);
    if (number < 0.0)
        refuseField(table, row, column, "is below 0.");
    return number;
}
