#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QString>

class QLabel;
class QWidget;

namespace quillmark::frontend {

// A small screen font at 6.75 pt, standing in for "Small Fonts" where the
// system has no font of that name.
QFont smallFont();

// A label on a picture: plain text, transparent, in `colour`, sized to its text.
QLabel* makeLabel(
    QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour, QPoint position);

} // namespace quillmark::frontend
