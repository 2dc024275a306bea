#pragma once

#include <QString>

#include <optional>

class QPlainTextEdit;
class QWidget;

/// The dock that shows the log, with its filter. It belongs to the main window and is used on the interface thread.
class LogPane
{
public:
    LogPane(QPlainTextEdit& output, QWidget& clearFilterButton);

    void append(const QString& lines);
    /// The whole log, also while a filter is shown.
    QString fullText() const;
    void clear();

    /// Shows only the lines that contain `term`, each with its number.
    void filter(const QString& term);
    /// Brings the whole log back, with the cursor on the line that was chosen in the filter's result.
    void clearFilter();

private:
    void setFullText(std::optional<QString> text);

    QPlainTextEdit& m_output;
    QWidget& m_clearFilterButton;
    std::optional<QString> m_fullText; ///< only while a filter is shown
};
