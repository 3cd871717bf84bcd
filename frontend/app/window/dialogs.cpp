#include "window/dialogs.h"

#include <QApplication>
#include <QFontMetrics>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QScreen>
#include <QStyle>

#include <algorithm>

namespace quillmark::frontend {

namespace {

// What a title bar holds besides its title, in buttons as wide as the bar is
// high: the window's icon, minimise, maximise and close, and one more for the
// space at its ends and between the title and the buttons.
constexpr int kTitleBarButtons = 5;

} // namespace

int titleBarWidth(const QWidget& window, const QString& title)
{
    // The window manager draws the title in a font of its own, which no
    // program can ask for: the platform's title bar font stands in for it,
    // bold, as most title bars draw it.
    QFont font = QApplication::font("QMdiSubWindowTitleBar");
    font.setBold(true);
    const int button = window.style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, &window);
    return QFontMetrics(font).horizontalAdvance(title) + kTitleBarButtons * button;
}

void QtDialogs::messageBox(QWidget* parent, const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, parent);
    // The text is ours and plain; a label would otherwise guess at HTML.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

QString QtDialogs::inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    QInputDialog box(parent);
    box.setInputMode(QInputDialog::TextInput);
    box.setWindowTitle(title);
    box.setLabelText(prompt);
    box.setTextEchoMode(QLineEdit::Normal);
    box.setTextValue(defaultAnswer);
    // The title can say what the answer replaces (the delay box's current
    // delay); a window manager cuts a title wider than its window. Never
    // wider than the screen, though. The box's layout sizes it to its
    // children, so the width goes to its field.
    const QScreen* screen = box.screen();
    const int widest = screen != nullptr ? screen->availableGeometry().width() : QWIDGETSIZE_MAX;
    const int width = std::min(titleBarWidth(box, title), widest);
    if (auto* field = box.findChild<QLineEdit*>()) {
        const QStyle* style = box.style();
        field->setMinimumWidth(width - style->pixelMetric(QStyle::PM_LayoutLeftMargin, nullptr, &box)
            - style->pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &box));
    }
    if (box.exec() != QDialog::Accepted)
        return {};
    return box.textValue();
}

} // namespace quillmark::frontend
