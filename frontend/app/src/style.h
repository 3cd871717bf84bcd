#pragma once

#include <QColor>
#include <QFont>
#include <QPoint>
#include <QProxyStyle>
#include <QString>

class QLabel;
class QWidget;

namespace quillmark::frontend {

// The style Qt chose for the program, but for the overflow buttons' pictures,
// which are read when first drawn. A menu bar makes its overflow button when
// it is made, and reading a picture has Qt load every picture-format plugin it
// has: a few milliseconds of the window's start, for a button that shows only
// when the menus do not fit.
class ProgramStyle final : public QProxyStyle {
public:
    // Stands in for the style named `key`.
    explicit ProgramStyle(const QString& key);

    QIcon standardIcon(StandardPixmap picture, const QStyleOption* option, const QWidget* widget) const override;
};

// Makes the application's style a ProgramStyle for the style it has.
void useProgramStyle();

// A small screen font at 6.75 pt, standing in for "Small Fonts" where the
// system has no font of that name.
QFont smallFont();

// A label on a picture: plain text, transparent, in `colour`, sized to its text.
QLabel* makeLabel(
    QWidget* parent, const char* name, const QString& text, const QFont& font, const QColor& colour, QPoint position);

} // namespace quillmark::frontend
