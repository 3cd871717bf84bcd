#pragma once

#include <QKeySequence>
#include <QPointer>
#include <QRect>
#include <QUrl>
#include <QWidget>

class QLabel;
class QTimer;

namespace quillmark::frontend {

class Platform;

// Form2, the about box: borderless, above other windows, centred on the primary
// screen, closing by itself four seconds after it opens, at a click on its
// background or on `a`, or with Esc. A click on `b` opens the maker's web
// address and leaves the box open; so do Enter or Space on `b` and kOpenKeys.
// It deletes itself when closed; the platform must outlive it.
class AboutBox : public QWidget {
    Q_OBJECT

public:
    explicit AboutBox(Platform& platform);

    // The address shown in `b` and opened on a click on it.
    QUrl webAddress() const;
    // The keys that open it wherever the keyboard is while the box is shown.
    static inline const QKeySequence kOpenKeys{Qt::CTRL | Qt::Key_O};

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void nameForAccessibility();

    Platform& m_platform;
    QLabel* m_a = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_b = nullptr;
    QTimer* m_t1 = nullptr;
    // The window that was active when the box opened, which keeps the typing.
    QPointer<QWidget> m_typingGoesTo;
};

// Where a window of `windowSize` goes to be centred on a screen's available
// `area` (both in logical pixels): centredPosition, half a pixel toward zero.
QPoint aboutBoxPosition(const QRect& area, QSize windowSize);

} // namespace quillmark::frontend
