// The program folders only POSIX can make: names that are symbolic links or
// FIFOs, and a result that is a link to an endless device.

#include "program_folder_rows.h"

#include <QFile>

#include <sys/stat.h>

namespace quillmark::frontend::test {

namespace {

bool makeFifo(const QString& path)
{
    return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0;
}

} // namespace

QList<HostileName> platformHostileNames()
{
    return {
        {"link", [](const QString& path, const QString& document) { return QFile::link(document, path); }},
        {"fifo", [](const QString& path, const QString&) { return makeFifo(path); }},
    };
}

QList<UnloadableResult> platformUnloadableResults()
{
    return {
        {"link to /dev/zero", [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }},
        {"fifo", makeFifo},
    };
}

} // namespace quillmark::frontend::test
