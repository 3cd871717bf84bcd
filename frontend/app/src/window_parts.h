#pragma once

#include "quillmark/transfer_files.h"

#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QWidget>

class QPushButton;
class QTextEdit;
class QTimer;

namespace quillmark::frontend {

// The picture behind the controls: dark enough for the light labels on it.
class Background final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Makes a password field show every character as a blank.
class BlankPasswordStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;
};

// The window's title in `mode`.
QString caption(EngineMode mode);

// The window's controls as it builds them: named, placed, without default-button behaviour.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry);
QTextEdit* makeBox(QWidget* parent, const char* name, QRect geometry);
// A single-shot timer: the first tick does the work; nothing ticks twice.
QTimer* makeTimer(QObject* parent, const char* name, int interval);

} // namespace quillmark::frontend
