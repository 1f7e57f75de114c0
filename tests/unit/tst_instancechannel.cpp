// The channel between a second start and the running program: delivery, a stale socket, hostile messages and
// who may reach it.

#include "core/handover.h"
#include "shell/instancechannel.h"

#include <QFileInfo>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <future>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

using Delivery = InstanceChannel::Delivery;

// A second start's hand-over, in a thread of its own: it waits for an answer that this thread's events give.
std::future<Delivery> handOverFromAnotherStart(const QString &directory, const QString &address)
{
    // The lambda captures directory and address by value, so the thread does not depend on the
    // caller's references. Meanwhile the main thread spins in QTRY_VERIFY, which processes events.
    // The future that std::async returns blocks in its destructor until the thread finishes.
    return std::async(std::launch::async,
        [directory, address] { return InstanceChannel(directory).handOver(address, 5000); });
}

bool isReady(const std::future<Delivery> &result)
{
    // A zero wait polls the future without blocking the event loop.
    return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

// What a program that died leaves behind: the socket file with nobody listening.
bool leaveStaleSocket(const QString &path)
{
    // The socket is bound but never listens, then it is closed. On Unix the socket file stays on
    // disk, so the path exists with nobody accepting on it.
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address {};
    address.sun_family = AF_UNIX;
    const QByteArray name = QFile::encodeName(path);
    // The terminator is not copied; the zero-initialised address supplies it, provided the path is
    // shorter than sun_path.
    std::memcpy(address.sun_path, name.constData(), name.size());
    const bool bound = ::bind(fd, reinterpret_cast<sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    // This is true only if bind succeeded and the file is really there.
    return bound && QFileInfo::exists(path);
}

} // namespace

class TestInstanceChannel : public QObject
{
    Q_OBJECT

private slots:
    void theRunningProgramTakesTheAddress_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("an address") << "http://127.0.0.1:8080/page?x=1";
        // An empty address must also arrive, and it must arrive empty.
        QTest::newRow("no address") << "";
    }

    void theRunningProgramTakesTheAddress()
    {
        QFETCH(QString, address);
        QTemporaryDir directory;
        InstanceChannel running(directory.path());
        QVERIFY(running.listen());
        QSignalSpy received(&running, &InstanceChannel::addressReceived);

        const std::future<Delivery> result = handOverFromAnotherStart(directory.path(), address);
        QTRY_VERIFY(isReady(result));
        // result is const, while std::future::get is not a const member.
        QCOMPARE(const_cast<std::future<Delivery> &>(result).get(), Delivery::Delivered);
        QCOMPARE(received.count(), 1);
        QCOMPARE(received.first().first().toString(), address);
    }

    void withNoProgramRunningTheStartGoesOn()
    {
        QTemporaryDir directory;
        // Nothing listens in a fresh directory, so the start is told that nothing is running and
        // goes on as the first program.
        QCOMPARE(InstanceChannel(directory.path()).handOver(QStringLiteral("a.example"), 1000),
            Delivery::NoneRunning);
    }

    void aStaleSocketDoesNotStopTheNextStart()
    {
        QTemporaryDir directory;
        InstanceChannel next(directory.path());
        QVERIFY(leaveStaleSocket(next.socketPath()));
        // A socket file with no listener counts as nothing running, and listen must then succeed
        // over it.
        QCOMPARE(next.handOver(QStringLiteral("a.example"), 1000), Delivery::NoneRunning);
        QVERIFY(next.listen());

        QSignalSpy received(&next, &InstanceChannel::addressReceived);
        const std::future<Delivery> result
            = handOverFromAnotherStart(directory.path(), QStringLiteral("b.example"));
        QTRY_VERIFY(isReady(result));
        QCOMPARE(received.count(), 1);
    }

    void onlyItsUserReachesTheSocket()
    {
        QTemporaryDir directory;
        InstanceChannel running(directory.path());
        QVERIFY(running.listen());
        struct stat status
        {
        };
        QCOMPARE(::stat(QFile::encodeName(running.socketPath()).constData(), &status), 0);
        // Only the permission bits are compared: 0600 is read and write for the owner alone, and
        // the owner must be the current user.
        QCOMPARE(status.st_mode & 0777, 0600u);
        QCOMPARE(status.st_uid, ::getuid());
    }

    void aHostileMessageIsIgnoredAndTheChannelGoesOn_data()
    {
        QTest::addColumn<QByteArray>("message");
        // The length is given explicitly because the bytes start with a NUL, which would end a C
        // string: 3 control bytes, 7 letters and a newline make 11.
        QTest::newRow("garbage") << QByteArray("\x00\x01\x02garbage\n", 11);
        QTest::newRow("another verb") << QByteArray("quit\n");
        QTest::newRow("a script") << QByteArray("open javascript:alert(1)\n");
        // MaxMessageBytes + 100 bytes with no newline, longer than any allowed message.
        QTest::newRow("endless line") << QByteArray(HandOver::MaxMessageBytes + 100, 'a');
    }

    void aHostileMessageIsIgnoredAndTheChannelGoesOn()
    {
        QFETCH(QByteArray, message);
        QTemporaryDir directory;
        InstanceChannel running(directory.path());
        QVERIFY(running.listen());
        QSignalSpy received(&running, &InstanceChannel::addressReceived);

        QLocalSocket hostile;
        hostile.connectToServer(running.socketPath());
        QVERIFY(hostile.waitForConnected(1000));
        hostile.write(message);
        QVERIFY(hostile.waitForBytesWritten(1000));
        // The running program hangs up without an answer.
        QTRY_COMPARE(hostile.state(), QLocalSocket::UnconnectedState);
        // No bytes came back and no signal was raised.
        QVERIFY(hostile.readAll().isEmpty());
        QCOMPARE(received.count(), 0);

        // After the bad client, a proper hand-over must still be delivered on the same channel.
        const std::future<Delivery> result
            = handOverFromAnotherStart(directory.path(), QStringLiteral("a.example"));
        QTRY_VERIFY(isReady(result));
        QCOMPARE(received.count(), 1);
    }

    void aSilentConnectionIsDroppedInTime()
    {
        QTemporaryDir directory;
        InstanceChannel running(directory.path());
        QVERIFY(running.listen());
        QLocalSocket silent;
        silent.connectToServer(running.socketPath());
        QVERIFY(silent.waitForConnected(1000));
        // A connection that sends nothing must be closed by the running side within 10 seconds.
        QTRY_COMPARE_WITH_TIMEOUT(silent.state(), QLocalSocket::UnconnectedState, 10000);
    }
};

QTEST_GUILESS_MAIN(TestInstanceChannel)
#include "tst_instancechannel.moc"
