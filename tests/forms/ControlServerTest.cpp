// The control socket's file and lines, on real Unix sockets in one process.

#include "ControlServer.h"
#include "ControlClient.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

} // namespace
} // namespace velarion
