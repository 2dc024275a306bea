/*
 * Turns a value into text by its type, calling only the one getter that is valid for it.
 */
#include "output/output_value.h"

#include <QLocale>

QString OutputValue::toString() const
{
    switch (type()) {
    case Integer:
        return QString::number(qlonglong(integer()));
    case Real:
        return QString::number(real(), 'g', QLocale::FloatingPointShortest);
    case Text:
        return text();
    case Null:
        break;
    }
    return QString("");
}
