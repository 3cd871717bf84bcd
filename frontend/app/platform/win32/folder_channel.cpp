#include "platform/folder_channel.h"

namespace quillmark::frontend {

// The window's mark, which every process of the desktop can look for, finds
// the window here; there is no channel.
struct FolderChannel::Listener {};

FolderChannel::FolderChannel(const QString&)
{
}

FolderChannel::~FolderChannel() = default;

bool FolderChannel::isListening() const
{
    return false;
}

bool askFolderChannel(const QString&, const QByteArray&)
{
    return false;
}

QByteArray launchActivationToken()
{
    return {};
}

} // namespace quillmark::frontend
