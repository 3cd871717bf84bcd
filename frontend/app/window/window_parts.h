#pragma once

#include "quillmark/transfer_files.h"

#include <QProxyStyle>
#include <QRect>
#include <QString>
#include <QTextEdit>
#include <QWidget>

#include <functional>
#include <memory>
#include <utility>

class QPushButton;
class QTimer;

namespace quillmark::frontend {

class BoxFeed;

// The picture behind the controls: dark enough for the light labels on it.
class Background final : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override;
};

// Makes a password field show every character as a blank.
class BlankPasswordStyle final : public QProxyStyle {
public:
    int styleHint(
        StyleHint hint, const QStyleOption* option, const QWidget* widget, QStyleHintReturn* returnData) const override;
};

// A message box. What a paste or a drop brings in is its plain text alone,
// so the box never holds an image, and nothing a document names (an image's
// file, a style sheet) is ever opened: a named FIFO or device would block the
// window, and a local file is none of the box's business. What a copy or a
// drag takes out is the exact characters the selection stands for, as its
// feed knows them. A long text pasted or dropped goes in through its feed.
class TextBox final : public QTextEdit {
    Q_OBJECT

public:
    using QTextEdit::QTextEdit;
    ~TextBox() override;

    // Makes the box's one feed, a `Feed` of the box made with `arguments`:
    // the box owns it.
    template <typename Feed, typename... Arguments> Feed& makeFeed(Arguments&&... arguments)
    {
        auto feed = std::make_unique<Feed>(*this, std::forward<Arguments>(arguments)...);
        Feed& made = *feed;
        m_feed = std::move(feed);
        return made;
    }
    // Asked at each copy and drag: whether the box holds a secret, whose copies
    // then carry the clipboard hints for one (clipboardData), as the window's
    // own hand-on of the same result does.
    void setHoldsSecret(std::function<bool()> holdsSecret) { m_holdsSecret = std::move(holdsSecret); }

    QVariant loadResource(int type, const QUrl& name) override;

protected:
    bool canInsertFromMimeData(const QMimeData* source) const override;
    void insertFromMimeData(const QMimeData* source) override;
    QMimeData* createMimeDataFromSelection() const override;

private:
    std::unique_ptr<BoxFeed> m_feed;
    std::function<bool()> m_holdsSecret;
};

// The application title, the title of its message boxes.
inline constexpr char16_t kApplicationTitle[] = u"Orvale Quillmark";

// What the key field asks of input methods, whether it shows the key or not:
// neither learn nor predict nor change what is typed.
inline constexpr Qt::InputMethodHints kKeyInputHints
    = Qt::ImhSensitiveData | Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;

// The window's title in `mode`.
[[nodiscard]] QString caption(EngineMode mode);

// The window's controls as it builds them: named, placed, without default-button behaviour.
[[nodiscard]] QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry);
[[nodiscard]] TextBox* makeBox(QWidget* parent, const char* name, QRect geometry);
// A single-shot timer: the first tick does the work; nothing ticks twice.
[[nodiscard]] QTimer* makeTimer(QObject* parent, const char* name, int interval);

} // namespace quillmark::frontend
