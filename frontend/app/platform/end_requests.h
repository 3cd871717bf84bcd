#pragma once

#include <QObject>

#include <memory>

namespace quillmark::frontend {

// Tells the window program when the system asks it to end, so that it ends
// as Exit ends it, whatever else is open: on POSIX the signals of a logout, a
// shutdown, a closed terminal and Ctrl+C or Ctrl+\ there (SIGTERM, SIGHUP,
// SIGINT, SIGQUIT: the last would otherwise end it with a core dump); on
// Windows the end of the session. `endRequested` comes on the event loop,
// except at the end of a Windows session, where it comes before the system
// goes on (it ends the process once the window has answered). Further such
// signals while the program ends change nothing. One at a time; needs the
// application object.
class EndRequests final : public QObject {
    Q_OBJECT

public:
    EndRequests();
    ~EndRequests() override;
    EndRequests(const EndRequests&) = delete;
    EndRequests& operator=(const EndRequests&) = delete;

signals:
    void endRequested();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

} // namespace quillmark::frontend
