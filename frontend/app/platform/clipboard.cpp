#include "platform/clipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QOperatingSystemVersion>
#include <QStringList>
#include <QVariant>

#include <utility>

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

// Plain text that is made when it is asked for, from a text shared with the
// window, in the form asked for.
class TextData final : public QMimeData {
public:
    explicit TextData(CompactText text) : m_text(std::move(text)) {}

    bool hasFormat(const QString& mimeType) const override
    {
        return mimeType == kPlainText || QMimeData::hasFormat(mimeType);
    }

    QStringList formats() const override { return QStringList{kPlainText} + QMimeData::formats(); }

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override
    {
        if (mimeType != kPlainText)
            return QMimeData::retrieveData(mimeType, type);
        if (type.id() == QMetaType::QByteArray)
            return m_text.toUtf8();
        return m_text.toString();
    }

private:
    static inline const QString kPlainText = QStringLiteral("text/plain");
    CompactText m_text;
};

} // namespace

ClipboardConventions systemClipboardConventions()
{
    return QOperatingSystemVersion::currentType() == QOperatingSystemVersion::Windows
        ? ClipboardConventions::Windows
        : ClipboardConventions::Freedesktop;
}

std::unique_ptr<QMimeData> clipboardData(const CompactText& text, bool secret, ClipboardConventions conventions)
{
    auto data = std::make_unique<TextData>(text);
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

bool putOnClipboard(const CompactText& text, bool secret)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear();
    // The clipboard takes ownership of the data. It offers that very data
    // only while the system's clipboard is ours: where taking it failed, it
    // offers what the system holds, so no copy of the text need be made to
    // tell whether it is there.
    QMimeData* data = clipboardData(text, secret, systemClipboardConventions()).release();
    clipboard->setMimeData(data);
    return clipboard->mimeData() == data;
}

} // namespace quillmark::frontend
