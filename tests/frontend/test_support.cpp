/*
 * Carries out the helpers that let a test run the real main window in a temporary folder while its
 * platform calls and dialogs are recorded by fakes. WindowFixture builds the window over its own
 * folder and fakes, and JobDriver then works that window's controls by object name. A job goes
 * through type(), start() and finish(), with the timer held back until the test releases it. The
 * remaining functions read back what the window shows or supply colours to check it with.
 */
#include "test_support.h"

#include "platform/clipboard.h"

#include <QTimer>

#include <QAction>
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QThread>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace quillmark::frontend::test {

AboutBox* shownAboutBox()
{
    QList<AboutBox*> boxes;
    // The list includes hidden top-level widgets, so a box that was closed but not deleted still
    // counts.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* box = qobject_cast<AboutBox*>(widget))
            boxes.append(box);
    }
    return boxes.size() == 1 ? boxes.first() : nullptr;
}

bool FakePlatform::setKeepOnTop(QWidget& window, bool onTop)
{
    // Recorded even when keeping on top is set to fail, so a test can see both the request and how
    // the window takes the refusal.
    onTopCalls.append({window.objectName(), onTop});
    return keepOnTop;
}

bool FakePlatform::trim_system_menu(QWidget&, SystemMenuEntries entries)
{
    trims.append(entries);
    return true;
}

std::unique_ptr<QProcess> FakePlatform::startProgram(const QString& path, const QString& workingFolder)
{
    startedPrograms.append(path);
    workingFolders.append(workingFolder);
    // Not launched, the program counts as started and already ended.
    return launch ? m_real.startProgram(path, workingFolder) : std::make_unique<QProcess>();
}

bool FakePlatform::openWebAddress(const QUrl& address)
{
    openedAddresses.append(address);
    return true;
}

void FakeDialogs::messageBox(QWidget*, const QString& title, const QString& text)
{
    messages.append({title, text});
}

QString FakeDialogs::inputBox(QWidget*, const QString& prompt, const QString& title, const QString& defaultAnswer)
{
    questions.append({prompt, title, defaultAnswer});
    // Answers are used up from the front, one per question, so a test queues them in the order the
    // questions come.
    return answers.isEmpty() ? QString() : answers.takeFirst();
}

ProgramFolder::ProgramFolder() = default;

// QTemporaryDir replaces the XXXXXX with characters that make the name unique, so several folders
// can stand side by side in `under`.
ProgramFolder::ProgramFolder(const QString& under) : m_dir(QDir(under).filePath(QStringLiteral("program-XXXXXX")))
{
}

ProgramFolder::~ProgramFolder()
{
    // The engine a test started in the folder may still be ending, and
    // Windows removes no folder that a running program works in. (A QDir
    // keeps what it found out about its folder: each try needs a new one.)
    const QDeadlineTimer deadline(10'000);
    // Tries at least once, then every 20 ms for up to ten seconds. After that it gives up quietly,
    // so that a stuck program can't hang the test run.
    while (!QDir(path()).removeRecursively() && !deadline.hasExpired())
        QThread::msleep(20);
}

namespace {

bool copyProgram(const QString& program, const QString& target)
{
    // QFile::copy() refuses to overwrite. Both engines are copied to the same name, so a folder
    // takes one of them and a second call returns false. The permissions are set explicitly so
    // that the copy can be run and removed.
    return QFile::copy(program, target)
        && QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

} // namespace

bool ProgramFolder::addEngine() const
{
    return copyProgram(QString::fromUtf8(QUILLMARK_ENGINE_FILE), filePath(QString::fromLatin1(kEngineFileName)));
}

bool ProgramFolder::addStandInEngine() const
{
    return copyProgram(
        QString::fromUtf8(QUILLMARK_STAND_IN_ENGINE_FILE), filePath(QString::fromLatin1(kEngineFileName)));
}

QByteArray ProgramFolder::read(const QString& name) const
{
    QFile file(filePath(name));
    // A marker in place of empty bytes, so that a missing file fails a comparison visibly and
    // isn't mistaken for an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArrayLiteral("<unreadable>");
    return file.readAll();
}

bool ProgramFolder::write(const QString& name, const QByteArray& bytes) const
{
    QFile file(filePath(name));
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

WindowFixture::WindowFixture() = default;

WindowFixture::WindowFixture(const QString& under) : folder(under)
{
}

WindowFixture::~WindowFixture() = default;

MainWindow& WindowFixture::open(bool show)
{
    // The new window is complete before the assignment drops an earlier one. Tests that reopen
    // therefore call close() first, so that the old settings are saved before the new window reads
    // them.
    m_window = std::make_unique<MainWindow>(
        folder.path(), platform, dialogs, show ? MainWindow::Controls::WhenShown : MainWindow::Controls::AtOnce);
    if (show) {
        m_window->show();
        m_window->activateWindow();
        if (!QTest::qWaitForWindowActive(m_window.get()))
            qWarning("the main window did not become active");
        // Start-up ends with Timer1 moving the focus to Text3 and selecting
        // its text; a test that types before that tick (a slow, sanitised
        // run) would see its own text selected under it.
        const auto* timer1 = m_window->findChild<QTimer*>(QStringLiteral("Timer1"));
        if (timer1 != nullptr && !QTest::qWaitFor([timer1] { return !timer1->isActive(); }))
            qWarning("Timer1 did not tick");
    }
    return *m_window;
}

void WindowFixture::close()
{
    // The shut-down runs while the window still exists; the reset then destroys it. References
    // from open() or child() are invalid afterwards, and a window must be open when this is
    // called.
    m_window->close();
    m_window.reset();
}

JobDriver::JobDriver(WindowFixture& fixture, EngineMode mode) : m_fixture(fixture), m_mode(mode)
{
    const char* item = mode == EngineMode::Decode ? "decode" : "encode";
    fixture.child<QAction>(item)->trigger();
    // Ten minutes, so no tick comes by itself during a test; tick() shortens it.
    timer()->setInterval(600000);
}

void JobDriver::type(const QString& text, const QString& key)
{
    m_fixture.child<QTextEdit>("Text3")->setPlainText(text);
    auto* field = m_fixture.child<QLineEdit>("tkey");
    field->setFocus();
    // QTest types only ASCII, and a control character as a key of its own (CR as Enter).
    bool printable = true;
    // A single character outside 0x20 to 0x7E sends the whole key through insert(). An empty key
    // counts as printable and types nothing.
    for (QChar c : key)
        printable = printable && c.unicode() >= 0x20 && c.unicode() < 0x7F;
    if (printable)
        QTest::keyClicks(field, key);
    else
        field->insert(key);
}

QPushButton* JobDriver::button()
{
    return m_fixture.child<QPushButton>(m_mode == EngineMode::Decode ? "Command1" : "Command2");
}

QTimer* JobDriver::timer()
{
    return m_fixture.child<QTimer>(m_mode == EngineMode::Decode ? "td" : "te");
}

void JobDriver::start()
{
    QTest::mouseClick(button(), Qt::LeftButton);
}

void JobDriver::tick()
{
    // A running timer restarts with the new interval, so it fires on the next pass of the event
    // loop and not inside this call.
    timer()->setInterval(0);
}

bool JobDriver::finish()
{
    tick();
    // Both conditions are needed, since either could hold while the job is still under way. The
    // result is false if they aren't met within qWaitFor()'s default time.
    return QTest::qWaitFor([this] { return button()->isEnabled() && !timer()->isActive(); });
}

QString clipCopy(WindowFixture& fixture)
{
    return fixture.child<QPlainTextEdit>("Textclip")->property(kClipTextProperty).toString();
}

QString noticeText(WindowFixture& fixture)
{
    const auto* notice = fixture.child<QLabel>("Notice");
    // isHidden() asks about the label itself. isVisible() would also be false for a notice in a
    // window that hasn't been shown.
    return notice != nullptr && !notice->isHidden() ? notice->text() : QString();
}

double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& colour) {
        // Undoes the gamma curve of a channel, because luminance adds up light linearly: dark
        // values are divided, the others raised to a power.
        const auto channel
            = [](double value) { return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) + 0.0722 * channel(colour.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    // The lighter colour goes on top, so the order of the arguments doesn't matter. Black and
    // white give 1.05 / 0.05 = 21, and the 0.05 keeps the divisor from being zero.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

QPalette darkPalette()
{
    QPalette palette;
    const QColor window(49, 54, 59);
    const QColor text(239, 240, 241);
    // Set without a colour group, each colour applies to active, inactive and disabled widgets
    // alike.
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Base, QColor(35, 38, 41));
    palette.setColor(QPalette::AlternateBase, window);
    palette.setColor(QPalette::Text, text);
    palette.setColor(QPalette::Button, window);
    palette.setColor(QPalette::ButtonText, text);
    palette.setColor(QPalette::Highlight, QColor(61, 174, 233));
    palette.setColor(QPalette::HighlightedText, text);
    palette.setColor(QPalette::ToolTipBase, window);
    palette.setColor(QPalette::ToolTipText, text);
    return palette;
}

} // namespace quillmark::frontend::test
