#pragma once

#include <QFont>

/// The font of the log and of the script editor.
inline QFont fixedFont()
{
    QFont font("Courier", 10);
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    return font;
}
