#include "boxes/box_feeding.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QKeySequence>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>

#include <algorithm>

namespace quillmark::frontend {

qreal wrapWidth(QTextEdit& box)
{
    int width = box.viewport()->width();
    if (!box.verticalScrollBar()->isVisible())
        width -= box.verticalScrollBar()->sizeHint().width();
    const QTextDocument& document = *box.document();
    const qreal margins = 2 * document.documentMargin();
    const qreal slack = QFontMetricsF(document.defaultFont()).averageCharWidth();
    return std::max<qreal>(width - margins - slack, 40);
}

bool isEditKey(const QKeyEvent& key)
{
    return (!key.text().isEmpty() && key.text().at(0).isPrint()) || key.key() == Qt::Key_Backspace
        || key.key() == Qt::Key_Delete || key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter
        || key.matches(QKeySequence::Paste) || key.matches(QKeySequence::Cut) || key.matches(QKeySequence::Undo)
        || key.matches(QKeySequence::Redo);
}

} // namespace quillmark::frontend
