#include "app/instance_channel.h"

#include "app/single_instance.h"
#include "base/unique_fd.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <thread>

namespace app {

namespace {

constexpr std::size_t kLargestRequest = 64 * 1024;
constexpr int kAnswerWaitMs = 2000;
constexpr int kSilentConnectionMs = 2000;

bool addressOf(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (static_cast<std::size_t>(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), static_cast<std::size_t>(bytes.size()) + 1);
    return true;
}

// Waits for a descriptor to be ready for `events`, at most until `deadline`.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

// A connection to the running copy. It holds the lock a moment before it listens: a copy that
// started at the same time as this one may not be listening yet, so a socket that is not there
// yet, or not listened on, is asked again until the deadline; so is one whose queue of waiting
// connections is full (a copy that takes none, because it hangs, holds no start for longer).
base::UniqueFd connectedBy(const sockaddr_un& address, std::chrono::steady_clock::time_point deadline) {
    while (true) {
        base::UniqueFd fd(socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
        if (!fd)
            return fd;
        if (connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const int flags = fcntl(fd.get(), F_GETFL);
            if (flags < 0 || fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
                return base::UniqueFd();
            return fd;
        }
        const auto retry = std::chrono::milliseconds(20);
        if ((errno != ENOENT && errno != ECONNREFUSED && errno != EAGAIN) ||
            std::chrono::steady_clock::now() + retry >= deadline)
            return base::UniqueFd();
        std::this_thread::sleep_for(retry);
    }
}

} // namespace

struct InstanceServer::Connection {
    std::unique_ptr<QSocketNotifier> notifier;
    std::unique_ptr<QTimer> silence;
    std::string bytes;
};

QString instanceSocketPath() {
    QString lock = SingleInstance::lockPath();
    return lock.left(lock.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/qiaojiang.socket");
}

InstanceServer::InstanceServer(QString socketPath) : m_path(std::move(socketPath)) {}

InstanceServer::~InstanceServer() {
    for (auto& [fd, c] : m_connections)
        close(fd);
    m_connections.clear();
    m_notifier.reset();
    if (m_fd >= 0) {
        close(m_fd);
        unlink(QFile::encodeName(m_path).constData());
    }
}

bool InstanceServer::listen() {
    sockaddr_un address;
    if (!addressOf(m_path, address))
        return false;
    m_fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (m_fd < 0)
        return false;
    // Whatever is at the path is left by a copy that ended: the lock is ours. Only a socket is
    // taken away, never anything else found there.
    struct stat st;
    const QByteArray path = QFile::encodeName(m_path);
    if (lstat(path.constData(), &st) == 0 && S_ISSOCK(st.st_mode))
        unlink(path.constData());
    const mode_t old = umask(0077);
    const bool bound = bind(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    umask(old);
    if (!bound || ::listen(m_fd, 8) != 0) {
        close(m_fd);
        m_fd = -1;
        return false;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &InstanceServer::accept);
    return true;
}

void InstanceServer::accept() {
    const int fd = accept4(m_fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0)
        return;
    // Only the user the program runs as.
    ucred peer{};
    socklen_t length = sizeof peer;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &length) != 0 || peer.uid != geteuid()) {
        close(fd);
        return;
    }
    auto c = std::make_unique<Connection>();
    c->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, fd] { read(fd); });
    c->silence = std::make_unique<QTimer>();
    c->silence->setSingleShot(true);
    connect(c->silence.get(), &QTimer::timeout, this, [this, fd] { drop(fd); });
    c->silence->start(kSilentConnectionMs);
    m_connections[fd] = std::move(c);
}

void InstanceServer::read(int fd) {
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    char buf[4096];
    ssize_t n;
    while ((n = ::read(fd, buf, sizeof buf)) > 0) {
        it->second->bytes.append(buf, static_cast<std::size_t>(n));
        if (it->second->bytes.size() > kLargestRequest)
            return drop(fd);
    }
    if (n < 0 && (errno == EAGAIN || errno == EINTR))
        return; // more to come
    // The whole request is in: taken, answered, and done.
    std::optional<StartRequest> request = decodeStartRequest(it->second->bytes);
    if (request) {
        [[maybe_unused]] const ssize_t answered = ::write(fd, "1", 1);
    }
    drop(fd);
    if (request)
        emit requested(*request);
}

void InstanceServer::drop(int fd) {
    auto it = m_connections.find(fd);
    if (it == m_connections.end())
        return;
    // Called from the connection's own notifier or timer: they go once that has returned.
    it->second->notifier->setEnabled(false);
    it->second->silence->stop();
    it->second->notifier.release()->deleteLater();
    it->second->silence.release()->deleteLater();
    m_connections.erase(it);
    close(fd);
}

bool passToRunningCopy(const QString& socketPath, const StartRequest& request) {
    sockaddr_un address;
    if (!addressOf(socketPath, address))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kAnswerWaitMs);
    const base::UniqueFd fd = connectedBy(address, deadline);
    if (!fd)
        return false;
    const std::string text = encodeStartRequest(request);
    if (::write(fd.get(), text.data(), text.size()) != static_cast<ssize_t>(text.size()) ||
        shutdown(fd.get(), SHUT_WR) != 0 || !waitFor(fd.get(), POLLIN, deadline))
        return false;
    char answer = 0;
    return ::read(fd.get(), &answer, 1) == 1 && answer == '1';
}

} // namespace app
