#pragma once

#include "platform/platform.h"

namespace quillmark::frontend {

// The platform layer over Qt and the standard library.
class QtPlatform final : public Platform {
public:
    bool canKeepOnTop() const override;
    bool setKeepOnTop(QWidget& window, bool onTop) override;
    bool knowsWindowPositions() const override;
    bool trim_system_menu(QWidget& window, SystemMenuEntries entries) override;
    bool sendWindowRequests() override;
    std::unique_ptr<QProcess> startProgram(const QString& path, const QString& workingFolder) override;
    bool markFolderWindow(QWidget& window, const QString& identity) override;
    void unmarkFolderWindow(QWidget& window, const QString& identity) override;
    bool bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait) override;
    bool clipboardIsBusy() const override;
    bool openWebAddress(const QUrl& address) override;
    QList<QRect> screenAreas() const override;
    std::optional<int> activeAnsiCodePage() const override;
};

} // namespace quillmark::frontend
