#pragma once

#include "platform/platform.h"
#include "platform/qt_platform.h"
#include "window/about_box.h"
#include "window/dialogs.h"
#include "window/main_window.h"

#include <QByteArray>
#include <QColor>
#include <QEvent>
#include <QList>
#include <QPalette>
#include <QStringList>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>

class QPushButton;
class QTimer;

namespace quillmark::frontend::test {

// Records what the window asks of the platform. Programs are started for real
// only when `launch` is set (otherwise they count as started and ended at once); the screens are whatever `screens`
// says, and keeping a window on top is possible while `keepOnTop` says so.
class FakePlatform final : public Platform {
public:
    bool canKeepOnTop() const override { return keepOnTop; }
    bool setKeepOnTop(QWidget& window, bool onTop) override;
    bool knowsWindowPositions() const override { return positionsKnown; }
    bool trim_system_menu(QWidget& window, SystemMenuEntries entries) override;
    bool sendWindowRequests() override { return m_real.sendWindowRequests(); }
    std::unique_ptr<QProcess> startProgram(const QString& path, const QString& workingFolder) override;
    bool markFolderWindow(QWidget&, const QString&) override { return false; }
    void unmarkFolderWindow(QWidget&, const QString&) override {}
    bool bringForwardFolderWindow(const QString&, std::chrono::milliseconds) override { return false; }
    bool clipboardIsBusy() const override { return clipboardBusy; }
    bool openWebAddress(const QUrl& address) override;
    QList<QRect> screenAreas() const override { return screens; }
    std::optional<int> activeAnsiCodePage() const override { return codePage; }

    QList<QRect> screens{QRect(0, 0, 1024, 768)};
    bool keepOnTop = true;
    bool positionsKnown = true; // false as on Wayland
    std::optional<int> codePage; // none, as on Linux
    bool launch = false;
    bool clipboardBusy = false; // another program holds the clipboard

    struct OnTopCall {
        QString window;
        bool onTop;
    };
    QList<OnTopCall> onTopCalls;
    QList<SystemMenuEntries> trims;
    QStringList startedPrograms;
    QStringList workingFolders;
    QList<QUrl> openedAddresses;

private:
    QtPlatform m_real;
};

// Answers the input box from a queue (an empty answer once it runs dry) and
// records every box shown.
class FakeDialogs final : public Dialogs {
public:
    void messageBox(QWidget* parent, const QString& title, const QString& text) override;
    QString inputBox(
        QWidget* parent, const QString& prompt, const QString& title, const QString& defaultAnswer) override;

    QStringList answers;
    struct Message {
        QString title;
        QString text;
    };
    QList<Message> messages;
    struct Question {
        QString prompt;
        QString title;
        QString defaultAnswer;
    };
    QList<Question> questions;
};

// The about box the program shows: the one top-level AboutBox; nullptr when
// there is none, or more than one.
AboutBox* shownAboutBox();

// A temporary program folder.
class ProgramFolder {
public:
    ProgramFolder();
    // One made in the folder `under` (a file system of the test's own).
    explicit ProgramFolder(const QString& under);
    ~ProgramFolder();
    ProgramFolder(const ProgramFolder&) = delete;
    ProgramFolder& operator=(const ProgramFolder&) = delete;
    QString path() const { return m_dir.path(); }
    QString filePath(const QString& name) const { return m_dir.filePath(name); }
    // Copies the built engine in.
    bool addEngine() const;
    // Copies in, as the engine, a stand-in that writes `started` when it
    // starts and waits for a file `go` before it writes data.ect's bytes as
    // its result and then `ended`.
    bool addStandInEngine() const;
    QByteArray read(const QString& name) const;
    bool write(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
};

// The main window over a fake platform in a temporary program folder.
class WindowFixture {
public:
    WindowFixture();
    // With its program folder made in the folder `under`.
    explicit WindowFixture(const QString& under);
    ~WindowFixture();

    // Builds the window (running its start-up) and, if asked, shows it and
    // waits until it is active. A window to be shown is built as the program
    // builds it, its controls made as it is first shown.
    MainWindow& open(bool show = true);
    MainWindow& window() { return *m_window; }
    // Closes the window (running its shut-down) and drops it.
    void close();

    template <typename T> T* child(const char* name) { return m_window->findChild<T*>(QString::fromLatin1(name)); }

    ProgramFolder folder;
    FakePlatform platform;
    FakeDialogs dialogs;

private:
    std::unique_ptr<MainWindow> m_window;
};

// Drives one job through an open window as a user does: the mode chosen from
// the Select menu, the visible button clicked. The job's delay is long enough
// that its tick only comes when the test lets it.
class JobDriver {
public:
    explicit JobDriver(WindowFixture& fixture, EngineMode mode = EngineMode::Encode);

    // Puts `text` in the upper box and types `key` into the key field
    // (printable ASCII through the keyboard; anything else inserted as a
    // paste would).
    void type(const QString& text, const QString& key);
    QPushButton* button();
    QTimer* timer();
    // Clicks the job's button: the input files are written at once.
    void start();
    // Lets the job's timer tick now.
    void tick();
    // Lets the job's timer tick now, and waits until the job has ended.
    [[nodiscard]] bool finish();

private:
    WindowFixture& m_fixture;
    EngineMode m_mode;
};

// What the window's hidden Textclip field holds: the text the last job handed on.
QString clipCopy(WindowFixture& fixture);
// What the window's notice line says; empty when it says nothing.
QString noticeText(WindowFixture& fixture);

// Counts the events by which a window is hidden, shown again or loses its
// native surface.
class WindowEventCount final : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Hide || event->type() == QEvent::Show || event->type() == QEvent::PlatformSurface)
            ++count;
        return false;
    }
    int count = 0;
};

// The contrast ratio of two colours as the web's accessibility guidelines
// define it: 1 for equal colours up to 21 for black on white.
double contrast(const QColor& a, const QColor& b);

// A dark desktop palette of the kind dark themes set.
QPalette darkPalette();

inline const QByteArray kEmptyLine = QByteArrayLiteral("\r\n");
// The window's title in each mode.
inline const QString kEncodeCaption = QStringLiteral("Orvale Quillmark \u00B7 Encode");
inline const QString kDecodeCaption = QStringLiteral("Orvale Quillmark \u00B7 Decode");

} // namespace quillmark::frontend::test
