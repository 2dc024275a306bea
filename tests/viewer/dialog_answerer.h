#pragma once

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QTimer>

#include <functional>
#include <optional>
#include <utility>

/// Plays the user for every modal dialog that opens while it lives.
class DialogAnswerer
{
public:
    DialogAnswerer()
    {
        m_timer.callOnTimeout([this] { answer(qobject_cast<QDialog*>(QApplication::activeModalWidget())); });
        m_timer.start(5);
    }

    std::optional<int> number;                 ///< for input dialogs, which are cancelled without one
    bool sayYes = false;                       ///< to questions
    std::function<void(QDialog&)> otherDialog; ///< is called before any other dialog is accepted

    /// The texts of the message boxes since the last call.
    std::vector<std::string> takeMessages() { return std::exchange(m_messages, {}); }

private:
    void answer(QDialog* dialog)
    {
        if (auto* box = qobject_cast<QMessageBox*>(dialog)) {
            m_messages.push_back(box->text().toStdString());
            QAbstractButton* reply = box->button(sayYes ? QMessageBox::Yes : QMessageBox::No);
            (reply ? reply : box->buttons().front())->click();
        } else if (auto* input = qobject_cast<QInputDialog*>(dialog)) {
            input->setIntValue(number.value_or(0));
            input->done(number ? QDialog::Accepted : QDialog::Rejected);
        } else if (dialog) {
            if (otherDialog)
                otherDialog(*dialog);
            dialog->accept();
        }
    }

    QTimer m_timer;
    std::vector<std::string> m_messages;
};
