#include "platform/end_requests.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>

#include <windows.h>

namespace quillmark::frontend {

// Windows ends a program at the end of a session once its windows have
// answered WM_ENDSESSION; Qt, built without session management, passes the
// message by. The filter sees it first, on the window's own thread, and the
// answer waits until the window has ended.
struct EndRequests::Watch final : QAbstractNativeEventFilter {
    explicit Watch(EndRequests& requests) : owner(requests) {}

    bool nativeEventFilter(const QByteArray& type, void* message, qintptr* result) override
    {
        if (type != "windows_generic_MSG")
            return false;
        const auto* msg = static_cast<const MSG*>(message);
        if (msg->message != WM_ENDSESSION || msg->wParam == FALSE || ended)
            return false;
        ended = true;
        emit owner.endRequested();
        *result = 0;
        return true;
    }

    EndRequests& owner;
    bool ended = false;
};

EndRequests::EndRequests() : m_watch(std::make_unique<Watch>(*this))
{
    QCoreApplication::instance()->installNativeEventFilter(m_watch.get());
}

EndRequests::~EndRequests()
{
    if (QCoreApplication::instance() != nullptr)
        QCoreApplication::instance()->removeNativeEventFilter(m_watch.get());
}

} // namespace quillmark::frontend
