#include "result_page.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QTextEdit>

namespace quillmark::frontend {

namespace {

constexpr Qt::GlobalColor kPage = Qt::white;
constexpr Qt::GlobalColor kPageText = Qt::black;

// Light text on a dark ground: a dark desktop, or a box made dark.
bool isDark(const QPalette& palette)
{
    return palette.color(QPalette::Text).lightnessF() > palette.color(QPalette::Base).lightnessF();
}

} // namespace

ResultPage::ResultPage(QTextEdit& box) : m_box(box)
{
    m_box.installEventFilter(this);
}

void ResultPage::setRichText(bool richText)
{
    if (richText == m_richText)
        return;
    m_richText = richText;
    update();
}

bool ResultPage::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_box && event->type() == QEvent::PaletteChange)
        update();
    return false;
}

void ResultPage::update()
{
    // Setting the palette here sends the box another PaletteChange.
    if (m_updating)
        return;
    const QScopedValueRollback updating(m_updating, true);
    if (m_shown) {
        // Back to the box's own palette, with the colours it inherits as they are now.
        m_box.setPalette(m_own);
        m_shown = false;
    }
    if (!m_richText || !isDark(m_box.palette()))
        return;
    m_own = m_box.palette();
    QPalette page = m_own;
    page.setColor(QPalette::Base, kPage);
    page.setColor(QPalette::Text, kPageText);
    m_box.setPalette(page);
    m_shown = true;
}

} // namespace quillmark::frontend
