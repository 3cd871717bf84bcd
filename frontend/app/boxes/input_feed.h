#pragma once

#include "boxes/box_feeding.h"

#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QTextEdit;

namespace quillmark {
class TextCodec;
}

namespace quillmark::frontend {

class CodePageKeeper;

// The upper box's feed, for the text the user gives a job. A long paste goes
// in a slice per turn of the event loop (LongPaste), and every change to the
// box, a paste included, is kept to the code page of `codec` (CodePageKeeper):
// `tell` is given the notice of what became of the characters it cannot hold.
class InputFeed final : public BoxFeed {
public:
    InputFeed(QTextEdit& box, const TextCodec& codec, std::function<void(const QString&)> tell);
    ~InputFeed() override;

    // The box's text with what a paste still has to put in; a paste's text
    // still being made ready is waited for.
    QString text();

private:
    void heardChange(std::optional<Feeding> by, int position, int added) override;
    void heardChangeWhole() override;

    std::unique_ptr<CodePageKeeper> m_keeper;
};

} // namespace quillmark::frontend
