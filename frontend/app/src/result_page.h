#pragma once

#include <QObject>
#include <QPalette>

class QTextEdit;

namespace quillmark::frontend {

// The page a rich-text result is shown on. A document's colours are chosen for
// a light page: black, navy or dark red text, and text in the automatic colour
// on a yellow highlight, read as the writer meant only there. So where the
// box's own colours are light text on a dark ground (a dark desktop), a box
// holding a rich-text result is shown as a word processor shows a document
// whatever the desktop: a white page with black automatic text, and the
// document's own colours, highlighting included, unchanged on it. The
// selection, the frame and the scroll bars keep the desktop's colours. A box
// whose own colours are light is left exactly as it is.
//
// The choice is made again on every change of the box's palette (a desktop
// switching between light and dark changes more roles than the two the page
// sets), from the box's own palette as it would be without the page.
class ResultPage final : public QObject {
public:
    explicit ResultPage(QTextEdit& box);

    // Whether the box holds a rich-text result.
    void setRichText(bool richText);

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void update();

    QTextEdit& m_box;
    QPalette m_own; // the box's palette before the page, while the page is shown
    bool m_richText = false;
    bool m_shown = false;
    bool m_updating = false;
};

} // namespace quillmark::frontend
