#pragma once

#include "quillmark/codepage/compact_text.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class QKeyEvent;
class QTextDocument;
class QTextEdit;

namespace quillmark::frontend {

class LongPaste;

// The time a turn of the event loop gives to slices of text, so that the
// window answers between them.
inline constexpr qint64 kTurnNanoseconds = 12'000'000;

// The width `box` wraps its lines at, with the vertical scroll bar that a
// text long enough to matter brings, less a character's width so that Qt's
// own measure, which rounds differently, never wraps a line sooner.
[[nodiscard]] qreal wrapWidth(QTextEdit& box);

// Whether `key` would edit a text box: a character, a deletion, a line end, a
// paste, a cut, an undo or a redo.
[[nodiscard]] bool isEditKey(const QKeyEvent& key);

// What goes into a box a slice per turn of the event loop: a long paste (both
// boxes take one), or a result (the lower box).
enum class Feeding {
    Paste,
    Result
};

// The one feed of a box, which puts large texts into it without holding up
// the window: the upper box's (InputFeed) and the lower box's (ResultFeed)
// are made of it. The box owns its feed. What both share is here:
//
// - The document: the feed hears every change to the box's document, and
//   tells it to the parts that did not make it; a part makes its own changes
//   within an OwnChange.
// - The box's edits held back while a part gives it a text: the box is
//   read-only, and a key that would edit it is told of with editRefused().
//   The box's own read-only state is saved once, when the first part holds
//   the edits, and given back when the last one lets go; a part that starts
//   ends the other first (a result arriving while a paste goes in), and one
//   that starts before the other has let go takes the hold over.
// - The long paste (take()), a text longer than LongPaste::kTakenAtOnce.
class BoxFeed : public QObject {
    Q_OBJECT

public:
    ~BoxFeed() override;
    BoxFeed(const BoxFeed&) = delete;
    BoxFeed& operator=(const BoxFeed&) = delete;

    // Puts `text` in place of the box's selection, as a paste does, and
    // returns true; or, for a text the box's own insertion takes at once,
    // does nothing and returns false. What the box was still being given ends
    // first.
    bool take(const QString& text);
    // Drops the rest of a paste going in, and gives the box back.
    void dropPaste();
    // The exact characters that the box's positions `from` to `to` stand for.
    virtual CompactText textAt(int from, int to) const;
    // Whether the box shows a rich-text result, formatted.
    virtual bool showsRichText() const { return false; }

signals:
    // A key that would have edited the box was refused while `feeding` gave it a text.
    void editRefused(quillmark::frontend::Feeding feeding);

protected:
    explicit BoxFeed(QTextEdit& box);

    // Marks the document's changes made while it lives as `feeding`'s own.
    class OwnChange {
    public:
        OwnChange(BoxFeed& feed, Feeding feeding);
        ~OwnChange();
        OwnChange(const OwnChange&) = delete;
        OwnChange& operator=(const OwnChange&) = delete;

    private:
        BoxFeed& m_feed;
        std::optional<Feeding> m_was;
    };

    QTextEdit& box() const { return m_box; }
    // The box's document, the one the feed hears: attach() first, since a box
    // may be given another.
    QTextDocument* document() const { return m_document; }
    void attach();
    LongPaste& paste() { return *m_paste; }
    const LongPaste& paste() const { return *m_paste; }

    // The box takes no edit while `feeding` gives it a text.
    void holdEdits(Feeding feeding);
    // `feeding` lets go: the box is given back as it was, unless another part
    // took the hold over.
    void releaseEdits(Feeding feeding);

    // A paste is about to go in: what else the box is being given ends here.
    virtual void endForPaste() {}
    // Told, during the document's change, of a change that `by` made (nothing:
    // something other than the feed); neither the box nor a cursor in it may
    // be touched here.
    virtual void heardChange(std::optional<Feeding> by, int position, int added);
    // Told once the change is whole, when the document may be edited again.
    virtual void heardChangeWhole();

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    friend class LongPaste;

    QTextEdit& m_box;
    QPointer<QTextDocument> m_document;
    std::unique_ptr<LongPaste> m_paste;
    std::optional<Feeding> m_changing; // whose change is under way
    std::optional<Feeding> m_holder; // who holds the box's edits back
    bool m_wasReadOnly = false; // the box's own state, while they are held
};

} // namespace quillmark::frontend
