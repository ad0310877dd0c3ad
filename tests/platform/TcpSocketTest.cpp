/*
 * Checks the non-blocking TCP wrappers over real loopback connections, along with the IPv4 text
 * helpers and the descriptor used to wake a poll. The socket tests let the system choose a port,
 * start a connection and then poll a descriptor before each step that depends on the other side.
 * Calls on the sockets report a status instead of blocking, so skipping a poll would make the
 * outcome a matter of timing.
 */
#include "platform/TcpListener.h"
#include "platform/TcpSocket.h"
#include "platform/WakeFd.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using plat::IoResult;
using plat::TcpListener;
using plat::TcpSocket;

constexpr std::uint32_t kLoopback = 0x7F000001;

// With a single descriptor, 1 means that it is ready; a timeout gives 0, so it returns false.
bool waitFor(int fd, short events, int timeoutMs = 5000) {
    std::vector<pollfd> fds{{fd, events, 0}};
    return plat::pollFds(fds, timeoutMs) == 1;
}

TEST(TcpSocketTest, ConnectSendAndReceiveOverLoopback) {
    TcpListener listener;
    // Port 0 lets the system pick a free port, which port() then reports.
    ASSERT_TRUE(listener.listen(kLoopback, 0));
    ASSERT_NE(listener.port(), 0);

    TcpSocket client;
    ASSERT_TRUE(client.open());
    // A non-blocking connect may still be in progress here, so only Failed is ruled out.
    // Writability marks its end, and pendingError tells whether it succeeded.
    ASSERT_NE(client.connect(kLoopback, listener.port()), TcpSocket::ConnectResult::Failed);
    ASSERT_TRUE(waitFor(client.fd(), POLLOUT));
    EXPECT_EQ(client.pendingError(), 0);

    ASSERT_TRUE(waitFor(listener.fd(), POLLIN));
    TcpSocket server = listener.accept();
    ASSERT_TRUE(server.isOpen());

    // Nothing to read yet: a non-blocking receive says so instead of blocking.
    char buffer[16] = {};
    EXPECT_EQ(server.receive(buffer, sizeof buffer).status, IoResult::Status::WouldBlock);

    const IoResult sent = client.send("hello", 5);
    ASSERT_EQ(sent.status, IoResult::Status::Done);
    EXPECT_EQ(sent.bytes, 5u);
    ASSERT_TRUE(waitFor(server.fd(), POLLIN));
    const IoResult got = server.receive(buffer, sizeof buffer);
    ASSERT_EQ(got.status, IoResult::Status::Done);
    EXPECT_EQ(std::string(buffer, got.bytes), "hello");

    client.close();
    // The peer's close makes the socket readable, and the receive that follows reports Closed.
    ASSERT_TRUE(waitFor(server.fd(), POLLIN));
    EXPECT_EQ(server.receive(buffer, sizeof buffer).status, IoResult::Status::Closed);
    // Sending to a closed peer fails without killing the process (no SIGPIPE).
    IoResult last;
    // The first send after the peer has closed may still succeed, because the reset comes back
    // only in reply to it; hence the repeated tries.
    for (int i = 0; i < 100 && last.status != IoResult::Status::Error; ++i)
        last = server.send(buffer, sizeof buffer);
    EXPECT_EQ(last.status, IoResult::Status::Error);
}

TEST(TcpSocketTest, ConnectToClosedPortReportsAnError) {
    TcpListener listener;
    ASSERT_TRUE(listener.listen(kLoopback, 0));
    const std::uint16_t port = listener.port();
    // Listening and then closing yields a port number that was free a moment ago, so the connect
    // should be refused.
    listener.close(); // nobody listens there any more

    TcpSocket client;
    ASSERT_TRUE(client.open());
    const auto result = client.connect(kLoopback, port);
    // The refusal may come at once or only after polling, and the error is read from a different
    // place in each case.
    if (result == TcpSocket::ConnectResult::InProgress) {
        ASSERT_TRUE(waitFor(client.fd(), POLLOUT));
        EXPECT_NE(client.pendingError(), 0);
    } else {
        EXPECT_EQ(result, TcpSocket::ConnectResult::Failed);
        EXPECT_NE(client.lastError(), 0);
    }
}

TEST(TcpSocketTest, Ipv4TextRoundTripAndLoopbackTest) {
    std::uint32_t address = 0;
    ASSERT_TRUE(plat::parseIpv4("127.0.0.3", address));
    EXPECT_EQ(address, 0x7F000003u);
    EXPECT_EQ(plat::formatIpv4(address), "127.0.0.3");
    EXPECT_TRUE(plat::isLoopback(address));
    EXPECT_FALSE(plat::isLoopback(0x0A000001));
    EXPECT_FALSE(plat::parseIpv4("127.0.0", address));
    EXPECT_FALSE(plat::parseIpv4("localhost", address));
}

TEST(WakeFdTest, SignalWakesPollUntilDrained) {
    plat::WakeFd wake;
    ASSERT_TRUE(wake.valid());
    EXPECT_FALSE(waitFor(wake.fd(), POLLIN, 0));
    wake.signal();
    wake.signal();
    EXPECT_TRUE(waitFor(wake.fd(), POLLIN, 0));
    // One drain clears both signals, so the second has nothing left to report.
    EXPECT_TRUE(wake.drain());
    EXPECT_FALSE(wake.drain());
    EXPECT_FALSE(waitFor(wake.fd(), POLLIN, 0));
}

} // namespace
