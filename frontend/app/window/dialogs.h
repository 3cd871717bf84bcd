#pragma once

#include <QString>

class QWidget;

namespace quillmark::frontend {

// The two modal boxes the window program shows. Abstract so tests can answer
// them without blocking.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    // A message box with an OK button only and no icon; returns once it is closed.
    virtual void messageBox(QWidget* parent, const QString& title, const QString& text) = 0;

    // An input box with a prompt, a title and a default answer in its field.
    // Returns the answer as typed; an empty text when the user cancels.
    virtual QString inputBox(QWidget* parent, const QString& prompt, const QString& title, const QString& defaultAnswer)
        = 0;
};

// The width `window` needs for a window manager to show `title` whole in its
// title bar, beside the bar's buttons.
[[nodiscard]] int titleBarWidth(const QWidget& window, const QString& title);

// The boxes as Qt draws them; the input box is wide enough for its whole title.
class QtDialogs final : public Dialogs {
public:
    void messageBox(QWidget* parent, const QString& title, const QString& text) override;
    QString inputBox(
        QWidget* parent, const QString& prompt, const QString& title, const QString& defaultAnswer) override;
};

} // namespace quillmark::frontend
