/*
 * Moves each module connection through connecting, exchanging frames and closing, in passes of one
 * thread. connect only places a socket in the table; runPass then collects what to poll, waits
 * without the table lock, and visits the connections to read, parse, tick, write and close. The
 * steps talk through flags in the connection: readable leads to inputPending, queued frames set
 * outputPending, and closeRequested leads to removal at the end of a pass. Flags left set carry
 * unfinished work into the next pass.
 */
#include "driver/NetworkLink.h"

#include "driver/DeviceFrame.h"
#include "driver/DriverLog.h"
#include "driver/RecordSink.h"
#include "driver/StopLock.h"

#include <cerrno>
#include <cstring>

namespace pelkor {

namespace {

std::string describe(const DeviceConnection& c) {
    return "connection " + std::to_string(c.peerKey);
}

} // namespace

NetworkLink::NetworkLink(ConnectionTable& table, RecordSink& sink, StopLock& tableLock)
    : table_(table), sink_(sink), tableLock_(tableLock), protocol_(table, sink) {}

// True means that the attempt is in the table, not that it succeeded. An error known at once is
// kept in immediateError, and the next pass reports it on the same path as a late failure.
bool NetworkLink::connect(std::uint32_t ipv4, std::uint16_t port, std::uint32_t key) {
    plat::TcpSocket socket;
    if (!socket.open()) {
        DriverLog::write("connect " + std::to_string(key) + ": no socket: " + std::strerror(socket.lastError()));
        sink_.queueFailedConnect(key);
        return false;
    }
    const auto result = socket.connect(ipv4, port ? port : defaultPort_.load());
    const int error = result == plat::TcpSocket::ConnectResult::Failed ? socket.lastError() : 0;
    DeviceConnection* c = table_.allocate(socket, key);
    if (!c) {
        // The kernel would otherwise wait for an answer to this request for ever.
        DriverLog::write("connection table full, connect " + std::to_string(key) + " refused");
        sink_.queueFailedConnect(key);
        return false;
    }
    c->phase = DeviceConnection::Phase::Connecting;
    c->outputPending = true;
    c->immediateError = error;
    c->connectStarted = clock_.load()->steadyNow();
    return true;
}

// Entry 0 of pollSet_ is the wake descriptor, so pollTargets_[k] belongs to pollSet_[k + 1];
// markReady relies on this offset.
bool NetworkLink::collectPollSet(bool& throttled) {
    pollSet_.clear();
    pollTargets_.clear();
    pollSet_.push_back({wake_.fd(), POLLIN, 0});
    bool busy = false;
    throttled = false;
    for (int i = 0; i < table_.count();) {
        DeviceConnection& c = table_.at(i);
        if (!c.inUse || !c.socket.isOpen()) {
            table_.remove(i);
            continue;
        }
        short events = 0;
        // A full receive buffer is not read until the parser has made room.
        if (c.readingEnabled && !c.readable && c.receive.freeSpace() > 0 && !c.peerClosed)
            events |= POLLIN;
        // Input that waits for ring room does not count as busy, or the thread would spin with a
        // zero wait until the reader catches up.
        busy = busy || (c.inputPending && !c.waitingForRoom) || c.closeRequested || (c.peerClosed && !c.waitingForRoom);
        throttled = throttled || c.waitingForRoom;
        if (c.phase == DeviceConnection::Phase::Connecting) {
            // No poll event will come for a connect that has already failed, so it is marked
            // writable by hand for visitWrite to finish.
            if (c.immediateError != 0)
                busy = c.writable = true;
            else if (!c.writable)
                events |= POLLOUT;
        } else if (c.writingEnabled && c.outputPending) {
            if (c.writeBlocked)
                events |= POLLOUT;
            else
                busy = true;
        }
        // A socket with nothing to wait for is left out, because poll reports POLLHUP and POLLERR
        // even unasked and would end every wait at once.
        if (events) {
            pollSet_.push_back({c.socket.fd(), events, 0});
            pollTargets_.push_back({i, c.serial, events});
        }
        ++i;
    }
    return busy;
}

// The table was unlocked during the poll, so a position may now hold another connection; the
// serial tells them apart. An error or hang-up counts as ready for whatever was asked, and the
// following socket call then finds the cause.
void NetworkLink::markReady() {
    for (std::size_t k = 0; k < pollTargets_.size(); ++k) {
        const short revents = pollSet_[k + 1].revents;
        const PollTarget& target = pollTargets_[k];
        if (!revents || target.position >= table_.count())
            continue;
        DeviceConnection& c = table_.at(target.position);
        if (c.serial != target.serial)
            continue;
        const bool trouble = revents & (POLLERR | POLLHUP);
        if ((target.events & POLLIN) && (revents & (POLLIN | POLLRDHUP) || trouble))
            c.readable = true;
        if ((target.events & POLLOUT) && (revents & POLLOUT || trouble)) {
            c.writable = true;
            c.writeBlocked = false;
        }
    }
}

// Gives up the pass when the lock can't be had in time or stop is set. Poll results lost that way
// do no harm, since poll reports a condition again as long as it lasts.
void NetworkLink::runPass(plat::Event& stop) {
    if (!tableLock_.acquire(stop, kTableWaitMs))
        return;
    bool throttled = false;
    const bool busy = collectPollSet(throttled);
    tableLock_.release();

    // Frames waiting for room in the data ring are tried again soon: the kernel's reader
    // makes room without waking this thread.
    const int wait = busy ? 0 : throttled && idleWaitMs_ > kRoomRetryMs ? kRoomRetryMs : idleWaitMs_;
    // With the default idle wait this is 0 ms when busy, 2 ms when only ring room is missing, and
    // 600 ms otherwise.
    const int ready = plat::pollFds(pollSet_, wait);
    // Drained before the lock is taken: a change signalled earlier is seen in this pass, and a
    // later signal ends the next poll.
    if (pollSet_[0].revents & POLLIN)
        wake_.drain();
    if (!tableLock_.acquire(stop, kTableWaitMs))
        return;
    if (ready > 0)
        markReady();

    // Five visits in table order; a removal brings the last live slot into the position.
    for (int i = 0; i < table_.count(); ++i)
        visitRead(table_.at(i));
    // One pass's frames reach the data ring as one batch: one hold of its lock instead of one
    // per record.
    sink_.beginBatch();
    for (int i = 0; i < table_.count(); ++i)
        visitParse(table_.at(i));
    sink_.endBatch();
    // Ticking comes before writing so that a keep-alive frame goes out in the same pass.
    for (int i = 0; i < table_.count(); ++i)
        visitTick(table_.at(i));
    for (int i = 0; i < table_.count(); ++i)
        visitWrite(table_.at(i));
    for (int i = 0; i < table_.count();) {
        if (visitClose(table_.at(i)))
            table_.remove(i);
        else
            ++i;
    }
    tableLock_.release();
}

// Takes at most 4096 bytes per connection and pass, so one busy module can't hold up the others;
// poll reports the rest again. An end of stream or an error only sets peerClosed, which leaves the
// frames already received to visitParse.
void NetworkLink::visitRead(DeviceConnection& c) {
    if (!c.readingEnabled || !c.readable)
        return;
    c.readable = false;
    const std::uint32_t room = c.receive.freeSpace();
    if (room == 0)
        return;
    const plat::IoResult r = c.socket.receive(c.receive.tail(), room < kReceiveChunk ? room : kReceiveChunk);
    switch (r.status) {
    case plat::IoResult::Status::Done:
        c.receive.commit(static_cast<std::uint32_t>(r.bytes));
        c.keepAlive = DeviceConnection::kKeepAlivePasses;
        c.inputPending = true;
        break;
    case plat::IoResult::Status::WouldBlock:
        break;
    case plat::IoResult::Status::Closed:
        c.peerClosed = true;
        break;
    case plat::IoResult::Status::Error:
        DriverLog::write(describe(c) + ": receive failed: " + std::strerror(r.error));
        c.peerClosed = true;
        break;
    }
}

void NetworkLink::visitParse(DeviceConnection& c) {
    parseReceived(c);
    // Hits the module sent before it closed its end are the measurement's: the connection
    // closes once every whole frame received has reached the data ring.
    if (c.peerClosed && !c.waitingForRoom)
        c.closeRequested = true;
}

// Hands whole frames to the protocol until the buffer holds none or the data ring has no room. The
// waiting flag is cleared first, so every pass tries a held-back frame afresh.
void NetworkLink::parseReceived(DeviceConnection& c) {
    c.waitingForRoom = false;
    if (!c.inputPending)
        return;
    // A frame longer than the receive buffer could never become complete and would be waited for
    // endlessly, so the buffer size also bounds the limit.
    const std::uint32_t limit = c.receive.capacity() - DeviceFrame::kHeaderSize < DeviceFrame::kMaxReceivedPayload
                                    ? c.receive.capacity() - DeviceFrame::kHeaderSize
                                    : DeviceFrame::kMaxReceivedPayload;
    const auto result = FrameParser::parse(
        c.receive.data(), c.receive.length(), limit,
        [&](std::uint8_t code, const std::uint8_t* payload, std::uint32_t length) {
            if (!sink_.reserveFrame(length)) {
                // The frame stays received but unparsed; a full receive buffer then stops the
                // reading, and TCP holds the module back until the kernel has made room.
                c.waitingForRoom = true;
                return false;
            }
            // After a close request the remaining frames are consumed without being acted on.
            if (!c.closeRequested)
                protocol_.onFrame(c, code, payload, length);
            return true;
        });
    // Done before the room check, so that frames handled ahead of the one held back are not
    // handled twice.
    c.receive.consume(result.consumed);
    if (c.waitingForRoom)
        return;
    if (result.oversized) {
        // No module sends a frame this long: the stream is out of step or hostile.
        DriverLog::write(describe(c) + ": frame length " + std::to_string(result.badLength) +
                         " exceeds " + std::to_string(limit) + ", connection closed");
        c.closeRequested = true;
        c.inputPending = false;
        return;
    }
    // Nothing consumed means that at most part of a frame is left, and only new bytes can help.
    // Otherwise the flag stays and the next pass looks again without waiting.
    if (result.consumed == 0)
        c.inputPending = false;
}

void NetworkLink::visitTick(DeviceConnection& c) {
    if (c.phase == DeviceConnection::Phase::Connecting) {
        const auto waited = clock_.load()->steadyNow() - c.connectStarted;
        // A known error is left to visitWrite, and a connection already closing is skipped so that
        // its failure is not reported here again.
        if (c.immediateError == 0 && !c.closeRequested &&
            waited >= std::chrono::milliseconds(connectTimeoutMs_)) {
            c.writable = false;
            failConnect(c, ETIMEDOUT);
        }
        return;
    }
    if (c.phase != DeviceConnection::Phase::Connected)
        return;
    // The count is in passes, not in time, and received or sent bytes restart it. A count of 3
    // falls to 0 in three quiet passes, and the fourth sends the keep-alive.
    if (c.keepAlive != 0) {
        --c.keepAlive;
        return;
    }
    c.keepAlive = DeviceConnection::kKeepAlivePasses;
    protocol_.keepAlive(c);
}

void NetworkLink::visitWrite(DeviceConnection& c) {
    // A module that closed its end takes nothing more; a write would only fail.
    if (c.closeRequested || c.peerClosed || !c.writingEnabled)
        return;
    if (c.phase == DeviceConnection::Phase::Connecting) {
        if (c.writable) {
            c.writable = false;
            completeConnect(c);
        }
        return;
    }
    // Unless the last send was cut short, a send is tried without asking poll first; after that it
    // waits for POLLOUT.
    if (c.outputPending && (c.writable || !c.writeBlocked)) {
        c.writable = false;
        sendPending(c);
    }
}

void NetworkLink::completeConnect(DeviceConnection& c) {
    const int error = c.immediateError ? c.immediateError : c.socket.pendingError();
    // Not decided yet: the connection stays in the connecting phase, and the time-out goes on
    // running.
    if (error == EINPROGRESS || error == EALREADY || error == EAGAIN)
        return;
    if (error != 0) {
        failConnect(c, error);
        return;
    }
    c.phase = DeviceConnection::Phase::Connected;
    c.socket.setNoDelay(true);
    c.readingEnabled = true;
    // Must come before start, which sets the flag again for the greeting; cleared afterwards,
    // sendPending would send nothing.
    c.outputPending = false;
    c.writeBlocked = false;
    protocol_.start(c);
    sink_.queueStatus(c.peerKey, record::kStatusConnected);
    sink_.queueText(record::kTextConnectOk, "ORGM:Connect:OK");
    // The greeting goes out in this same pass.
    sendPending(c);
}

// Leaves the socket open: visitClose closes it later in the same pass and adds the disconnect
// records.
void NetworkLink::failConnect(DeviceConnection& c, int error) {
    DriverLog::write(describe(c) + ": connect failed: " + std::strerror(error));
    c.closeRequested = true;
    sink_.queueStatus(c.peerKey, record::kStatusConnectError);
    sink_.queueText(record::kTextConnectError, "ORGM:Connect:Error");
}

void NetworkLink::sendPending(DeviceConnection& c) {
    if (!c.outputPending || c.send.length() == 0) {
        c.outputPending = false;
        return;
    }
    c.outputPending = false;
    const plat::IoResult r = c.socket.send(c.send.data(), c.send.length());
    switch (r.status) {
    case plat::IoResult::Status::Done:
        c.send.consume(static_cast<std::uint32_t>(r.bytes));
        c.keepAlive = DeviceConnection::kKeepAlivePasses;
        // If the socket takes 600 of 1000 bytes, the other 400 stay at the front of the buffer
        // until poll reports it writable.
        if (c.send.length() > 0)
            c.outputPending = c.writeBlocked = true;
        break;
    case plat::IoResult::Status::WouldBlock:
        c.outputPending = c.writeBlocked = true;
        break;
    case plat::IoResult::Status::Closed:
    case plat::IoResult::Status::Error:
        DriverLog::write(describe(c) + ": send failed: " + std::strerror(r.error));
        // Not closed at once: the next visitParse first passes on the frames already received.
        c.peerClosed = true;
        break;
    }
}

// The removal record carries the device numbers, so it is queued before they are released.
bool NetworkLink::visitClose(DeviceConnection& c) {
    if (!c.inUse)
        return true;
    if (!c.closeRequested)
        return false;
    if (c.socket.isOpen()) {
        sink_.queueText(record::kTextDisconnect, "ORGM:Disconnect");
        sink_.queueDeviceStatus(c.peerKey, record::kStatusRemoved, c.devices, c.deviceCount);
        table_.releaseDevices(c);
        c.socket.close();
    }
    return true;
}

} // namespace pelkor
