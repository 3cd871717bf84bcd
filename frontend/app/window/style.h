#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPalette>
#include <QPoint>
#include <QString>

#include <utility>

class QLabel;
class QWidget;

namespace quillmark::frontend {

// A small screen font at 6.75 pt, standing in for "Small Fonts" where the
// system has no font of that name.
QFont smallFont();

// Gives `widget` the colours of `roles`, and gives them again after every
// change of its palette: a palette set on the application, the window or the
// widget itself (as desktop themes such as qt6ct set one on every widget)
// changes its other roles and leaves these. For what the window draws on its
// own picture, and the key field's own colours.
void keepColours(QWidget& widget, QList<std::pair<QPalette::ColorRole, QColor>> roles);

// A label on a picture: plain text, transparent, in `colour` whatever the
// palette (keepColours()), sized to its text; its font made smaller where the
// letters would reach below the bottom edge of `parent`.
QLabel* makeLabel(
    QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour, QPoint position);

} // namespace quillmark::frontend
