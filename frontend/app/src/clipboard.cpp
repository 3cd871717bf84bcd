#include "quillmark/frontend/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QOperatingSystemVersion>

namespace quillmark::frontend {

namespace {

// Qt's Windows clipboard offers data under a MIME type it has no converter
// for as the registered clipboard format of the same name. (Its
// "application/x-qt-windows-mime;value=..." form names a format only for
// reading: written, the whole string becomes the format's name, which no
// reader of the clipboard looks for.)
QString windowsFormat(const char* name)
{
    return QString::fromLatin1(name);
}

// A DWORD of 0, as the clipboard history and the cloud clipboard read it.
QByteArray dwordZero()
{
    return QByteArray(4, '\0');
}

} // namespace

ClipboardConventions systemClipboardConventions()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows
        ? ClipboardConventions::Windows
        : ClipboardConventions::Freedesktop;
}

std::unique_ptr<QMimeData> clipboardData(const QString& text, bool secret, ClipboardConventions conventions)
{
    auto data = std::make_unique<QMimeData>();
    data->setText(text);
    if (!secret)
        return data;
    switch (conventions) {
    case ClipboardConventions::Freedesktop:
        data->setData(QStringLiteral("x-kde-passwordManagerHint"), QByteArrayLiteral("secret"));
        break;
    case ClipboardConventions::Windows:
        // The first format's presence is what counts; it carries the same
        // zero as the other two, since some readers expect data in every format.
        data->setData(windowsFormat("ExcludeClipboardContentFromMonitorProcessing"), dwordZero());
        data->setData(windowsFormat("CanIncludeInClipboardHistory"), dwordZero());
        data->setData(windowsFormat("CanUploadToCloudClipboard"), dwordZero());
        break;
    }
    return data;
}

bool putOnClipboard(const QString& text, bool secret)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The clipboard takes ownership of the data.
    clipboard->setMimeData(clipboardData(text, secret, systemClipboardConventions()).release());
    return clipboard->text() == text;
}

} // namespace quillmark::frontend
