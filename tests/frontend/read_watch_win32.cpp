/*
 * Creates an empty file in place of a FIFO; made() is false if the name already exists, because
 * NewOnly refuses to overwrite.
 */
#include "read_watch.h"

#include <QFile>

namespace quillmark::frontend::test {

struct ReadWatch::State {
    bool made = false;
};

ReadWatch::ReadWatch(const QString& path) : m_state(std::make_unique<State>())
{
    QFile file(path);
    m_state->made = file.open(QIODevice::NewOnly);
}

ReadWatch::~ReadWatch() = default;

bool ReadWatch::made() const
{
    return m_state->made;
}

bool ReadWatch::opened() const
{
    return false;
}

} // namespace quillmark::frontend::test
