// rtf2text FILE: prints, as UTF-8, the text that the result box holds after loading
// FILE as a result (RTF or not), which is what a copy of the whole box gives. A
// developer's tool: it always exits 0, and for a file that cannot be read it prints
// nothing but a note on standard error.
#include "quillmark/richtext/rich_text_reader.h"

#include <QFile>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char* argv[])
{
    // QTextDocument needs a GUI application for its fonts; no window is ever shown.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc < 2) {
        std::fputs("usage: rtf2text FILE\n", stderr);
        return 0;
    }
    QFile file(QString::fromLocal8Bit(argv[1]));
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "rtf2text: cannot read %s\n", argv[1]);
        return 0;
    }
    const QByteArray text = quillmark::richtext::resultText(file.readAll()).toUtf8();
    std::fwrite(text.constData(), 1, static_cast<std::size_t>(text.size()), stdout);
    return 0;
}
