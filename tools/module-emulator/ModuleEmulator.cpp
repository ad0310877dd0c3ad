#include "tools/module-emulator/ModuleEmulator.h"

#include "tools/module-emulator/AcqRecordEncoder.h"
#include "tools/module-emulator/OscillogramRecord.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <linux/sockios.h>
#include <pthread.h>

namespace emu {

namespace {

using Clock = std::chrono::steady_clock;

// Bytes a connection may have waiting before the hit generator holds back.
constexpr std::size_t kOutputHighWater = 1 << 20;
// Batches of generated records (4,096 each) per turn of the emulator's loop.
constexpr int kBatchesPerTurn = 8;
constexpr std::uint8_t kCodeDeviceData = 49;
constexpr std::uint8_t kKindAcquisition = 29;
constexpr std::uint8_t kKindInformation = 17;
constexpr std::uint8_t kCodeCommand = 48;
constexpr std::uint8_t kCommandInfo = 16;
constexpr std::size_t kReadChunk = 65536;
constexpr std::uint32_t kCodeStart = 20;
constexpr std::uint32_t kCodeStop = 21;
constexpr std::uint32_t kCodeOscStart = 26;
constexpr std::uint32_t kCodeCalibrStart = 28;
constexpr std::uint32_t kCodeCalibrStop = 29;
constexpr std::uint32_t kCodeCalibrSpeed = 66;
constexpr std::uint32_t kCodeOscStop = 27;
// Oscillogram inputs of a module, from 1.
constexpr std::uint32_t kOscInputs = 2;

// Sets a hit's flag that its oscillogram was captured, as a module marks such a hit.
void markCaptured(DeviceRecord& r) {
    acqenc::Payload hit = acqenc::Payload::Read(r.data.data());
    hit.at(acqenc::HIT_FLAGS_OFFSET,
           static_cast<std::uint16_t>(hit.word(acqenc::HIT_FLAGS_OFFSET) | acqenc::HIT_FLAG_CAPTURED));
    r = DeviceRecord::of(r.group, r.module, hit);
}

} // namespace

struct ModuleEmulator::Session {
    enum class Stage { AwaitParameters, AwaitStart, AwaitList, AwaitDevices, Running };

    plat::TcpSocket socket;
    std::uint64_t serial = 0;
    WireFrameReader reader;
    std::vector<std::uint8_t> out;
    std::size_t outStart = 0;
    // Bytes written to the socket since the connection began.
    std::uint64_t written = 0;
    // Queued items and journal entries, each with the stream position of its frame's end:
    // they count as sent once the bytes up to there are written.
    struct CountedMark {
        std::uint64_t end;
        std::uint64_t item;
    };
    struct JournalMark {
        std::uint64_t end;
        JournalEntry entry;
    };
    std::deque<CountedMark> counted;
    std::deque<JournalMark> journalled;
    // The journalled hits and oscillograms written since the peer last acknowledged all it
    // was sent, each with its frame's end: a stop takes back those the peer never had.
    struct WrittenHit {
        std::uint64_t end;
        std::uint32_t device, acquisition, channel;
        HitValues hit;
        std::uint16_t input; // an oscillogram's (from 1); 0 for the hit itself
    };
    std::deque<WrittenHit> unacknowledged;
    Stage stage = Stage::AwaitParameters;
    bool closed = false;
    Clock::time_point lastSent = Clock::now();

    std::size_t waiting() const { return out.size() - outStart; }
    // Where the last byte queued so far lies in the stream.
    std::uint64_t queuedEnd() const { return written + waiting(); }
    void journalWhenWritten(std::uint8_t code, std::vector<std::uint8_t> payload) {
        journalled.push_back({queuedEnd(), {JournalEntry::Kind::Sent, serial, code, std::move(payload), {}, std::nullopt}});
    }
};

ModuleEmulator::ModuleEmulator(EmulatorOptions options)
    : options_(std::move(options)), info_(options_.modulesPerDevice),
      boards_(info_, options_.modulesPerDevice, options_.filterLoadingSteps)
{
    if (options_.filterLoadingSteps > 0) {
        InfoAnswer kind;
        kind.value = BoardResponder::kFilterBankTypeCode;
        info_.set(InfoLevel::Board, BoardResponder::kQueryTypeCode, kind);
    }
}

ModuleEmulator::~ModuleEmulator() { stop(); }

bool ModuleEmulator::start(std::string* error) {
    auto fail = [error](const std::string& why) {
        if (error)
            *error = why;
        return false;
    };
    if (!plat::parseIpv4(options_.address, ipv4_))
        return fail("not an IPv4 address: " + options_.address);
    if (!plat::isLoopback(ipv4_))
        return fail("the emulator listens on loopback addresses only: " + options_.address);
    if (!wake_.valid())
        return fail("no eventfd");
    std::string journalError;
    if (!options_.hitJournal.empty() && !hitJournal_.open(options_.hitJournal, &journalError))
        return fail(journalError);
    if (!listener_.listen(ipv4_, options_.port))
        return fail("cannot listen on " + options_.address + ":" + std::to_string(options_.port) +
                    ": error " + std::to_string(listener_.lastError()));
    port_ = listener_.port();
    if (!thread_.start([this](plat::Event& stop) { run(stop); }))
        return fail("cannot start the emulator thread");
    return true;
}

void ModuleEmulator::stop() {
    thread_.requestStop();
    wake_.signal();
    thread_.join(-1);
    // With one host, the hits its connection took and it never had were not sent to it: the
    // hit journal takes them back. With several, each hit counts once any of them took it.
    if (sessions_.size() == 1)
        takeBackUndelivered(*sessions_.front());
    sessions_.clear();
    firstUnsent_ += unsent_.size();
    unsent_.clear();
    live_ = 0;
    listener_.close();
}

void ModuleEmulator::post(Action action) {
    {
        std::lock_guard lock(actionsMutex_);
        actions_.push_back(std::move(action));
    }
    wake_.signal();
}

void ModuleEmulator::sendFrame(std::uint8_t code, std::vector<std::uint8_t> payload) {
    post([this, code, payload = std::move(payload)] {
        for (auto& s : sessions_)
            queueFrame(*s, code, payload);
    });
}

void ModuleEmulator::sendRaw(std::vector<std::uint8_t> bytes) {
    post([this, bytes = std::move(bytes)] {
        for (auto& s : sessions_) {
            s->out.insert(s->out.end(), bytes.begin(), bytes.end());
            s->journalWhenWritten(0xFF, bytes);
        }
    });
}

void ModuleEmulator::sendDeviceData(std::uint8_t kind, std::uint8_t sub, std::uint16_t group,
                                    std::uint16_t module, std::vector<std::uint8_t> data) {
    std::vector<std::uint8_t> payload(6);
    payload[0] = kind;
    payload[1] = sub;
    storeBe16(payload.data() + 2, group);
    storeBe16(payload.data() + 4, module);
    payload.insert(payload.end(), data.begin(), data.end());
    sendFrame(kCodeDeviceData, std::move(payload));
}

void ModuleEmulator::sendDeviceMessage(std::uint16_t group, std::uint16_t module, std::uint32_t code) {
    sendDeviceData(30, 0, group, module, BoardResponder::deviceMessage(code));
}

void ModuleEmulator::closeConnections() {
    post([this] {
        for (auto& s : sessions_) {
            flush(*s);
            s->closed = true;
        }
        dropClosed();
    });
}

void ModuleEmulator::startHits(const HitOptions& options) {
    post([this, options] {
        hitOptions_ = options;
        hitsSinceWave_.clear();
        hits_.reset();
        pending_.clear();
    });
}

ModuleEmulator::SentCounts ModuleEmulator::sentCounts() const {
    std::lock_guard lock(sentMutex_);
    return sent_;
}

double ModuleEmulator::secondsWaitedOnFullSockets() const {
    std::lock_guard lock(sentMutex_);
    Clock::duration waited = waitedOnFull_;
    if (fullSince_)
        waited += Clock::now() - *fullSince_;
    return std::chrono::duration<double>(waited).count();
}

void ModuleEmulator::stopHits() {
    post([this] {
        hitOptions_.reset();
        hits_.reset();
        pending_.clear();
    });
}

bool ModuleEmulator::waitRunning(int timeoutMs, std::size_t count) {
    return journal_.waitFor(
        [](const JournalEntry& e) { return e.kind == JournalEntry::Kind::Sent && e.code == 19; },
        timeoutMs, count);
}

std::vector<std::uint8_t> ModuleEmulator::deviceList() const {
    std::vector<std::uint8_t> payload(4);
    storeBe32(payload.data(), options_.deviceCount);
    return payload;
}

void ModuleEmulator::queueFrame(Session& s, std::uint8_t code, const std::vector<std::uint8_t>& payload,
                                bool journal) {
    WireFrame::encode(s.out, code, payload.data(), payload.size());
    if (journal)
        s.journalWhenWritten(code, payload);
}

std::uint32_t ModuleEmulator::channelOf(const DeviceRecord& r) const {
    const std::uint32_t perBoard = std::max<std::uint32_t>(hitOptions_ ? hitOptions_->modulesPerBoard : 1, 1);
    return (std::max<std::uint32_t>(r.group, 1) - 1) * perBoard + (std::max<std::uint32_t>(r.module, 1) - 1);
}

void ModuleEmulator::queueCounted(const std::vector<Session*>& running, const std::vector<std::uint8_t>& payload,
                                  std::uint16_t code, std::uint32_t device, bool waveform, const DeviceRecord* hit,
                                  std::uint16_t input) {
    const std::uint64_t item = firstUnsent_ + unsent_.size();
    Unsent u{code, waveform, false, device, static_cast<std::uint32_t>(running.size())};
    if (hit != nullptr && hitJournal_.isOpen()) {
        u.acquisition = acquisitions_;
        u.channel = channelOf(*hit);
        u.hit = HitGenerator::decodeHit(hit->data.data());
        u.input = waveform ? input : 0;
    }
    unsent_.push_back(u);
    for (Session* s : running) {
        queueFrame(*s, kCodeDeviceData, payload, false);
        s->counted.push_back({s->queuedEnd(), item});
    }
}

// Bytes written to the socket that the peer has not acknowledged yet.
static std::uint64_t unacknowledgedBytes(const plat::TcpSocket& socket) {
    int queued = 0;
    if (::ioctl(socket.fd(), SIOCOUTQ, &queued) != 0 || queued < 0)
        return 0;
    return static_cast<std::uint64_t>(queued);
}

void ModuleEmulator::keepUntilAcknowledged(Session& s, std::uint64_t end, std::uint64_t item) {
    const Unsent& u = unsent_[item - firstUnsent_];
    if (hitJournal_.isOpen() && ((u.code == acqenc::CODE_HIT && !u.waveform) || (u.waveform && u.input != 0)))
        s.unacknowledged.push_back({end, u.device, u.acquisition, u.channel, u.hit, u.input});
}

void ModuleEmulator::forgetAcknowledged(Session& s) {
    if (s.unacknowledged.empty() || s.closed)
        return;
    const std::uint64_t acknowledged = s.written - unacknowledgedBytes(s.socket);
    while (!s.unacknowledged.empty() && s.unacknowledged.front().end <= acknowledged)
        s.unacknowledged.pop_front();
}

void ModuleEmulator::takeBackUndelivered(Session& s) {
    if (!hitJournal_.isOpen() || s.closed || !s.socket.isOpen())
        return;
    // The modules' end is abrupt: what the peer has not acknowledged never reaches it (the
    // close resets the connection), and what it has is in its hands whatever follows.
    // A peer that reads takes the rest within moments, and its acknowledgements come back a
    // little after the bytes: what it has not acknowledged once that settles, it does not read.
    std::uint64_t queued = unacknowledgedBytes(s.socket);
    const auto deadline = Clock::now() + std::chrono::seconds(1);
    for (auto settled = Clock::now(); queued != 0 && Clock::now() < deadline;) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
        const std::uint64_t now = unacknowledgedBytes(s.socket);
        if (now != queued)
            settled = Clock::now();
        else if (Clock::now() - settled >= std::chrono::milliseconds(100))
            break;
        queued = now;
    }
    const linger abrupt{1, 0};
    ::setsockopt(s.socket.fd(), SOL_SOCKET, SO_LINGER, &abrupt, sizeof abrupt);
    const std::uint64_t acknowledged = s.written - unacknowledgedBytes(s.socket);
    std::lock_guard lock(sentMutex_);
    for (const Session::WrittenHit& w : s.unacknowledged) {
        if (w.end <= acknowledged)
            continue;
        if (w.input != 0) {
            --sent_.waveformsByDevice[w.device];
            waveformsSent_.fetch_sub(1);
            hitJournal_.retractWave(w.acquisition, w.channel, w.hit.ticks, w.input);
            continue;
        }
        --sent_.hitsByDevice[w.device];
        --sent_.byCode[acqenc::CODE_HIT];
        hitsSent_.fetch_sub(1);
        recordsSent_.fetch_sub(1);
        hitJournal_.retract(w.acquisition, w.channel, w.hit);
    }
    s.unacknowledged.clear();
    hitJournal_.flush();
}

void ModuleEmulator::release(std::uint64_t item, bool written) {
    Unsent& u = unsent_[item - firstUnsent_];
    --u.claims;
    u.written = u.written || written;
}

void ModuleEmulator::settle() {
    if (unsent_.empty() || unsent_.front().claims != 0)
        return;
    std::lock_guard lock(sentMutex_);
    while (!unsent_.empty() && unsent_.front().claims == 0) {
        const Unsent& u = unsent_.front();
        if (u.written && u.waveform) {
            ++sent_.waveformsByDevice[u.device];
            waveformsSent_.fetch_add(1);
            if (u.input != 0)
                hitJournal_.addWave(u.acquisition, u.channel, u.hit.ticks, u.input);
        } else if (u.written) {
            ++sent_.byCode[u.code];
            recordsSent_.fetch_add(1);
            if (u.code == acqenc::CODE_HIT) {
                ++sent_.hitsByDevice[u.device];
                hitsSent_.fetch_add(1);
                hitJournal_.add(u.acquisition, u.channel, u.hit);
            }
        }
        unsent_.pop_front();
        ++firstUnsent_;
    }
    hitJournal_.flush();
}

void ModuleEmulator::runActions() {
    std::deque<Action> actions;
    {
        std::lock_guard lock(actionsMutex_);
        actions.swap(actions_);
    }
    for (auto& action : actions)
        action();
}

void ModuleEmulator::acceptAll() {
    for (;;) {
        plat::TcpSocket socket = listener_.accept();
        if (!socket.isOpen())
            return;
        socket.setNoDelay(true);
        sessions_.push_back(std::make_unique<Session>());
        Session& s = *sessions_.back();
        s.socket = std::move(socket);
        s.serial = nextSerial_++;
        live_ = sessions_.size();
        journal_.add({JournalEntry::Kind::Accepted, s.serial, 0, {}, Clock::now(), std::nullopt});
        const std::vector<std::uint8_t> zeros(4, 0);
        switch (options_.handshake) {
        case EmulatorOptions::Handshake::LockStep:
            queueFrame(s, 4);
            break;
        case EmulatorOptions::Handshake::Burst:
            // The module's whole side at once: the driver must take it apart in order.
            queueFrame(s, 4);
            queueFrame(s, 5, zeros);
            queueFrame(s, 16);
            queueFrame(s, 17);
            queueFrame(s, 19, deviceList());
            s.stage = Session::Stage::Running;
            break;
        case EmulatorOptions::Handshake::Manual:
            s.stage = Session::Stage::Running;
            break;
        }
    }
}

void ModuleEmulator::onFrame(Session& s, const WireFrame& frame) {
    journal_.add({JournalEntry::Kind::Received, s.serial, frame.code, frame.payload, Clock::now(), std::nullopt});
    if (frame.code == 0) {
        queueFrame(s, 1);
        return;
    }
    if (frame.code == kCodeCommand) {
        onCommand(s, frame);
        return;
    }
    if (options_.handshake != EmulatorOptions::Handshake::LockStep)
        return;
    using Stage = Session::Stage;
    const std::vector<std::uint8_t> zeros(4, 0);
    if (s.stage == Stage::AwaitParameters && frame.code == 5) {
        queueFrame(s, 5, zeros);
        s.stage = Stage::AwaitStart;
    } else if (s.stage == Stage::AwaitStart && frame.code == 16) {
        queueFrame(s, 16);
        s.stage = Stage::AwaitList;
    } else if (s.stage == Stage::AwaitList && frame.code == 17) {
        queueFrame(s, 17);
        s.stage = Stage::AwaitDevices;
    } else if (s.stage == Stage::AwaitDevices && frame.code == 19) {
        queueFrame(s, 19, deviceList());
        s.stage = Stage::Running;
    }
}

void ModuleEmulator::onCommand(Session& s, const WireFrame& frame) {
    // Commands are never answered on the wire, except information queries, which get one
    // device information record each (unless the test withholds it).
    const std::vector<std::uint8_t>& p = frame.payload;
    const auto decoded = DecodedCommand::decode(p);
    if (decoded)
        onAcquisitionCommand(*decoded);
    answerInformation(s, p);
    // The boards' own answers follow the information answer, so that a board has told what
    // it is before it reports anything that depends on it.
    if (options_.respondAsBoards && decoded) {
        for (const BoardOutput& o : boards_.respond(*decoded)) {
            std::vector<std::uint8_t> payload(6 + o.data.size());
            payload[0] = o.kind;
            payload[1] = 0;
            storeBe16(payload.data() + 2, o.group);
            storeBe16(payload.data() + 4, o.module);
            std::copy(o.data.begin(), o.data.end(), payload.begin() + 6);
            queueFrame(s, kCodeDeviceData, payload);
        }
    }
}

void ModuleEmulator::answerInformation(Session& s, const std::vector<std::uint8_t>& p) {
    if (p.size() < 6 + 4 || p[0] != kCommandInfo)
        return;
    const std::uint16_t index = loadBe16(p.data() + 2);
    const std::uint16_t value = loadBe16(p.data() + 4);
    const auto data = info_.reply(index, value, loadBe32(p.data() + 6));
    if (!data)
        return;
    std::vector<std::uint8_t> payload(6 + data->size());
    payload[0] = kKindInformation;
    payload[1] = 0;
    storeBe16(payload.data() + 2, index);
    storeBe16(payload.data() + 4, value);
    std::copy(data->begin(), data->end(), payload.begin() + 6);
    queueFrame(s, kCodeDeviceData, payload);
}

void ModuleEmulator::readSession(Session& s) {
    std::uint8_t buffer[kReadChunk];
    for (;;) {
        const plat::IoResult r = s.socket.receive(buffer, sizeof buffer);
        if (r.status == plat::IoResult::Status::WouldBlock)
            break;
        if (r.status != plat::IoResult::Status::Done) {
            s.closed = true;
            break;
        }
        s.reader.feed(buffer, r.bytes);
        if (r.bytes < sizeof buffer)
            break;
    }
    WireFrame frame;
    while (s.reader.next(frame)) {
        onFrame(s, frame);
        // Answers go out before the next frame is taken, as a module answers in turn.
        flush(s);
    }
    if (s.reader.broken()) {
        journal_.add({JournalEntry::Kind::Broken, s.serial, 0, {}, Clock::now(), std::nullopt});
        s.closed = true;
    }
}

void ModuleEmulator::flush(Session& s) {
    while (s.waiting() > 0 && !s.closed) {
        const plat::IoResult r = s.socket.send(s.out.data() + s.outStart, s.waiting());
        if (r.status == plat::IoResult::Status::WouldBlock)
            break;
        if (r.status != plat::IoResult::Status::Done) {
            s.closed = true;
            break;
        }
        s.outStart += r.bytes;
        s.written += r.bytes;
        s.lastSent = Clock::now();
    }
    // The counts first: whoever waits for a journalled frame finds everything before it
    // counted.
    while (!s.counted.empty() && s.counted.front().end <= s.written) {
        keepUntilAcknowledged(s, s.counted.front().end, s.counted.front().item);
        release(s.counted.front().item, true);
        s.counted.pop_front();
    }
    forgetAcknowledged(s);
    settle();
    while (!s.journalled.empty() && s.journalled.front().end <= s.written) {
        JournalEntry& entry = s.journalled.front().entry;
        entry.time = Clock::now();
        journal_.add(std::move(entry));
        s.journalled.pop_front();
    }
    if (s.outStart == s.out.size()) {
        s.out.clear();
        s.outStart = 0;
    } else if (s.outStart > kOutputHighWater) {
        s.out.erase(s.out.begin(), s.out.begin() + static_cast<std::ptrdiff_t>(s.outStart));
        s.outStart = 0;
    }
}

void ModuleEmulator::onAcquisitionCommand(const DecodedCommand& c) {
    // A Start to every device (no device index) or to a module begins acquisition (a Start to
    // a whole board is its power-up). A Stop to the modules holds them: the driver pauses
    // that way, and a Start to the modules takes up again where their clock stands. A Stop
    // to every device ends acquisition.
    if (c.type != DecodedCommand::kDevice)
        return;
    if ((c.code() == kCodeOscStart || c.code() == kCodeOscStop) && c.value != 0 && c.words.size() >= 2 &&
        c.words[1] >= 1 && c.words[1] <= kOscInputs) {
        const std::uint64_t input = (std::uint64_t{c.index} << 16 | c.value) << 8 | c.words[1];
        if (c.code() == kCodeOscStart)
            armedInputs_.insert(input);
        else
            armedInputs_.erase(input);
        return;
    }
    if (c.code() == kCodeCalibrStart || c.code() == kCodeCalibrStop || c.code() == kCodeCalibrSpeed) {
        onCalibratorCommand(c);
        return;
    }
    const bool allDevices = c.index == 0;
    const bool startsAcquisition = allDevices || c.value != 0;
    const bool held = hitOptions_ && hitOptions_->holdUntilStart;
    if (c.code() == kCodeStart && startsAcquisition && !acquiring_) {
        acquiring_ = true;
        ++acquisitions_;
        journalAcquisition(true);
        heldSince_.reset();
        // Held hits take their time stamps from the start.
        if (held) {
            hits_.reset();
            pending_.clear();
        }
    } else if (c.code() == kCodeStart && startsAcquisition && heldSince_) {
        if (hits_)
            hits_->skipHeld(*heldSince_, Clock::now());
        heldSince_.reset();
    } else if (c.code() == kCodeStop && acquiring_ && !allDevices) {
        if (!heldSince_)
            heldSince_ = Clock::now();
    } else if (c.code() == kCodeStop && acquiring_) {
        endAcquisition();
    }
}

void ModuleEmulator::endAcquisition() {
    if (!acquiring_)
        return;
    acquiring_ = false;
    journalAcquisition(false);
    heldSince_.reset();
    if (hitOptions_ && hitOptions_->holdUntilStart) {
        hits_.reset();
        pending_.clear();
    }
}

void ModuleEmulator::journalAcquisition(bool starts) {
    std::lock_guard lock(sentMutex_);
    hitJournal_.acquisition(acquisitions_, starts);
}

// A module's calibrator: started and stopped by its own commands, its pulse rate set by the
// speed command. The state outlives the generator, which starts again with each acquisition.
void ModuleEmulator::onCalibratorCommand(const DecodedCommand& c) {
    if (c.index == 0 || c.value == 0)
        return; // only modules have calibrators
    const std::uint32_t perBoard = std::max<std::uint32_t>(
        hitOptions_ ? hitOptions_->modulesPerBoard : options_.modulesPerDevice, 1);
    const std::uint32_t channel = (std::uint32_t{c.index} - 1) * perBoard + (std::uint32_t{c.value} - 1);
    Calibrator& calibrator = calibrators_[channel];
    if (c.code() == kCodeCalibrSpeed) {
        if (c.words.size() < 2)
            return;
        calibrator.speed = c.words[1];
        if (hits_)
            hits_->setCalibratorSpeed(channel, calibrator.speed);
        return;
    }
    const bool on = c.code() == kCodeCalibrStart;
    if (on == calibrator.on)
        return;
    calibrator.on = on;
    if (hits_)
        hits_->setCalibrator(channel, on, Clock::now());
}

bool ModuleEmulator::waveformDue(const DeviceRecord& hit) {
    const std::uint32_t every = hitOptions_->waveformEveryHits;
    if (every == 0)
        return false;
    const std::uint32_t device = std::uint32_t{hit.group} << 16 | hit.module;
    std::uint32_t& count = hitsSinceWave_[device];
    if (++count < every)
        return false;
    count = 0;
    for (std::uint32_t input = 1; input <= kOscInputs; ++input)
        if (armedInputs_.count(std::uint64_t{device} << 8 | input) != 0)
            return true;
    return false;
}

// An oscillogram on each armed input of the hit's module, timed as the hit and as high as its
// amplitude in decibels.
void ModuleEmulator::queueWaveforms(const std::vector<Session*>& running, const DeviceRecord& hit) {
    const std::uint32_t device = std::uint32_t{hit.group} << 16 | hit.module;
    const HitValues values = HitGenerator::decodeHit(hit.data.data());
    const std::int16_t peak = OscillogramRecord::peakForAmplitude(values.amplitude);
    const std::vector<std::int16_t> samples = OscillogramRecord::burst(hitOptions_->waveformSamples, peak, 20);
    for (std::uint32_t input = 1; input <= kOscInputs; ++input) {
        if (armedInputs_.count(std::uint64_t{device} << 8 | input) == 0)
            continue;
        const std::vector<std::uint8_t> data =
            OscillogramRecord::payload(static_cast<std::uint16_t>(input), samples, values.ticks);
        std::vector<std::uint8_t> payload(6 + data.size());
        payload[0] = OscillogramRecord::kKind;
        payload[1] = 0;
        storeBe16(payload.data() + 2, hit.group);
        storeBe16(payload.data() + 4, hit.module);
        std::copy(data.begin(), data.end(), payload.begin() + 6);
        queueCounted(running, payload, 0, device, true, &hit, static_cast<std::uint16_t>(input));
    }
}

void ModuleEmulator::produceHits() { noteHeldBack(generateHits()); }

// A module's buffer fills while its connection is full, and it waits: the time adds up.
void ModuleEmulator::noteHeldBack(bool held) {
    if (held == fullSince_.has_value())
        return;
    const auto now = Clock::now();
    std::lock_guard lock(sentMutex_);
    if (held) {
        fullSince_ = now;
    } else {
        waitedOnFull_ += now - *fullSince_;
        fullSince_.reset();
    }
}

bool ModuleEmulator::generateHits() {
    if (!hitOptions_ || (hitOptions_->holdUntilStart && (!acquiring_ || heldSince_)))
        return false;
    std::vector<Session*> running;
    for (auto& s : sessions_)
        if (s->stage == Session::Stage::Running && !s->closed)
            running.push_back(s.get());
    if (running.empty())
        return false;
    const auto now = Clock::now();
    if (!hits_) {
        HitOptions drawn = *hitOptions_;
        if (drawn.reseedEachStart)
            drawn.seed += std::max<std::uint32_t>(acquisitions_, 1) - 1;
        hits_.emplace(drawn, now);
        for (const auto& [channel, calibrator] : calibrators_) {
            hits_->setCalibratorSpeed(channel, calibrator.speed);
            hits_->setCalibrator(channel, calibrator.on, now);
        }
    }
    // A bounded share per turn of the loop: at full speed the connections may take records as
    // fast as they come, and the driver's commands, posted actions and keep-alives must still
    // be served between the shares.
    for (int batches = 0; batches < kBatchesPerTurn; ++batches) {
        // Hold back while any connection is full: records wait, they are not dropped.
        for (Session* s : running)
            if (s->waiting() >= kOutputHighWater)
                return true;
        if (pending_.empty() && hits_->generate(now, 4096, pending_) == 0)
            return false;
        std::vector<std::uint8_t> payload(6 + DeviceRecord::kSize);
        for (DeviceRecord& r : pending_) {
            // A hit whose oscillogram follows carries the captured flag, as a module marks it.
            const bool isHit = loadBe16(r.data.data()) == acqenc::CODE_HIT;
            const bool withWaveform = isHit && waveformDue(r);
            if (withWaveform && options_.markWaveformHits)
                markCaptured(r);
            payload[0] = kKindAcquisition;
            payload[1] = 0;
            storeBe16(payload.data() + 2, r.group);
            storeBe16(payload.data() + 4, r.module);
            std::copy(r.data.begin(), r.data.end(), payload.begin() + 6);
            queueCounted(running, payload, loadBe16(r.data.data()), std::uint32_t{r.group} << 16 | r.module, false,
                         isHit ? &r : nullptr);
            if (withWaveform)
                queueWaveforms(running, r);
        }
        pending_.clear();
        for (Session* s : running)
            flush(*s);
    }
    return false;
}

void ModuleEmulator::keepAlive() {
    if (options_.keepAliveMs <= 0)
        return;
    const auto now = Clock::now();
    for (auto& s : sessions_)
        if (s->waiting() == 0 && now - s->lastSent >= std::chrono::milliseconds(options_.keepAliveMs)) {
            queueFrame(*s, 0);
            s->lastSent = now;
        }
}

void ModuleEmulator::dropClosed() {
    std::vector<std::uint64_t> closed;
    for (auto& s : sessions_)
        if (s->closed) {
            s->socket.close();
            closed.push_back(s->serial);
        }
    if (closed.empty())
        return;
    // What a closed connection never wrote was not sent on it.
    for (auto& s : sessions_)
        if (s->closed)
            for (const Session::CountedMark& mark : s->counted)
                release(mark.item, false);
    settle();
    sessions_.erase(std::remove_if(sessions_.begin(), sessions_.end(), [](const auto& s) { return s->closed; }),
                    sessions_.end());
    // With its last host gone (a program that died without its Stop) the modules' acquisition
    // and capture end: the next host logs in to stopped modules, and its Start begins their
    // clock afresh.
    if (sessions_.empty()) {
        endAcquisition();
        armedInputs_.clear();
    }
    // The count is right before anyone waiting on the journal hears of the close.
    live_ = sessions_.size();
    for (std::uint64_t serial : closed)
        journal_.add({JournalEntry::Kind::Closed, serial, 0, {}, Clock::now(), std::nullopt});
}

int ModuleEmulator::pollTimeoutMs() const {
    int timeout = 100;
    if (hits_ && hits_->nextDue() != Clock::time_point::max() && !sessions_.empty()) {
        const auto due = std::chrono::duration_cast<std::chrono::milliseconds>(hits_->nextDue() - Clock::now()).count();
        timeout = static_cast<int>(std::clamp<long long>(due, 0, timeout));
        bool full = false;
        for (const auto& s : sessions_)
            full = full || s->waiting() >= kOutputHighWater;
        if (full)
            timeout = 100; // woken by POLLOUT when the driver reads
    }
    return timeout;
}

void ModuleEmulator::run(plat::Event& stop) {
    // Named, so that profiles and the rate benchmark tell the emulator's work from the
    // driver's and the kernel's in the same process.
    pthread_setname_np(pthread_self(), "module-emulator");
    std::vector<pollfd> fds;
    while (!stop.isSet()) {
        runActions();
        produceHits();
        keepAlive();
        for (auto& s : sessions_)
            flush(*s);
        dropClosed();

        fds.clear();
        fds.push_back({wake_.fd(), POLLIN, 0});
        fds.push_back({listener_.fd(), POLLIN, 0});
        for (auto& s : sessions_)
            fds.push_back({s->socket.fd(), static_cast<short>(POLLIN | (s->waiting() ? POLLOUT : 0)), 0});
        if (plat::pollFds(fds, pollTimeoutMs()) <= 0)
            continue;
        if (fds[0].revents)
            wake_.drain();
        if (fds[1].revents & POLLIN)
            acceptAll();
        for (std::size_t i = 0; i + 2 < fds.size() && i < sessions_.size(); ++i) {
            if (fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR))
                readSession(*sessions_[i]);
            if (fds[i + 2].revents & POLLOUT)
                flush(*sessions_[i]);
        }
    }
}

} // namespace emu
