#include "window/dialogs.h"

#include <QInputDialog>
#include <QMessageBox>

namespace quillmark::frontend {

void QtDialogs::messageBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // The text is ours and plain; a label would otherwise guess at HTML.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    bool accepted = false;
    const QString answer = QInputDialog::getText(parent, title, prompt, QLineEdit::Normal, defaultAnswer, &accepted);
    return accepted ? answer : QString();
}

} // namespace quillmark::frontend
