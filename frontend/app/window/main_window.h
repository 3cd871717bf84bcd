#pragma once

#include "quillmark/codepage/compact_text.h"
#include "quillmark/codepage/text_codec.h"
#include "quillmark/transfer_files.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>

#include <filesystem>
#include <memory>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTextEdit;
class QTimer;

namespace quillmark::frontend {

class AboutBox;
class Dialogs;
class JobRunner;
struct JobAnswer;
class NoticeLine;
class Platform;
class InputFeed;
class ResultFeed;

// Form1, the working window: the controls and their handlers. Its jobs (the
// transfer files, the engine, the delay, the result's load and hand-on) are
// JobRunner's; the window shows each job's answer in Text1. Constructing it
// runs the start-up (window menu trimmed, transfer files reset, settings read
// from `pos`); closing it runs the shut-down (the running job dropped, its
// engine ended, transfer files reset, settings written), once. The platform and the dialogs must outlive the window.
// The window assumes it is the one window of its program folder (FolderClaim).
class MainWindow : public QMainWindow {
    Q_OBJECT

public:
    // When the controls inside the window are made. The frame, the menus, the
    // window's size and place and the settings come first either way.
    enum class Controls {
        AtOnce,
        // Right after the window is first shown, while the window system puts
        // it on the screen: the first frame painted has them all the same.
        WhenShown,
    };

    MainWindow(QString programFolder, Platform& platform, Dialogs& dialogs, Controls controls = Controls::AtOnce,
        QWidget* parent = nullptr);
    ~MainWindow() override;

    // The engine program in the program folder, with the platform's separator.
    [[nodiscard]] QString enginePath() const;
    // The interval of `te` and `td`, in milliseconds.
    [[nodiscard]] int delay() const;

    // A job, behind Encode, Decode and Enter in the key field: the upper box's
    // text (with what a long paste still has to put in) and the key go to
    // the job runner, which answers once (takeAnswer()).
    void start_engine_job(EngineMode mode);
    // What the first tick of the job's timer does (JobRunner::finish()).
    void finish_engine_job(EngineMode mode);

    // Shown for the first time, a window made with Controls::WhenShown makes
    // its controls.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The fixed-size client area, empty, the timer of the first focus and the jobs.
    void buildFrame();
    // The controls in the client area, as the settings read have them.
    void buildControls();
    // Names and descriptions for screen readers; the controls must exist.
    void nameForAccessibility();
    void buildMenus();
    void startUp();
    void shutDown();
    // Drops the jobs under way and the result coming into the box: their
    // buttons come back, and nothing of them reaches the box or the clipboard
    // afterwards.
    void dropJobs();
    // Drops the rich-text result coming into the box, and the result being read.
    void dropResult();
    // dropJobs(), then the transfer files wiped. True when all three hold CR LF.
    bool dropThenWipe();
    // What a job came to: into the box, then handed on; or its notice.
    void takeAnswer(const JobAnswer& answer);
    // A job that ends with nothing to hand on.
    void finishEmpty(EngineMode mode);
    // Hands on `text`, the result that is in the box, a second time where
    // EngineJob::endsAgain() says, and says what the answer says of it.
    void handOn(EngineMode mode, const CompactText& text, bool wiped, const QString& notice);
    // Tells the user where the engine will stop reading `text`, if it will.
    void sayWhereTheEngineStops(const QString& text);
    static QString folderNotWritableNotice();
    std::filesystem::path folderPath() const;
    // The character set of the text in the transfer files.
    const TextCodec& textCodec() const { return m_codec; }
    // Hands the result `text` on: Textclip and, with Auto Send, the clipboard
    // get it, the button comes back, the result box takes the focus. True
    // when every step succeeded.
    bool finishJob(EngineMode mode, const CompactText& text);
    QPushButton* jobButton(EngineMode mode) const;
    // The keys that belong to the window whatever has the focus: the menu
    // items' shortcuts and the access keys of the menus and the shown buttons.
    bool isWindowKey(const QKeyEvent& event) const;
    void focusBox(QTextEdit* box);

    void switchMode(EngineMode mode);
    void clearAll();
    void runVisibleButton();
    void setDelay(int milliseconds);
    void setAlwaysOnTop(bool onTop);
    void setHideKey(bool hide);
    void showDelayDialog();
    void showErrorHelp();
    void showAbout();

    QString m_folder;
    Platform& m_platform;
    Dialogs& m_dialogs;

    QTextEdit* m_inputBox = nullptr; // Text3
    InputFeed* m_inputFeed = nullptr; // Text3's, owned by the box
    QPushButton* m_clearButton = nullptr; // Command3
    QLineEdit* m_keyField = nullptr; // tkey
    QLabel* m_keyLabel = nullptr; // Label3
    QPushButton* m_encodeButton = nullptr; // Command2
    QPushButton* m_decodeButton = nullptr; // Command1
    QTextEdit* m_resultBox = nullptr; // Text1
    ResultFeed* m_feed = nullptr; // Text1's, owned by the box
    // The window's jobs, its child: made with the frame, before the start-up
    // that wipes the files.
    JobRunner* m_jobs = nullptr;
    QPlainTextEdit* m_clipField = nullptr; // Textclip
    QLabel* m_makerLabel = nullptr; // Label2
    NoticeLine* m_notice = nullptr;
    // Moves the focus to Text3 once the window is up.
    QTimer* m_focusTimer = nullptr; // Timer1

    QAction* m_exit = nullptr;
    QAction* m_errorHelp = nullptr;
    QAction* m_about = nullptr;
    QAction* m_encode = nullptr;
    QAction* m_decode = nullptr;
    QAction* m_alwaysOnTop = nullptr; // atop
    QAction* m_hideKey = nullptr; // passcar
    QAction* m_autoSend = nullptr; // autoclip
    QAction* m_setDelay = nullptr; // interval

    QPointer<AboutBox> m_aboutBox;
    bool m_shutDown = false;
    // Whether start-up could write the transfer files.
    bool m_folderWritable = true;
    // What the last wipe left where, empty when it left nothing.
    QString m_unwipedNotice;
    // Where the frame was last while the window was not minimised.
    QPoint m_normalPosition;
    // The code page of the text in the transfer files, chosen once at start.
    const TextCodec m_codec;
};

} // namespace quillmark::frontend
