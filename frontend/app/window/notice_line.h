#pragma once

#include "quillmark/transfer_files.h"

#include <QLabel>
#include <QList>
#include <QString>

namespace quillmark::frontend {

// What a notice is about; each says when it no longer holds.
enum class NoticeTopic {
    Input, // the upper box's text: until it changes again, or is emptied
    Key, // the key field's text: likewise
    Job, // the last job: until the next one, Clear All or a mode switch
    Folder, // the program folder: until a job's files are written there
    Files, // what a failed wipe left in the transfer files: until a wipe succeeds
    Mode, // the mode just chosen: until a job starts or Clear All
};

// What the line announces once `mode` is chosen.
[[nodiscard]] QString modeNotice(EngineMode mode);

// The window's notice line: one line of plain words in the strip below the
// result box, over no control, that says the latest thing the user should
// know. It never takes a click or the focus, and shows the whole text as its
// tooltip where the line is too short for it. To assistive technology it is a
// notification named by its text, which shows once for each new notice (a
// screen reader announces it then), a notice that replaces another included.
// A notice stays until withdrawn; the latest one still held is shown, so
// withdrawing it brings back the one before.
class NoticeLine final : public QLabel {
    Q_OBJECT

public:
    explicit NoticeLine(QWidget* parent);

    // Says `text` about `topic`, in place of what was said about it before.
    void say(NoticeTopic topic, const QString& text);
    // Says `text` only while assistive technology listens: for what the eye
    // sees elsewhere (the window's title and buttons) and a screen reader
    // would not otherwise tell.
    void announce(NoticeTopic topic, const QString& text);
    void withdraw(NoticeTopic topic);
    // The text said about `topic`, empty when nothing is.
    QString said(NoticeTopic topic) const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showLatest();
    void fitToolTip();

    struct Notice {
        NoticeTopic topic;
        QString text;
    };
    QList<Notice> m_notices; // the latest last
};

} // namespace quillmark::frontend
