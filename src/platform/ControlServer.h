#pragma once
// A Unix socket that takes request lines from several clients on the main
// thread. Each client's lines are handed on one at a time: the next waits
// until the previous one has been answered, so replies keep their order.
// A client that leaves its replies unread is read no further until it
// reads them: it holds back only itself, and nothing it sent is lost.

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <string>

#include <sys/types.h>

class QLocalServer;
class QLocalSocket;

namespace velarion {

class ControlServer final : public QObject {
    Q_OBJECT
public:
    // A longer line is answered with an error and skipped up to its newline.
    static constexpr qsizetype kLineLimit = 64 * 1024;
    // Past this much of its replies unsent, a client's requests wait.
    static constexpr qint64 kUnsentLimit = 1024 * 1024;

    using ClientId = std::uint64_t;
    // A line without its newline; answer it with Reply.
    std::function<void(ClientId client, const QByteArray& line)> OnRequest;

    explicit ControlServer(QObject* parent = nullptr);
    // Removes the socket file, if it is still the one this server made.
    ~ControlServer() override;

    // Listens at path, readable and writable by this user only. A socket
    // nobody answers on, or a symbolic link, is replaced (the link's target is
    // left alone); anything else there is kept and Listen fails.
    bool Listen(const std::string& path);
    const std::string& Error() const { return error_; }

    // One reply line (with its newline); a client that has gone is skipped.
    void Reply(ClientId client, const QByteArray& line);

private:
    struct Line {
        QByteArray text;
        bool overlong = false;
    };
    struct Client {
        QLocalSocket* socket = nullptr;
        QByteArray buffer;
        std::deque<Line> lines; // complete, not yet handed on
        bool skipping = false;  // inside an overlong line
        bool busy = false;      // a line is waiting for its reply
        bool pumping = false;
    };

    void Accept();
    // Reads what the socket has into lines; whether there are lines now.
    static bool Take(Client& client);
    void Pump(ClientId id);
    // Past kUnsentLimit of its replies unsent.
    static bool Behind(const Client& client);

    std::unique_ptr<QLocalServer> server_;
    std::map<ClientId, Client> clients_;
    ClientId nextId_ = 1;
    std::string path_;
    dev_t device_ = 0;
    ino_t inode_ = 0;
    std::string error_;
};

} // namespace velarion
