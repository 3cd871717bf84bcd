#include "boxes/result_page.h"

#include <QEvent>
#include <QScopedValueRollback>
#include <QTextEdit>

namespace quillmark::frontend {

namespace {

constexpr Qt::GlobalColor kPage = Qt::white;
constexpr Qt::GlobalColor kPageText = Qt::black;

// Whether a document's colours would not read as meant: light text, or a dark
// ground (a dark desktop, or a box or viewport made dark).
bool isDark(const QColor& text, const QColor& ground)
{
    return text.lightnessF() > ground.lightnessF() || ground.lightnessF() < 0.5;
}

} // namespace

ResultPage::ResultPage(QTextEdit& box) : m_box(box), m_viewport(box.viewport())
{
    m_box.installEventFilter(this);
    m_viewport->installEventFilter(this);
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
    if (event->type() != QEvent::PaletteChange || m_updating)
        return false;
    if (watched == &m_box || (m_viewport && watched == m_viewport)) {
        auto& widget = static_cast<QWidget&>(*watched);
        // A palette set on it while the page was shown, which the page no longer colours, is now its own.
        if (m_shown && !showsPage(widget))
            (&widget == &m_box ? m_boxOwn : m_viewportOwn) = {widget.palette(), true};
        update();
    }
    return false;
}

ResultPage::Own ResultPage::ownOf(const QWidget& widget)
{
    return {widget.palette(), widget.testAttribute(Qt::WA_SetPalette)};
}

void ResultPage::giveBack(QWidget& widget, const Own& own)
{
    // An empty palette sets no role: the widget follows its parent's again.
    widget.setPalette(own.set ? own.palette : QPalette());
}

void ResultPage::putPageOn(QWidget& widget)
{
    QPalette page = widget.palette();
    page.setColor(QPalette::Base, kPage);
    page.setColor(QPalette::Text, kPageText);
    widget.setPalette(page);
}

bool ResultPage::showsPage(const QWidget& widget)
{
    const QPalette& palette = widget.palette();
    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        if (palette.color(group, QPalette::Base) != kPage || palette.color(group, QPalette::Text) != kPageText)
            return false;
    }
    return true;
}

void ResultPage::update()
{
    // Setting a palette here sends the box or the viewport another PaletteChange.
    if (m_updating)
        return;
    const QScopedValueRollback updating(m_updating, true);
    // The viewport, a child of the box, first: it then follows the box given back.
    if (m_shown) {
        if (m_viewport)
            giveBack(*m_viewport, m_viewportOwn);
        giveBack(m_box, m_boxOwn);
        m_shown = false;
    }
    if (!m_richText || !m_viewport)
        return;
    if (!isDark(m_box.palette().color(QPalette::Text), m_viewport->palette().color(QPalette::Base)))
        return;
    m_boxOwn = ownOf(m_box);
    m_viewportOwn = ownOf(*m_viewport);
    putPageOn(m_box);
    putPageOn(*m_viewport);
    m_shown = true;
}

} // namespace quillmark::frontend
