#pragma once

#include "app/start_request.h"

#include <QObject>
#include <QString>

#include <functional>
#include <map>
#include <memory>

class QSocketNotifier;

namespace app {

// How a second start reaches the copy of the program that runs already: a Unix socket in the
// user's runtime folder beside the lock, which only the copy that holds the lock listens on. A
// request is a few lines (see encodeStartRequest), answered by one byte once it is taken.

// The running copy's side: listens from when it holds the lock. Requests come on the window's
// thread; a connection that says nothing is dropped after a while and holds nothing up.
class InstanceServer : public QObject {
    Q_OBJECT
public:
    explicit InstanceServer(QString socketPath);
    ~InstanceServer() override;
    bool listen();

signals:
    void requested(const app::StartRequest& request);

private:
    struct Connection;
    void accept();
    void read(int fd);
    void drop(int fd);

    QString m_path;
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::map<int, std::unique_ptr<Connection>> m_connections;
};

// The second start's side: tells the running copy the request and waits a moment for it to be
// taken, and for a copy that started at the same moment to listen. False when no copy answers
// within two seconds (it may be winding down, or hang).
bool passToRunningCopy(const QString& socketPath, const StartRequest& request);

// Where the socket is: beside the lock.
QString instanceSocketPath();

} // namespace app
