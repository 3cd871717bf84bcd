#include "boxes/input_feed.h"

#include "boxes/code_page_input.h"
#include "boxes/long_paste.h"

#include <utility>

namespace quillmark::frontend {

InputFeed::InputFeed(QTextEdit& box, const TextCodec& codec, std::function<void(const QString&)> tell)
    : BoxFeed(box), m_keeper(std::make_unique<CodePageKeeper>(box, codec, tell))
{
    paste().setCodePage(codec, std::move(tell));
}

InputFeed::~InputFeed() = default;

QString InputFeed::text()
{
    return paste().text();
}

void InputFeed::heardChange(std::optional<Feeding> by, int position, int added)
{
    // What a paste puts in, it has kept to the code page itself.
    if (!by)
        m_keeper->noteChange(position, added);
}

void InputFeed::heardChangeWhole()
{
    m_keeper->keepChange();
}

} // namespace quillmark::frontend
