#pragma once

#include <QObject>
#include <QPalette>
#include <QPointer>

class QTextEdit;
class QWidget;

namespace quillmark::frontend {

// The page a rich-text result is shown on. A document's colours are chosen for
// a light page: black, navy or dark red text, and text in the automatic colour
// on a yellow highlight, read as the writer meant only there. So where the
// box's own colours are light text or a dark ground (a dark desktop), a box
// holding a rich-text result is shown as a word processor shows a document
// whatever the desktop: a white page with black automatic text, and the
// document's own colours, highlighting included, unchanged on it. The
// selection, the frame and the scroll bars keep the desktop's colours. A box
// whose own colours are light is left exactly as it is.
//
// The ground a box shows is its viewport's, the text's colour the box's own:
// the page is put on both. The choice is made again on every change of either
// one's palette, wherever it was set (the application, the window, the box or
// its viewport, as desktop themes such as qt6ct set one on every widget), from
// their palettes as they would be without the page: a palette set on either
// while the page is shown becomes its own.
class ResultPage final : public QObject {
public:
    explicit ResultPage(QTextEdit& box);

    // Whether the box holds a rich-text result.
    void setRichText(bool richText);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A widget's palette as others gave it: its own, or none, following its parent's.
    struct Own {
        QPalette palette;
        bool set = false;
    };

    void update();
    static Own ownOf(const QWidget& widget);
    static void giveBack(QWidget& widget, const Own& own);
    static void putPageOn(QWidget& widget);
    static bool showsPage(const QWidget& widget);

    QTextEdit& m_box;
    QPointer<QWidget> m_viewport;
    Own m_boxOwn; // while the page is shown
    Own m_viewportOwn;
    bool m_richText = false;
    bool m_shown = false;
    bool m_updating = false;
};

} // namespace quillmark::frontend
