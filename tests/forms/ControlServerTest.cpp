// The control socket's file and lines, on real Unix sockets in one process.

#include "ControlServer.h"
#include "ControlClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace velarion {
namespace {

using test::ReadLine;

class ControlServerTest : public ::testing::Test {
protected:
    std::string Path(const char* name = "ctl") const {
        return dir_.filePath(QString::fromLatin1(name)).toStdString();
    }

    // A socket file that nobody listens on any more.
    void MakeStaleSocket(const std::string& path) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        ::close(fd);
    }

    static mode_t ModeOf(const std::string& path) {
        struct stat status;
        return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
    }

    // Answers every line with "<line>\n"; a line "later" waits for Release.
    void Echo(ControlServer& server) {
        server.OnRequest = [this, &server](ControlServer::ClientId client, const QByteArray& line) {
            if (line == "later")
                held_.push_back(client);
            else
                server.Reply(client, line + '\n');
        };
    }
    void Release(ControlServer& server) {
        for (ControlServer::ClientId client : held_)
            server.Reply(client, "later\n");
        held_.clear();
    }

    QTemporaryDir dir_;
    std::vector<ControlServer::ClientId> held_;
};

TEST_F(ControlServerTest, ReplacesOnlyWhatNobodyUses) {
    const std::string path = Path();
    // Stale socket, then a link to a file and a link to nothing.
    MakeStaleSocket(path);
    {
        ControlServer server;
        ASSERT_TRUE(server.Listen(path)) << server.Error();
        EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
        EXPECT_EQ(ModeOf(path) & 0777, 0600u);
        ControlServer second;
        EXPECT_FALSE(second.Listen(path));
        EXPECT_EQ(second.Error(), "another program listens on it");
    }
    EXPECT_EQ(ModeOf(path), 0u) << "the socket stays after the server";

    const std::string target = Path("precious");
    QFile file(QString::fromStdString(target));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("keep me");
    file.close();
    for (const std::string& pointee : {target, Path("nothing")}) {
        ASSERT_EQ(::symlink(pointee.c_str(), path.c_str()), 0);
        ControlServer server;
        ASSERT_TRUE(server.Listen(path)) << server.Error();
        EXPECT_TRUE(S_ISSOCK(ModeOf(path)));
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), "keep me");
    EXPECT_EQ(ModeOf(Path("nothing")), 0u);

    // Whatever else is there is kept.
    ASSERT_EQ(::mkdir(path.c_str(), 0700), 0);
    ControlServer onFolder;
    EXPECT_FALSE(onFolder.Listen(path));
    EXPECT_EQ(onFolder.Error(), "it exists and is not a socket; it is left as it is");
    EXPECT_FALSE(onFolder.Listen(target));
    EXPECT_EQ(ModeOf(target) & S_IFMT, static_cast<mode_t>(S_IFREG));
    EXPECT_FALSE(onFolder.Listen(""));
    EXPECT_FALSE(onFolder.Listen("/" + std::string(200, 'a')));
    // No temporary folder is left behind.
    EXPECT_EQ(QDir(dir_.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              (QStringList{"ctl", "precious"}));
}

TEST_F(ControlServerTest, LinesInPiecesOverlongLinesAndOrderPerClient) {
    ControlServer server;
    ASSERT_TRUE(server.Listen(Path())) << server.Error();
    Echo(server);
    QLocalSocket a;
    a.connectToServer(QString::fromStdString(Path()));
    ASSERT_TRUE(a.waitForConnected(5000));

    a.write("fir");
    a.flush();
    QTest::qWait(50);
    a.write("st\r\n\n   \nsecond\n");
    EXPECT_EQ(ReadLine(a), "first");
    EXPECT_EQ(ReadLine(a), "second");

    // Over the limit, in pieces and at once; the connection goes on.
    const QByteArray piece(ControlServer::kLineLimit / 2, 'x');
    a.write(piece);
    a.flush();
    QTest::qWait(50);
    a.write(piece + piece);
    a.flush();
    QTest::qWait(50);
    a.write(piece + "\n" + QByteArray(ControlServer::kLineLimit + 1, 'y') + "\nafter\n");
    EXPECT_EQ(ReadLine(a), R"({"error":"the line is longer than 65536 bytes","ok":false})");
    EXPECT_EQ(ReadLine(a), R"({"error":"the line is longer than 65536 bytes","ok":false})");
    EXPECT_EQ(ReadLine(a), "after");
    a.write(QByteArray(ControlServer::kLineLimit, 'z') + "\n");
    EXPECT_EQ(ReadLine(a), QByteArray(ControlServer::kLineLimit, 'z'));

    // A reply that waits holds back its client's later lines, not others'.
    QLocalSocket b;
    b.connectToServer(QString::fromStdString(Path()));
    ASSERT_TRUE(b.waitForConnected(5000));
    a.write("later\nnext\n");
    QTest::qWait(100);
    b.write("other\n");
    EXPECT_EQ(ReadLine(b), "other");
    EXPECT_FALSE(a.canReadLine());
    Release(server);
    EXPECT_EQ(ReadLine(a), "later");
    EXPECT_EQ(ReadLine(a), "next");

    // A client that goes while its reply waits costs the others nothing.
    b.write("later\n");
    QTest::qWait(100);
    b.disconnectFromServer();
    QTest::qWait(100);
    Release(server);
    a.write("still\n");
    EXPECT_EQ(ReadLine(a), "still");
}

// A raw socket, so that nothing reads for the client behind its back.
class SilentClient {
public:
    explicit SilentClient(const std::string& path) : fd_(::socket(AF_UNIX, SOCK_STREAM, 0)) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
        connected_ = ::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::fcntl(fd_, F_SETFL, O_NONBLOCK);
    }
    ~SilentClient() { ::close(fd_); }
    bool Connected() const { return connected_; }

    // Writes as much of text as the socket takes while the server runs, until
    // it has taken nothing for half a second; returns how much it took.
    std::size_t Send(const QByteArray& text) {
        std::size_t sent = 0;
        QElapsedTimer idle;
        idle.start();
        while (sent < static_cast<std::size_t>(text.size()) && idle.elapsed() < 500) {
            const ssize_t n = ::write(fd_, text.constData() + sent, text.size() - sent);
            if (n > 0) {
                sent += static_cast<std::size_t>(n);
                idle.restart();
            }
            QTest::qWait(1);
        }
        return sent;
    }

    // Reads and sends the rest while the server runs, until every request
    // has had its reply; returns the replies.
    QList<QByteArray> Catch(const QByteArray& text, std::size_t sent, int replies) {
        QByteArray read;
        qsizetype lines = 0;
        QElapsedTimer time;
        time.start();
        char chunk[65536];
        while (lines < replies && time.elapsed() < 20000) {
            const ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n > 0) {
                read.append(chunk, n);
                lines += QByteArrayView(chunk, n).count('\n');
            }
            if (sent < static_cast<std::size_t>(text.size())) {
                const ssize_t w = ::write(fd_, text.constData() + sent, text.size() - sent);
                if (w > 0)
                    sent += static_cast<std::size_t>(w);
            }
            QCoreApplication::processEvents();
        }
        QList<QByteArray> split = read.split('\n');
        split.removeLast();
        return split;
    }

private:
    int fd_;
    bool connected_ = false;
};

TEST_F(ControlServerTest, AClientThatDoesNotReadIsReadNoFurtherAndLosesNothing) {
    ControlServer server;
    ASSERT_TRUE(server.Listen(Path())) << server.Error();
    constexpr qsizetype kReply = 4096;
    int handled = 0;
    server.OnRequest = [&](ControlServer::ClientId client, const QByteArray& line) {
        ++handled;
        server.Reply(client, line + ' ' + QByteArray(kReply - line.size() - 2, 'r') + '\n');
    };
    SilentClient silent(Path());
    ASSERT_TRUE(silent.Connected());
    // 20 MB of replies if every request were taken.
    constexpr int kRequests = 5000;
    QByteArray requests;
    for (int i = 0; i < kRequests; ++i)
        requests += QByteArray::number(i).leftJustified(255, '.') + '\n';
    const std::size_t sent = silent.Send(requests);
    EXPECT_LT(sent, static_cast<std::size_t>(requests.size())) << "the server read everything";
    // Up to the limit, and what the kernel's buffers hold on the way.
    EXPECT_GT(handled * kReply, ControlServer::kUnsentLimit);
    EXPECT_LT(handled * kReply, 2 * ControlServer::kUnsentLimit) << handled << " handled";

    // Meanwhile another client is served at once.
    QLocalSocket other;
    other.connectToServer(QString::fromStdString(Path()));
    ASSERT_TRUE(other.waitForConnected(5000));
    other.write("other\n");
    EXPECT_TRUE(ReadLine(other).startsWith("other r"));

    // Once it reads, the rest of its requests are served, in order.
    const QList<QByteArray> replies = silent.Catch(requests, sent, kRequests);
    ASSERT_EQ(replies.size(), kRequests);
    for (int i = 0; i < kRequests; ++i)
        ASSERT_TRUE(replies[i].startsWith(QByteArray::number(i) + '.')) << i;
}

} // namespace
} // namespace velarion
