#pragma once

#include <QUrl>
#include <QWidget>

class QLabel;
class QTimer;

namespace quillmark::frontend {

class Platform;

// Form2, the about box: borderless, above other windows, centred on the screen,
// closing by itself four seconds after it opens or at a click on its background
// or on `a`. A click on `b` opens the maker's web address and leaves the box
// open. It deletes itself when closed; the platform must outlive it.
class AboutBox : public QWidget {
    Q_OBJECT

public:
    explicit AboutBox(Platform& platform);

    // The address shown in `b` and opened on a click on it.
    QUrl webAddress() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    Platform& m_platform;
    QLabel* m_a = nullptr;
    QLabel* m_label1 = nullptr;
    QLabel* m_b = nullptr;
    QTimer* m_t1 = nullptr;
};

// Where a window of `windowSize` goes to be centred on a screen of `screenSize`
// (both in pixels): per axis, the difference in twips rounded half to even,
// halved with the remainder dropped, back in pixels.
QPoint aboutBoxPosition(QSize screenSize, QSize windowSize);

} // namespace quillmark::frontend
