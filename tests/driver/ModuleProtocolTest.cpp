/*
 * Feeds frames straight into ModuleProtocol and reads the outcome from the connections' send
 * buffers and a collecting sink, without a network or a running gateway. The table holds the
 * connections, the protocol changes their protocolState and queues replies, and the sink receives
 * the records meant for the kernel. A test reaches the state it needs by playing the module's
 * handshake or by setting protocolState directly. Reading the sent frames empties the buffer, so a
 * check sees what was queued since the last one. The tests at the end use ConnectionTable alone,
 * for device numbers and the move that follows a removal.
 */
#include "driver/ConnectionTable.h"
#include "driver/ModuleProtocol.h"
#include "driver/RecordSink.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using pelkor::ConnectionTable;
using pelkor::DeviceConnection;
using pelkor::ModuleProtocol;

struct Record {
    std::uint8_t type, sub;
    std::uint32_t id;
    std::vector<std::uint8_t> payload;
};

class CollectingSink : public pelkor::RecordSink {
public:
    void queueRecord(std::uint8_t type, std::uint8_t sub, std::uint32_t id, const void* payload,
                     std::uint32_t length) override {
        const auto* p = static_cast<const std::uint8_t*>(payload);
        // The bytes are copied, so a test can look at them after the protocol's frame buffer is
        // gone. A null payload with length 0 gives an empty vector.
        records.push_back({type, sub, id, std::vector<std::uint8_t>(p, p + length)});
    }
    std::vector<Record> records;
};

struct SentFrame {
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
    // Compares code and payload, which lets the tests compare whole lists of frames in one
    // EXPECT_EQ.
    bool operator==(const SentFrame&) const = default;
};

// Drives the protocol of table slots without sockets: frames go into the send buffers.
class ModuleProtocolTest : public ::testing::Test {
protected:
    // Takes a place in the table with a socket that was never opened. The reference holds until a
    // removal, which may move another connection into that place.
    DeviceConnection& add(std::uint32_t key) {
        plat::TcpSocket none;
        DeviceConnection* c = table.allocate(none, key);
        EXPECT_NE(c, nullptr);
        return *c;
    }

    // Takes every frame queued for sending on the connection.
    std::vector<SentFrame> sent(DeviceConnection& c) {
        std::vector<SentFrame> frames;
        const std::uint8_t* p = c.send.data();
        std::uint32_t left = c.send.length();
        // A frame is a header of 6 bytes and its payload. The header starts with the payload
        // length, high byte first, and has the code at byte 4. With length 2 the next frame starts
        // 8 bytes on.
        while (left >= 6) {
            const std::uint32_t n = std::uint32_t{p[0]} << 24 | p[1] << 16 | p[2] << 8 | p[3];
            frames.push_back({p[4], std::vector<std::uint8_t>(p + 6, p + 6 + n)});
            p += 6 + n;
            left -= 6 + n;
        }
        c.send.consume(c.send.length());
        return frames;
    }

    // Plays a frame arriving from the module. The protocol gets the code and the payload without
    // the header.
    void frame(DeviceConnection& c, std::uint8_t code, std::vector<std::uint8_t> payload = {}) {
        protocol.onFrame(c, code, payload.data(), static_cast<std::uint32_t>(payload.size()));
    }

    // Brings a connection to the running state with `devices` registered.
    DeviceConnection& running(std::uint32_t key, std::uint32_t devices) {
        DeviceConnection& c = add(key);
        protocol.start(c);
        frame(c, 4);
        frame(c, 5, {0, 0, 0, 0});
        frame(c, 16);
        frame(c, 17);
        // The count travels in 4 bytes, high byte first; this helper fills the lowest one.
        frame(c, 19, {0, 0, 0, static_cast<std::uint8_t>(devices)});
        // Drops the handshake's replies and its status record, so the test sees just what it
        // causes itself.
        sent(c);
        sink.records.clear();
        return c;
    }

    ConnectionTable table;
    CollectingSink sink;
    // Built from the two members above, so it has to stay below them: members are initialised in
    // the order of their declaration.
    ModuleProtocol protocol{table, sink};
};

TEST_F(ModuleProtocolTest, HandshakeRepliesInOrderAndListsThreeDevices) {
    DeviceConnection& c = add(77);
    protocol.start(c);
    frame(c, 4);
    frame(c, 5, {0, 0, 0, 0});
    frame(c, 16);
    frame(c, 17);
    frame(c, 19, {0, 0, 0, 3});
    // Starting already queues the greeting with code 4, so the five frames received add four
    // replies, not five.
    const std::vector<SentFrame> expected = {
        {4, {}}, {5, {0, 0, 0, 0}}, {16, {}}, {17, {}}, {19, {0, 0, 0, 0}}};
    EXPECT_EQ(sent(c), expected);
    EXPECT_EQ(c.protocolState, ModuleProtocol::kRunning);
    ASSERT_EQ(sink.records.size(), 1u);
    const Record& status = sink.records[0];
    EXPECT_EQ(status.type, 9);
    EXPECT_EQ(status.sub, 12);
    EXPECT_EQ(status.id, 0u);
    // The connection key 77 comes first, high byte first, then the status 12, the count 3 in the
    // eighth byte, and the device numbers 1, 2 and 3 in two bytes each. The record's id is 0, so
    // the payload is what names the connection.
    EXPECT_EQ(status.payload, (std::vector<std::uint8_t>{0, 0, 0, 77, 12, 0, 0, 3, 0, 1, 0, 2, 0, 3}));
    std::uint16_t index = 0;
    EXPECT_EQ(table.lookup(3, index), &c);
    // The index is the device's place within its connection, counted from 1.
    EXPECT_EQ(index, 3);
}

// One row of the table below: a frame arriving in a given state, then the state and replies
// expected after it. Empty replies mean the protocol stays silent.
struct Reply {
    std::uint32_t state;
    std::uint8_t code;
    std::vector<std::uint8_t> payload;
    std::uint32_t newState;
    std::vector<SentFrame> replies;
};

TEST_F(ModuleProtocolTest, TransitionTable) {
    const std::vector<Reply> rows = {
        {0, 0, {}, 0, {{1, {}}}},
        {3, 1, {}, 3, {}},
        {4, 12, {}, 4, {}},
        {4, 15, {}, 4, {}},
        {0, 2, {}, 0, {{20, {}}}},             // code 2 in state 0 is answered with 20
        {1, 5, {0, 0, 0}, 1, {{13, {5}}}},     // short parameters
        {2, 17, {}, 2, {}},                    // code 17 in state 2 is ignored
        {3, 18, {}, 6, {{23, {}}}},
        {4, 20, {}, 4, {{21, {}}}},
        {4, 21, {}, 6, {{23, {}}}},
        {4, 22, {}, 4, {{20, {}}}},
        {2, 23, {}, 7, {}},
        {6, 0, {}, 6, {{1, {}}}},
        {6, 4, {}, 6, {}},
        {3, 200, {}, 3, {{12, {200}}}},        // unknown codes name themselves
        {4, 48, {}, 4, {{12, {48}}}},
        {0, 13, {}, 0, {{12, {13}}}},
        {0, 19, {0, 0, 0, 2}, 0, {}},          // device list before running: ignored
    };
    for (const Reply& row : rows) {
        DeviceConnection& c = add(1);
        // Set by hand, so that a code can be tried in a state where the handshake would not bring
        // it.
        c.protocolState = row.state;
        frame(c, row.code, row.payload);
        EXPECT_EQ(c.protocolState, row.newState) << int(row.code) << " in " << row.state;
        EXPECT_EQ(sent(c), row.replies) << int(row.code) << " in " << row.state;
        // Gives the place back, so the next row gets a new connection without leftovers and is
        // again the one at position 0.
        table.remove(0);
    }
    EXPECT_TRUE(sink.records.empty());
}

// A list shorter than the 4 bytes of a count falls back to two devices; the 1 in it is not taken
// as the count.
TEST_F(ModuleProtocolTest, ShortDeviceListRegistersTwo) {
    DeviceConnection& c = running(5, 0);
    frame(c, 19, {0, 1});
    EXPECT_EQ(c.deviceCount, 2u);
}

TEST_F(ModuleProtocolTest, SecondDeviceListReleasesTheFirst) {
    DeviceConnection& c = running(5, 3);
    EXPECT_EQ(c.deviceCount, 3u);
    // The three old numbers must be released before the new ones are given out, or the connection
    // would end up with 4 and 5 instead of 1 and 2.
    frame(c, 19, {0, 0, 0, 2});
    EXPECT_EQ(c.deviceCount, 2u);
    std::uint16_t index = 0;
    EXPECT_NE(table.lookup(1, index), nullptr);
    EXPECT_NE(table.lookup(2, index), nullptr);
    EXPECT_EQ(table.lookup(3, index), nullptr); // freed, not leaked
    ASSERT_EQ(sink.records.size(), 1u);
    EXPECT_EQ(sink.records[0].payload, (std::vector<std::uint8_t>{0, 0, 0, 5, 12, 0, 0, 2, 0, 1, 0, 2}));
}

TEST_F(ModuleProtocolTest, DeviceListCountIsLimitedToEight) {
    DeviceConnection& c = running(5, 0);
    // With all bits set the count would be -1 if read as signed; it has to end at the upper limit
    // all the same.
    frame(c, 19, {0xFF, 0xFF, 0xFF, 0xFF});
    EXPECT_EQ(c.deviceCount, 8u);
}

TEST_F(ModuleProtocolTest, DeviceDataIdsFollowTheDeviceList) {
    // Four devices on a first connection make the second one's first device number 5.
    running(1, 4);
    DeviceConnection& c = running(2, 2);
    ASSERT_EQ(c.devices[0], 5);
    // Byte 3 is the group and the next two are a value, high byte first. Group 1 is the first
    // device, number 5, which goes into the upper half of the id: 5 and 0x0102 give 0x00050102.
    frame(c, 49, {29, 7, 0, 1, 0x01, 0x02, 0xAA, 0xBB});
    // Group 0 stands for the connection as a whole: the id is the first device's number alone,
    // without the value.
    frame(c, 49, {29, 7, 0, 0, 0x01, 0x02, 0xCC});
    // Six bytes are the shortest frame accepted, and they give a record with an empty payload.
    // Group 2 is device 6.
    frame(c, 49, {17, 0, 0, 2, 0, 0});
    ASSERT_EQ(sink.records.size(), 3u);
    EXPECT_EQ(sink.records[0].type, 29);
    EXPECT_EQ(sink.records[0].sub, 7);
    EXPECT_EQ(sink.records[0].id, 0x00050102u);
    EXPECT_EQ(sink.records[0].payload, (std::vector<std::uint8_t>{0xAA, 0xBB}));
    EXPECT_EQ(sink.records[1].id, 5u);
    EXPECT_EQ(sink.records[2].id, 0x00060000u);
    EXPECT_TRUE(sink.records[2].payload.empty());
}

TEST_F(ModuleProtocolTest, DeviceDataThatNamesNothingIsDropped) {
    DeviceConnection& c = running(2, 2);
    const std::vector<std::vector<std::uint8_t>> dropped = {
        {29, 0, 0, 1, 0},          // shorter than 6 bytes
        {22, 0, 0, 1, 0, 1, 9},    // not a data kind
        {29, 0, 0, 8, 0, 1, 9},    // group 8
        {29, 0, 0, 3, 0, 1, 9},    // group beyond the two devices of this connection
    };
    for (const auto& payload : dropped)
        frame(c, 49, payload);
    EXPECT_TRUE(sink.records.empty());
    // The frame below would pass on a running connection, so the state alone is what drops it.
    c.protocolState = 3;
    frame(c, 49, {29, 0, 0, 1, 0, 1, 9}); // not running
    EXPECT_TRUE(sink.records.empty());
}

// Group 0 takes its id from the first device, so without devices there is nothing to name.
TEST_F(ModuleProtocolTest, GroupZeroWithoutDevicesIsDropped) {
    DeviceConnection& c = running(2, 0);
    frame(c, 19, {0, 0, 0, 0});
    sink.records.clear();
    frame(c, 49, {29, 0, 0, 0, 0, 0, 1});
    EXPECT_TRUE(sink.records.empty());
}

TEST_F(ModuleProtocolTest, CommandsAreRoutedByDeviceKey) {
    DeviceConnection& a = running(1, 3);
    DeviceConnection& b = running(2, 2); // devices 4 and 5
    const std::vector<std::uint8_t> data = {0, 0, 0, 0x2D, 0, 0, 0, 0x78};
    // The key's upper half is the device number and its lower half a value. Device 2 is the second
    // of connection a, so the module gets type 28, sub 2, index 2 and value 9, not the global
    // number.
    const std::vector<std::uint8_t> subA = {28, 2, 0, 2, 0, 9};

    EXPECT_TRUE(protocol.sendCommand(0x00020009, 28, 2, data.data(), 8));
    std::vector<std::uint8_t> expected = subA;
    expected.insert(expected.end(), data.begin(), data.end());
    EXPECT_EQ(sent(a), (std::vector<SentFrame>{{48, expected}}));
    EXPECT_TRUE(sent(b).empty());

    // D = 0, V = device number: the connection holding it, index and value 0.
    EXPECT_TRUE(protocol.sendCommand(5, 16, 0, data.data(), 4));
    EXPECT_EQ(sent(b), (std::vector<SentFrame>{{48, {16, 0, 0, 0, 0, 0, 0, 0, 0, 0x2D}}}));
    EXPECT_TRUE(sent(a).empty());

    // D = 0, V = 0 or >= 4096: every connection, carrying V.
    EXPECT_TRUE(protocol.sendCommand(0, 28, 0, data.data(), 4));
    EXPECT_TRUE(protocol.sendCommand(0x1234, 28, 1, nullptr, 0));
    // 0x1234 is 4660 and so not read as a device number; it reaches both connections as the bytes
    // 0x12 and 0x34.
    const std::vector<SentFrame> both = {{48, {28, 0, 0, 0, 0, 0, 0, 0, 0, 0x2D}},
                                         {48, {28, 1, 0, 0, 0x12, 0x34}}};
    EXPECT_EQ(sent(a), both);
    EXPECT_EQ(sent(b), both);

    // Unknown devices, numbers above 320 and other types reach no one.
    EXPECT_FALSE(protocol.sendCommand(0x00090000, 28, 1, nullptr, 0));
    // 0x0141 is 321, the first number past the limit.
    EXPECT_FALSE(protocol.sendCommand(0x01410000, 28, 1, nullptr, 0));
    // 7 lies below 4096, so it is looked up as a device number, and no connection holds it.
    EXPECT_FALSE(protocol.sendCommand(7, 28, 1, nullptr, 0));
    // Key 0 would reach every connection, so here it is the type that stops the command.
    EXPECT_FALSE(protocol.sendCommand(0, 17, 1, nullptr, 0));
    EXPECT_TRUE(sent(a).empty());
    EXPECT_TRUE(sent(b).empty());
}

TEST_F(ModuleProtocolTest, KeepAliveOnlyWhileRunning) {
    DeviceConnection& c = add(1);
    protocol.start(c);
    // Takes the greeting out of the buffer, which would otherwise be mistaken for a keep-alive
    // below.
    sent(c);
    protocol.keepAlive(c);
    EXPECT_TRUE(sent(c).empty());
    c.protocolState = ModuleProtocol::kRunning;
    protocol.keepAlive(c);
    EXPECT_EQ(sent(c), (std::vector<SentFrame>{{0, {}}}));
}

TEST(ConnectionTableTest, RemovingTheFirstOfThreeKeepsTheMovedConnectionsDevices) {
    ConnectionTable table;
    DeviceConnection* c[3];
    for (std::uint32_t i = 0; i < 3; ++i) {
        plat::TcpSocket none;
        c[i] = table.allocate(none, 100 + i);
        // Two devices each: 1 and 2 for the first connection, 3 and 4 for the second, 5 and 6 for
        // the third.
        table.registerDevices(*c[i], 2);
    }
    EXPECT_EQ(c[0]->devices[0], 1);
    EXPECT_EQ(c[2]->devices[1], 6);
    // Releasing has to come first: after the removal, position 0 holds the third connection, and
    // its devices would be freed instead.
    table.releaseDevices(table.at(0));
    table.remove(0);
    ASSERT_EQ(table.count(), 2);
    EXPECT_EQ(table.at(0).peerKey, 102u); // the third moved into the first position
    std::uint16_t index = 0;
    // Device 6 must lead to the connection's new place. The pointers in c were taken before the
    // move and are not used any more.
    DeviceConnection* holder = table.lookup(6, index);
    ASSERT_NE(holder, nullptr);
    EXPECT_EQ(holder->peerKey, 102u);
    EXPECT_EQ(index, 2);
    EXPECT_EQ(table.lookup(1, index), nullptr);
    EXPECT_EQ(table.requestClose(100), -1);
}

TEST(ConnectionTableTest, FortyConnectionsAtMost) {
    ConnectionTable table;
    for (int i = 0; i < ConnectionTable::kMaxConnections; ++i) {
        plat::TcpSocket none;
        ASSERT_NE(table.allocate(none, i), nullptr);
    }
    plat::TcpSocket none;
    // A full table answers with null, so a caller has to check the result before using it.
    EXPECT_EQ(table.allocate(none, 99), nullptr);
}

} // namespace
