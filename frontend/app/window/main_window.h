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
#include <optional>

class QAction;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProcess;
class QPushButton;
class QTextEdit;
class QTimer;

namespace quillmark::frontend {

class AboutBox;
struct Collected;
class Dialogs;
class EngineJob;
class NoticeLine;
class Platform;
class InputFeed;
class ResultFeed;
class ResultLoad;

// Form1, the working window. It writes the input into the transfer files of the
// program folder, starts the engine there, and loads its result once the delay
// has passed. Constructing it runs the start-up (window menu trimmed, transfer
// files reset, settings read from `pos`); closing it runs the shut-down (the
// running job ended, its engine too, transfer files reset, settings written),
// once. The platform and the dialogs must outlive the window. The window
// assumes it is the one window of its program folder (FolderClaim).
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

    // The two halves of a job (EngineJob has its steps). The start writes the
    // input files, starts the engine and arms the job's timer; a failure is
    // said on the notice line. Until the reader of a result dropped has
    // answered (it wipes the files first), the start waits for it on the
    // event loop before writing. The finish, on the timer's first tick, has the
    // result read and the files wiped off the window's thread (ResultLoad);
    // on a later turn the result comes back once, goes into Text1, is handed
    // on and the job ends.
    // An engine still running at the tick is waited for, up to
    // kEngineGrace: read before it ends, its result would be missing, and it
    // would write it into the files after their wipe.
    void start_engine_job(EngineMode mode);
    void finish_engine_job(EngineMode mode);
    static constexpr int kEngineGrace = 30'000;
    // A result for the clipboard while another program holds it is tried
    // again this often, this many times, before the window says so.
    static constexpr int kClipboardTries = 12;
    static constexpr int kClipboardRetryInterval = 250; // ms

    // Shown for the first time, a window made with Controls::WhenShown makes
    // its controls.
    void setVisible(bool visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void moveEvent(QMoveEvent* event) override;

private:
    // The fixed-size client area, empty, and the timers.
    void buildFrame();
    // The controls in the client area, as the settings read have them.
    void buildControls();
    // Names and descriptions for screen readers; the controls must exist.
    void nameForAccessibility();
    void buildMenus();
    void startUp();
    void shutDown();
    // Ends the jobs under way: their timers stop, a start waiting for its turn
    // is forgotten, their loads are dropped and their engine ends, their
    // buttons come back, and nothing of them reaches the box or the clipboard
    // afterwards.
    void endJobs();
    // Ends the engine the last job started if it still runs, and waits for it.
    void endEngine();
    // Drops the result being read or coming into the box.
    void dropLoad();
    // Wipes the transfer files once nothing of a job can touch them after the
    // wipe: the load dropped and the engine ended first. A dropped reader
    // still wipes as it stops, which only repeats this. True when all three
    // hold CR LF.
    bool stopThenWipe();
    // The start's part that writes the files and starts the engine.
    void runEngine(EngineMode mode, const QString& text, const QString& key);
    // The tick's part of a job once its engine has ended.
    void collectResult(EngineMode mode);
    // The result of the job of `mode`, nothing when its load was dropped:
    // into the box, then handed on.
    void takeResult(EngineMode mode, std::optional<Collected> collected);
    // A job that ends with nothing to hand on.
    void endEmpty(EngineMode mode);
    // Hands on `text`, the result that is in the box, a second time where
    // EngineJob::endsAgain() says, and says a wrong key.
    void handOn(EngineMode mode, const CompactText& text, bool wiped, bool wrongKey);
    // Tells the user where the engine will stop reading `text`, if it will.
    void sayWhereTheEngineStops(const QString& text);
    static QString folderNotWritableNotice();
    std::filesystem::path folderPath() const;
    // The character set of the text in the transfer files.
    const TextCodec& textCodec() const { return m_codec; }
    EngineJob job(EngineMode mode) const;
    // Hands the result `text` on: Textclip and, with Auto Send, the clipboard
    // get it, the button comes back, the result box takes the focus, the
    // timer stops. True when every step succeeded.
    bool endJob(EngineMode mode, const CompactText& text);
    // Puts a job's result on the clipboard, now if it is free, else on later
    // turns for a few seconds, then says it could not. True when it is there now.
    bool handOnToClipboard(const CompactText& text, bool secret);
    // A result not yet on the clipboard stays off it.
    void stopClipboardRetry();
    QPushButton* jobButton(EngineMode mode) const;
    QTimer* jobTimer(EngineMode mode) const;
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

    QTextEdit* m_text3 = nullptr;
    InputFeed* m_inputFeed = nullptr; // Text3's, owned by the box
    QPushButton* m_command3 = nullptr;
    QLineEdit* m_tkey = nullptr;
    QLabel* m_label3 = nullptr;
    QPushButton* m_command2 = nullptr;
    QPushButton* m_command1 = nullptr;
    QTextEdit* m_text1 = nullptr;
    ResultFeed* m_feed = nullptr; // Text1's, owned by the box
    // Reads a job's result off the window's thread; destroyed, it waits for
    // the readers still running, which stop at their next piece.
    const std::unique_ptr<ResultLoad> m_load;
    // A start waiting for a dropped reader's end.
    QMetaObject::Connection m_waitingStart;
    QPlainTextEdit* m_textclip = nullptr;
    QLabel* m_label2 = nullptr;
    NoticeLine* m_notice = nullptr;
    QTimer* m_te = nullptr;
    QTimer* m_td = nullptr;
    QTimer* m_timer1 = nullptr;
    QTimer* m_clipboardRetry = nullptr;
    int m_clipboardTries = 0;

    QAction* m_exit = nullptr;
    QAction* m_errorhelp = nullptr;
    QAction* m_about = nullptr;
    QAction* m_encode = nullptr;
    QAction* m_decode = nullptr;
    QAction* m_atop = nullptr;
    QAction* m_passcar = nullptr;
    QAction* m_autoclip = nullptr;
    QAction* m_interval = nullptr;

    QPointer<AboutBox> m_aboutBox;
    // The engine the last job started, from its start until the next job, the
    // end of the job's mode or exit.
    std::unique_ptr<QProcess> m_engine;
    bool m_shutDown = false;
    // Whether start-up could write the transfer files.
    bool m_folderWritable = true;
    // Where the frame was last while the window was not minimised.
    QPoint m_normalPosition;
    // The code page of the text in the transfer files, chosen once at start.
    const TextCodec m_codec;
};

} // namespace quillmark::frontend
