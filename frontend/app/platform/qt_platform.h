/*
 * Carries out Platform's calls through Qt and passes what differs between systems to the functions
 * in detail. Marking a folder window creates the channel, the one state kept between calls, and
 * unmarking drops it.
 */
#pragma once

#include "platform/platform.h"

namespace quillmark::frontend {

// The platform layer over Qt and the standard library.
class FolderChannel;

class QtPlatform final : public Platform {
public:
    QtPlatform();
    // Defined where FolderChannel is complete, since unique_ptr cannot delete a type that is only
    // declared.
    ~QtPlatform() override;
    QtPlatform(const QtPlatform&) = delete;
    QtPlatform& operator=(const QtPlatform&) = delete;

    bool canKeepOnTop() const override;
    bool setKeepOnTop(QWidget& window, bool onTop) override;
    bool knowsWindowPositions() const override;
    bool trim_system_menu(QWidget& window, SystemMenuEntries entries) override;
    bool sendWindowRequests() override;
    // Null for a relative path or a failed start; blocks until the program runs.
    std::unique_ptr<QProcess> startProgram(const QString& path, const QString& workingFolder) override;
    bool markFolderWindow(QWidget& window, const QString& identity) override;
    void unmarkFolderWindow(QWidget& window, const QString& identity) override;
    // Tries once even with a zero wait, then sleeps 50 ms between tries, blocking the caller.
    bool bringForwardFolderWindow(const QString& identity, std::chrono::milliseconds wait) override;
    bool clipboardIsBusy() const override;
    bool openWebAddress(const QUrl& address) override;
    QList<QRect> screenAreas() const override;
    std::optional<int> activeAnsiCodePage() const override;

private:
    // The channel the marked window listens on for other starts.
    std::unique_ptr<FolderChannel> m_channel;
};

} // namespace quillmark::frontend
