#pragma once

#include <QProxyStyle>
#include <QString>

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

} // namespace quillmark::frontend
