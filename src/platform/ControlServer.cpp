#include "ControlServer.h"

#include "ControlRequest.h"

#include <QLocalServer>
#include <QLocalSocket>

#include <cerrno>
#include <cstring>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velarion {

namespace {

bool FillAddress(const std::string& path, sockaddr_un& address) {
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// Whether a program listens on the socket at path.
bool Answers(const std::string& path) {
    sockaddr_un address;
    if (!FillAddress(path, address))
        return false;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    const bool answered =
        ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0;
    ::close(fd);
    return answered;
}

std::string ParentOf(const std::string& path) {
    const std::size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

ControlServer::ControlServer(QObject* parent) : QObject(parent) {}

ControlServer::~ControlServer() {
    for (auto& [id, client] : clients_)
        client.socket->disconnect(this);
    server_.reset();
    struct stat status;
    if (!path_.empty() && ::lstat(path_.c_str(), &status) == 0 && status.st_dev == device_ &&
        status.st_ino == inode_)
        ::unlink(path_.c_str());
}

bool ControlServer::Listen(const std::string& path) {
    auto fail = [this](std::string message) {
        error_ = std::move(message);
        return false;
    };
    sockaddr_un address;
    if (path.empty() || !FillAddress(path, address))
        return fail("the path is empty or too long for a socket");
    struct stat status;
    if (::lstat(path.c_str(), &status) == 0) {
        if (S_ISSOCK(status.st_mode)) {
            if (Answers(path))
                return fail("another program listens on it");
        } else if (!S_ISLNK(status.st_mode)) {
            return fail("it exists and is not a socket; it is left as it is");
        }
    } else if (errno != ENOENT) {
        return fail(std::strerror(errno));
    }

    // Made in a folder of our own and moved into place: nobody can connect
    // before the mode is set, and the move replaces a stale socket or a link
    // itself, never what a link points to.
    std::string folder = ParentOf(path) + "/.velarion-XXXXXX";
    if (::mkdtemp(folder.data()) == nullptr)
        return fail(std::strerror(errno));
    const std::string temporary = folder + "/s";
    sockaddr_un bound;
    if (!FillAddress(temporary, bound)) {
        ::rmdir(folder.c_str());
        return fail("the path is too long for a socket");
    }
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        ::rmdir(folder.c_str());
        return fail(std::strerror(errno));
    }
    const bool made =
        ::bind(fd, reinterpret_cast<const sockaddr*>(&bound), sizeof bound) == 0 &&
        ::chmod(temporary.c_str(), S_IRUSR | S_IWUSR) == 0 && ::listen(fd, SOMAXCONN) == 0 &&
        ::rename(temporary.c_str(), path.c_str()) == 0 && ::lstat(path.c_str(), &status) == 0;
    const int madeErrno = errno;
    ::unlink(temporary.c_str());
    ::rmdir(folder.c_str());
    if (!made) {
        ::close(fd);
        return fail(std::strerror(madeErrno));
    }
    path_ = path;
    device_ = status.st_dev;
    inode_ = status.st_ino;

    server_ = std::make_unique<QLocalServer>();
    connect(server_.get(), &QLocalServer::newConnection, this, [this] { Accept(); });
    if (!server_->listen(fd)) {
        ::close(fd);
        return fail(server_->errorString().toStdString());
    }
    return true;
}

void ControlServer::Accept() {
    while (QLocalSocket* socket = server_->nextPendingConnection()) {
        const ClientId id = nextId_++;
        socket->setParent(this);
        // What a client sends beyond a line waits in the kernel, not here.
        socket->setReadBufferSize(kLineLimit);
        clients_[id].socket = socket;
        connect(socket, &QLocalSocket::readyRead, this, [this, id] { Pump(id); });
        // A client that was behind is read again as it catches up.
        connect(socket, &QLocalSocket::bytesWritten, this, [this, id] { Pump(id); });
        connect(socket, &QLocalSocket::disconnected, this, [this, id] {
            const auto it = clients_.find(id);
            if (it == clients_.end())
                return;
            it->second.socket->deleteLater();
            clients_.erase(it);
        });
        Pump(id); // lines sent before the connection was taken
    }
}

bool ControlServer::Take(Client& client) {
    client.buffer += client.socket->readAll();
    for (;;) {
        const qsizetype newline = client.buffer.indexOf('\n');
        if (newline < 0) {
            if (!client.skipping && client.buffer.size() > kLineLimit) {
                client.lines.push_back({{}, true});
                client.skipping = true;
            }
            if (client.skipping)
                client.buffer.clear();
            break;
        }
        QByteArray line = client.buffer.left(newline);
        client.buffer.remove(0, newline + 1);
        if (client.skipping) { // the end of a line already answered
            client.skipping = false;
            continue;
        }
        if (line.endsWith('\r'))
            line.chop(1);
        if (line.size() > kLineLimit)
            client.lines.push_back({{}, true});
        else if (!line.trimmed().isEmpty())
            client.lines.push_back({std::move(line), false});
    }
    return !client.lines.empty();
}

void ControlServer::Pump(ClientId id) {
    auto it = clients_.find(id);
    if (it == clients_.end() || it->second.pumping)
        return;
    it->second.pumping = true;
    // A handler may answer at once (Reply comes back here) or later; it may
    // also run an event loop in which the client goes. The socket is read
    // only when the lines taken have been handed on, so that a client that
    // sends faster than it is served waits in its socket.
    for (;;) {
        it = clients_.find(id);
        if (it == clients_.end())
            return;
        Client& client = it->second;
        if (client.busy || Behind(client) || (client.lines.empty() && !Take(client))) {
            client.pumping = false;
            return;
        }
        Line line = std::move(client.lines.front());
        client.lines.pop_front();
        if (line.overlong) {
            client.socket->write(
                ErrorReply("the line is longer than " + std::to_string(kLineLimit) + " bytes"));
            continue;
        }
        client.busy = true;
        OnRequest(id, line.text);
    }
}

bool ControlServer::Behind(const Client& client) {
    return client.socket->bytesToWrite() > kUnsentLimit;
}

void ControlServer::Reply(ClientId id, const QByteArray& line) {
    const auto it = clients_.find(id);
    if (it == clients_.end())
        return;
    it->second.socket->write(line);
    it->second.busy = false;
    Pump(id);
}

} // namespace velarion
