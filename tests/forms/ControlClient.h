#pragma once
// A test's side of the control socket.

#include <QLocalSocket>
#include <QTest>

namespace velarion::test {

// The next line from the socket without its newline, waiting up to 5 s.
inline QByteArray ReadLine(QLocalSocket& socket) {
    if (!QTest::qWaitFor([&] { return socket.canReadLine(); }, 5000))
        return "(no reply)";
    return socket.readLine().chopped(1);
}

} // namespace velarion::test
