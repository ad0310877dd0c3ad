// Device information: the answers to information queries, whether they come at once or
// later as device information records, applied to the driver-wide values, a board or a
// module; and the information exchanges of the worker threads.
#include "kernel/hardware/CHardStartup.h"

#include "common/RoundToInt.h"
#include "kernel/hardware/COrvaneHard.h"
#include "kernel/hardware/IDeviceApi.h"
#include "kernel/hardware/IStartupHost.h"
#include "kernel/hardware/StartupStrings.h"
#include "platform/Format.h"

#include <algorithm>
#include <cmath>

namespace ids = startup_ids;

namespace {

// Numbers listed here are routed to applyDriverAnswer, so the two must stay in step. One added
// there but not here would go on to applyModuleAnswer, which has no case for it, and be dropped.
bool isDriverQuery(std::uint32_t q)
{
    switch (q) {
    case 2:
    case 0x40020:
    case 0x10c101:
    case 0x10c102:
    case 0x103041:
    case 0x1300110:
    case 0x1300111:
    case 0x1300114:
    case 0x1300120:
    case 0x1300121:
    case 0x1300124:
        return true;
    default:
        return false;
    }
}

// Query 3 is left out because it serves boards and modules alike; callers test it separately by
// the low half of the device id.
bool isBoardQuery(std::uint32_t q)
{
    switch (q) {
    case 0x102010:
    case 0x102020:
    case 0x102021:
    case 0x1300100:
    case 0x1300101:
    case 0x201020:
    case 0x201080:
    case 0x2010a0:
        return true;
    default:
        return false;
    }
}

// Queries of a module that a board answers for its first module.
bool zeroMeansFirst(std::uint32_t q)
{
    return q == 0x1c00010 || q == 0x1c00035 || q == 0x1c00036 || q == 0x1c00040 || q == 0x1c00041;
}

// Reads the low half as a signed number and ignores the high half: 0xFFFF gives -1 and 0x8000
// gives -32768.
std::int32_t low16(std::uint32_t w)
{
    return static_cast<std::int16_t>(static_cast<std::uint16_t>(w & 0xFFFF));
}

} // namespace

// Takes the answers that come later as records. The high half of source is the board address and
// the low half the module number, so 0x00030002 is module 2 of board 3. A record that cannot be
// read is dropped before anything is applied or delivered.
void CHardStartup::OnDeviceInfo(std::uint32_t source, std::uint32_t length, const std::uint8_t* payload)
{
    const std::optional<InfoReply> reply = InfoReply::FromRecord(payload, length);
    if (!reply)
        return;
    std::uint32_t line = 0;
    if ((source >> 16) != 0 && (source & 0xFFFF) != 0) {
        const auto module = m_model.FindModule(source);
        if (!module) {
            report(plat::format(text(ids::NO_CHANNELS_FOUND), static_cast<int>(source >> 16),
                                static_cast<int>(source & 0xFFFF)));
            return;
        }
        line = module->Cur().boardName;
    }
    const std::uint32_t query = reply->Query();
    // Board answers are applied directly, not through applyAnswer, because that method discards
    // the result needed here to hold back Deliver.
    if (isBoardQuery(query) || (query == 3 && (source & 0xFFFF) == 0 && (source >> 16) != 0)) {
        if (!applyBoardAnswer(source, *reply, false))
            return;
    } else {
        applyAnswer(source, *reply, line, false);
    }
    // Must follow the applying: a worker waiting in exchange goes on once its answers are
    // delivered and expects the values to be in place.
    m_exchanges.Deliver(source, query);
}

// Routes by query number first and, for query 3, by the low half of the id: 0x00050000 asks for
// the version of board 5, 0x00050001 for that of its module 1. The immediate flag is true for
// answers returned by the call itself, and a few queries read those differently from records.
void CHardStartup::applyAnswer(std::uint32_t deviceId, const InfoReply& reply, std::uint32_t line, bool immediate)
{
    const std::uint32_t query = reply.Query();
    if (isDriverQuery(query)) {
        applyDriverAnswer(deviceId, reply);
        return;
    }
    if (isBoardQuery(query) || (query == 3 && (deviceId & 0xFFFF) == 0)) {
        applyBoardAnswer(deviceId, reply, immediate);
        return;
    }
    applyModuleAnswer(deviceId, reply, line, immediate);
}

// A failed answer overwrites the old values too: counts and sizes become 0 and the bounds fall
// back to 4096 and 16383. Everything is written under m_memoryLock.
void CHardStartup::applyFilterMemory(const InfoReply& r)
{
    std::lock_guard lock(m_memoryLock);
    CFilterBankFiles::Memory& m = m_memory;
    switch (r.Query()) {
    case 0x1300110:
        // The count is capped by areaLimit, so a larger answer cannot raise it further.
        m.areaACount = r.Ok() ? std::min(r.Value(), m.areaLimit) : 0;
        break;
    case 0x1300111:
        m.areaASize = r.Ok() ? r.Value() * 2 : 0;
        break;
    case 0x1300114:
        m.areaAFirst = r.Ok() ? r.Value() : 4096;
        // The end has its own fallback: a good answer of 5000 without a further word gives the
        // bounds 5000 and 16383.
        m.areaAEnd = r.Ok() ? r.WordOr(0, 16383) : 16383;
        break;
    case 0x1300120:
        m.areaBCount = r.Ok() ? std::min(r.Value(), m.areaLimit) : 0;
        break;
    case 0x1300121:
        m.areaBSize = r.Ok() ? r.Value() * 2 : 0;
        break;
    case 0x1300124:
        m.areaBFirst = r.Ok() ? r.Value() : 4096;
        m.areaBEnd = r.Ok() ? r.WordOr(0, 16383) : 16383;
        break;
    default:
        break;
    }
}

void CHardStartup::applyDriverAnswer(std::uint32_t deviceId, const InfoReply& r)
{
    switch (r.Query()) {
    case 2: {
        m_model.SetDriverVersion(r.Ok() ? r.Value() : 0);
        const std::string address = m_devices.GetDeviceAddress(static_cast<std::uint16_t>(deviceId & 0xFFFF), nullptr);
        report(plat::format(text(ids::NET_DRIVER_VERSION), address, r.Ok() ? r.Text() : notImplemented()), 2);
        break;
    }
    case 0x40020:
        if (r.Ok())
            applyOscSize(r.Value());
        break;
    case 0x10c101:
        // Zero is skipped because the value is a divisor. The quotient is rounded to the nearest
        // whole number: 300000 gives 3.33 and is passed on as 3.
        if (r.Ok() && r.Value() != 0)
            m_host.H_SetTimeQuant(static_cast<std::uint32_t>(std::lround(1000000.0 / r.Value())));
        break;
    case 0x10c102:
        // The answer is in thousandths, so 250 gives 0.25. Query 0x10d101 uses the step held when
        // its own answer is applied, so a later change here does not correct offsets already
        // computed.
        if (r.Ok())
            m_scaleStep = static_cast<float>(r.Value() * 0.001);
        break;
    case 0x103041:
        if (r.Ok() && m_model.SystemCopy().general1096 != 0) {
            const std::string address = m_devices.GetDeviceAddress(static_cast<std::uint16_t>(deviceId & 0xFFFF), nullptr);
            report(plat::format(text(ids::DEVICE_TEMPERATURE), address, r.Text()));
        }
        break;
    default:
        // What is left of the numbers in isDriverQuery are the area queries; applyFilterMemory
        // ignores any other.
        applyFilterMemory(r);
        break;
    }
}

// Returns false when the answer names no board (address 0 or unknown): such an answer
// completes nothing.
bool CHardStartup::applyBoardAnswer(std::uint32_t deviceId, const InfoReply& r, bool immediate)
{
    const auto address = static_cast<std::uint16_t>(deviceId >> 16);
    if (address == 0)
        return false;
    const int found = positionOf(address);
    if (found < 0)
        return false;
    // The position was found before m_lock is taken below, so it is compared with the size of
    // m_boards again under each lock before it is used as an index.
    const auto p = static_cast<std::size_t>(found);
    // The state and flag queries act only on a good, nonzero answer. Zero or a failure leaves the
    // board as it was and clears nothing.
    const bool set = r.Ok() && r.Value() != 0;
    switch (r.Query()) {
    case 3: {
        std::string info;
        {
            std::lock_guard lock(m_lock);
            if (p >= m_boards.size())
                return false;
            Board& b = m_boards[p];
            // Only the first valid answer counts.
            if (b.versionReceived)
                break;
            // A failure leaves versionReceived false, so a later good answer can still fill in the
            // version. Once one has counted, further answers skip the report as well, but the
            // method still returns true and they complete their exchange.
            if (r.Ok()) {
                b.versionReceived = true;
                b.controllerVersion = r.Value();
                info = r.Text();
            } else {
                b.controllerVersion = 0;
            }
        }
        // The text was copied under the lock so that the report and the kind can be handled after
        // it is released. After a failure the copy is empty, and the kind is set from an empty
        // text.
        report(plat::format(text(ids::CONTROLLER_VERSION), int{address}, r.Ok() ? info : notImplemented()), 2);
        SetBoardKindFromText(info, p);
        break;
    }
    case 0x102010:
        onLogin(p, r);
        break;
    case 0x102020:
        if (r.Ok())
            onControllerName(address, r);
        break;
    case 0x102021:
        OnBoardIdent(!r.Ok(), r.Value(), p);
        {
            // The kind is read after OnBoardIdent has handled the answer. The event is set for a
            // failed answer as well, provided the board has kind 1.
            std::lock_guard lock(m_lock);
            if (p < m_events.size() && p < m_boards.size() && m_boards[p].kind == 1)
                m_events[p]->set();
        }
        break;
    case 0x1300100:
        if (set)
            changeFilterState(p, 0, 2);
        break;
    case 0x1300101:
        if (set)
            changeFilterState(p, 0, 4);
        break;
    case 0x201020:
        if (set)
            changeFilterState(p, 0, 1);
        break;
    case 0x201080:
    case 0x2010a0: {
        // The answers that come at once and the answer records name opposite bits.
        const bool bitOne = (r.Query() == 0x201080) != immediate;
        if (set) {
            std::lock_guard lock(m_lock);
            if (p < m_boards.size())
                m_boards[p].flags |= bitOne ? 2u : 1u;
        }
        publishBoards();
        break;
    }
    default:
        break;
    }
    return true;
}

// GetDeviceAddress takes the answered number through a pointer and may change it; what it leaves
// there becomes the board's name. An answer of 0 is only reported, and the name is not touched.
void CHardStartup::onControllerName(std::uint16_t address, const InfoReply& r)
{
    std::uint32_t counter = r.Value();
    if (counter == 0) {
        report(plat::format(text(ids::CONTROLLER_NAME), int{address}, static_cast<int>(r.Value())), 2);
        return;
    }
    m_devices.GetDeviceAddress(address, &counter);
    // A slot already numbered keeps its name: nothing to report.
    if (counter == 0)
        return;
    {
        // Here positionOf runs with m_lock held, while applyBoardAnswer calls it without the lock.
        // A change to its locking has to suit both.
        std::lock_guard lock(m_lock);
        const int p = positionOf(address);
        if (p >= 0)
            m_boards[static_cast<std::size_t>(p)].name = counter;
    }
    publishBoards();
    report(plat::format(text(ids::CONTROLLER_NEW_NAME), int{address}, static_cast<int>(r.Value()),
                        static_cast<int>(counter)),
           2);
}

// The state change and the delayed module setup happen even when the answer failed; only the
// module count and the message need a good one.
void CHardStartup::onLogin(std::size_t p, const InfoReply& r)
{
    setDeviceState(p, kLoggedIn);
    if (r.Ok()) {
        std::uint32_t name = 0;
        std::uint16_t address = 0;
        {
            std::lock_guard lock(m_lock);
            if (p < m_boards.size()) {
                m_boards[p].moduleCount = r.Value();
                name = m_boards[p].name;
                address = m_boards[p].address;
            }
        }
        publishBoards();
        report(plat::format(text(ids::LOGGED_DEVICE), static_cast<int>(name), int{address},
                            static_cast<int>(r.Value())),
               1);
    }
    // The boards settle for a second before the modules are asked; the caller never sleeps.
    std::weak_ptr<int> alive = m_life;
    // The task keeps a plain this pointer, so it first checks that m_life still exists and
    // otherwise does nothing. Each login answer schedules its own call, so with several boards
    // StartModuleSetup runs several times and must allow for that.
    m_delayed.After(1000, [this, alive] {
        if (!alive.expired())
            StartModuleSetup();
    });
}

// Stores an answer in the module's limits and, where the records keep a copy, in every record. A
// failed answer leaves these values alone, except that query 3 reports it and 0x10d101 falls back
// to an offset made from the module number. An id without a module is ignored.
void CHardStartup::applyModuleAnswer(std::uint32_t deviceId, const InfoReply& r, std::uint32_t line, bool immediate)
{
    const std::uint32_t query = r.Query();
    std::uint32_t id = deviceId;
    // An answer to one of these queries with id 0x00040000 is stored in module 1 of board 4, id
    // 0x00040001.
    if ((id & 0xFFFF) == 0 && zeroMeansFirst(query))
        id |= 1;
    const auto module = m_model.FindModule(id);
    if (!module)
        return;
    const TAG_CHANNEL_CFG& cur = module->Cur();
    const std::uint16_t type = cur.boardKind;
    CHardModule::Limits& l = module->MutableLimits();
    // The answer describes the whole module, so a value copied into records must go into all of
    // them, not just the current one.
    auto forRecords = [&module](auto&& change) {
        for (std::uint32_t n = 0; n < module->RecordCount(); ++n)
            change(*module->Record(n));
    };
    const bool ok = r.Ok();
    const std::uint32_t v = r.Value();
    // A missing word reads as 0, so the defaults below for a zero word also cover an answer that
    // is too short.
    auto w = [&r](std::size_t n) { return r.WordOr(n, 0); };
    switch (query) {
    case 3: {
        std::string line1;
        if (ok) {
            module->SetFirmware(v);
            line1 = plat::format(text(ids::MODULE_INFO), static_cast<int>(line), int{cur.moduleNumber}, r.Text());
        } else {
            line1 = plat::format(text(ids::MODULE_INFO_BAD), static_cast<int>(line), int{cur.moduleNumber});
        }
        if (type == 1)
            report(line1, 1);
        // The module's text also decides the kind of its board, which is found from the high half
        // of the id. A failure passes an empty text.
        const int p = positionOf(static_cast<std::uint16_t>(deviceId >> 16));
        if (p >= 0)
            SetBoardKindFromText(ok ? r.Text() : std::string(), static_cast<std::size_t>(p));
        break;
    }
    case 0x10d001:
        if (ok) {
            std::uint32_t firstVersion = 0;
            {
                std::lock_guard lock(m_lock);
                if (!m_boards.empty())
                    firstVersion = m_boards.front().controllerVersion;
            }
            // The version comes from the first board in the list, and with no boards it stays 0,
            // which selects 2. For word 10 and value 3 the radio number is 10 + 2 * (3 - 2) = 12
            // below version 0x500 and 10 + 2 * (3 - 1) = 14 from there on.
            const std::int64_t k = firstVersion < 0x500 ? 2 : 1;
            // Wide, so that no module word can overflow it; a number outside the radio range
            // is refused and the records keep theirs.
            const std::int64_t radio = v == 0 ? 0 : std::int64_t{w(0)} + 2 * (std::int64_t{v} - k);
            if (radio < 0 || radio > kLargestRadioNumber) {
                report(plat::format(text(ids::RADIO_ANSWER_REFUSED), static_cast<int>(line),
                                    int{cur.moduleNumber}, v, kLargestRadioNumber));
                break;
            }
            forRecords([radio](TAG_CHANNEL_CFG& rec) { rec.radioNumber = static_cast<std::int32_t>(radio); });
        }
        break;
    case 0x10d101: {
        const double step = m_scaleStep.load();
        // Spaces the modules evenly: module 1 gets 0 and, with a step of 2, module 4 gets 6.
        const auto byNumber = [&] { return static_cast<std::uint16_t>(std::lround((cur.moduleNumber - 1) * step)); };
        if (ok && v != 0) {
            // The value packs two signed fields: bits 12 to 27 count whole steps and the low 12
            // bits count tenths. With a step of 2, 0x5FF6 splits into 5 and 0xFF6, which is -10,
            // giving 5 * 2 - 1 = 9.
            const std::int32_t h = static_cast<std::int16_t>(static_cast<std::uint16_t>((v >> 12) & 0xFFFF));
            std::int32_t lo = static_cast<std::int32_t>(v & 0xFFF);
            if (lo & 0x800)
                lo -= 0x1000;
            module->SetModuleTimeOffset(static_cast<std::uint16_t>(std::lround(h * step + lo * 0.1)));
        } else if (ok) {
            // A zero answer yields an offset only while the first record has no radio number;
            // otherwise the present offset stays. Query 0x10d001 sets that number, so the order in
            // which the two answers are applied matters.
            if (module->First().radioNumber == 0)
                module->SetModuleTimeOffset(byNumber());
        } else {
            module->SetModuleTimeOffset(byNumber());
        }
        break;
    }
    case 0x1000010:
        if (ok) {
            l.thresholdMin = static_cast<std::int32_t>(v);
            l.thresholdMax = static_cast<std::int32_t>(w(0));
            l.capability1 = static_cast<std::int32_t>(w(1));
        }
        break;
    case 0x1000020:
        if (ok) {
            // Unsigned, so that a module word near the ends of the range wraps as the stored
            // 32-bit value does instead of overflowing.
            const std::uint32_t shift = type > 1 ? 34 : 0;
            l.gainMin = static_cast<std::int32_t>(v - shift);
            l.gainMax = static_cast<std::int32_t>(w(0) - shift);
            l.capability2[0] = static_cast<std::int32_t>(w(1));
        }
        break;
    case 0x1000040:
        if (ok) {
            // Zero must be replaced before the division below. With both defaults the step is
            // 5000000 / 16384, about 305.18.
            const std::uint32_t range = v == 0 ? 16384 : v;
            const std::uint32_t clock = w(0) == 0 ? 5000000 : w(0) * 1000;
            l.adcRange = range;
            l.adcClock = clock;
            forRecords([range, clock](TAG_CHANNEL_CFG& rec) {
                rec.adcStep = static_cast<float>(static_cast<double>(clock) / range);
                rec.osc[0].adcRange = range;
                rec.osc[1].adcRange = range;
            });
            // Called last, when the limits and all records already hold the new range and step.
            module->UpdateScale();
        }
        break;
    case 0x1000050:
        if (ok)
            l.capability2[1] = static_cast<std::int32_t>(v);
        break;
    case 0x1200010:
    case 0x1200020:
    case 0x1200030:
    case 0x1200040:
        if (ok) {
            // Each query fills one pair of limits: 0x1200030 gives index 2 and so writes entries 4
            // and 5.
            const std::size_t i = (query - 0x1200010) / 0x10;
            l.timeLimits[2 * i] = static_cast<std::int32_t>(v);
            l.timeLimits[2 * i + 1] = static_cast<std::int32_t>(w(0));
        }
        break;
    case 0x1300010:
    case 0x1300020:
        if (ok) {
            const bool high = query == 0x1300010;
            std::uint32_t& count = high ? l.highPassCount : l.lowPassCount;
            std::int32_t* table = high ? l.highPass : l.lowPass;
            // Only the count is cleared and old entries stay in the table, so readers must go by
            // the count.
            if (r.Flag() & InfoReply::kNoDataFlag) {
                count = 0;
            } else {
                // Never more than the table holds, nor than the answer carries.
                count = std::min<std::uint32_t>({v, 10u, static_cast<std::uint32_t>(r.WordCount())});
                for (std::uint32_t i = 0; i < count; ++i)
                    table[i] = static_cast<std::int32_t>(w(i));
            }
        }
        break;
    case 0x1800010:
        if (ok) {
            l.oscLimits[0] = v == 0 ? 1000 : static_cast<std::int32_t>(v);
            l.oscLimits[1] = w(0) == 0 ? 2000 : static_cast<std::int32_t>(w(0));
            // Taken after the default is applied, so a missing or zero word gives the records 2000
            // rather than an empty buffer.
            const auto size = static_cast<std::uint32_t>(l.oscLimits[1]);
            forRecords([size](TAG_CHANNEL_CFG& rec) { rec.osc[0].bufferSize = rec.osc[1].bufferSize = size; });
        }
        break;
    case 0x1800020:
        if (ok) {
            l.oscLimits[2] = v == 0 ? 25 : static_cast<std::int32_t>(v);
            l.oscLimits[3] = w(0) == 0 ? 1000 : static_cast<std::int32_t>(w(0));
            // Also read back after its default, so the records get 1000 when the word is zero or
            // missing.
            const auto rate = static_cast<std::uint32_t>(l.oscLimits[3]);
            forRecords([rate](TAG_CHANNEL_CFG& rec) { rec.osc[0].maxRateKHz = rec.osc[1].maxRateKHz = rate; });
        }
        break;
    case 0x1800021:
        if (ok) {
            l.oscLimits[4] = static_cast<std::int32_t>(v);
            l.oscLimits[5] = w(0) == 0 ? 5 : static_cast<std::int32_t>(w(0));
        }
        break;
    case 0x1800030:
        if (ok) {
            // Keeps the limits within a symmetric range: a lower limit of -40000 becomes -32767
            // and an upper limit of 40000 becomes 32767.
            l.oscLimits[6] = std::max(static_cast<std::int32_t>(v), -32767);
            l.oscLimits[7] = std::min(static_cast<std::int32_t>(w(0)), 32767);
        }
        break;
    case 0x1c00010:
        if (ok) {
            l.capability3[0] = static_cast<std::int32_t>(v);
            l.capability3[1] = static_cast<std::int32_t>(w(0));
            // Only when these three flag bits equal 3 does word 1 carry two signed bytes: 0xFE02
            // gives -2 and 2. In any other case both are zeroed, so no earlier values linger.
            if ((r.Flag() & 0x7000) == 0x3000) {
                l.capability3[2] = static_cast<std::int8_t>((w(1) >> 8) & 0xFF);
                l.capability3[3] = static_cast<std::int8_t>(w(1) & 0xFF);
            } else {
                l.capability3[2] = l.capability3[3] = 0;
            }
        }
        break;
    case 0x1c00020:
    case 0x1c00030:
        if (ok) {
            const std::size_t i = query == 0x1c00020 ? 4 : 6;
            l.capability3[i] = static_cast<std::int32_t>(v);
            l.capability3[i + 1] = static_cast<std::int32_t>(w(0));
        }
        break;
    case 0x1c00035:
    case 0x1c00036:
    case 0x1c00040:
    case 0x1c00041:
        if (ok) {
            // Types from 2 up have two inputs and the others four; words beyond that are ignored.
            const std::size_t inputs = type >= 2 ? 2 : 4;
            for (std::size_t k = 0; k < inputs; ++k) {
                // Word is used instead of w because a missing word must be told apart from a zero
                // one: a missing word leaves the input unchanged, apart from the default below.
                const std::optional<std::uint32_t> word = r.Word(k);
                if (!word) {
                    // Only an answer that came at once gives a missing factor its default.
                    if (immediate && query == 0x1c00035)
                        forRecords([k](TAG_CHANNEL_CFG& rec) { rec.param[k].k1 = 1.0; });
                    continue;
                }
                // Only the low half carries the number, but the zero tests below look at the whole
                // word. For k1 it is in thousandths: 0xFC18 is -1000 and gives -1.0. A zero k1
                // becomes 1.0 in an immediate answer but stays 0 in a record, while zero scale
                // ends become -20000 and 20000.
                const std::int32_t value = low16(*word);
                forRecords([&](TAG_CHANNEL_CFG& rec) {
                    TAG_PARAM_CFG& in = rec.param[k];
                    if (query == 0x1c00035)
                        in.k1 = immediate && *word == 0 ? 1.0 : value * 0.001;
                    else if (query == 0x1c00036)
                        in.k2 = value;
                    else if (query == 0x1c00040)
                        in.scaleMin = *word == 0 ? -20000 : value;
                    else
                        in.scaleMax = *word == 0 ? 20000 : value;
                });
            }
        }
        break;
    case 0x1d00010:
        if (ok) {
            l.calibrator.present = static_cast<std::int32_t>(v);
            l.calibrator.info1 = static_cast<std::int32_t>(w(0));
        }
        break;
    case 0x1d00020:
        if (ok) {
            l.calibrator.codeMin = static_cast<std::int32_t>(v);
            l.calibrator.codeMax = static_cast<std::int32_t>(w(0));
        }
        break;
    case 0x1d00080:
        if (ok) {
            l.calibrator.info4 = static_cast<std::int32_t>(v);
            l.calibrator.info5 = static_cast<std::int32_t>(w(0));
        }
        break;
    case 0x1d00090:
        if (ok)
            l.calibrator.stepNumerator = static_cast<std::int32_t>(v);
        break;
    default:
        break;
    }
}

// A configured 0 selects the default of 1000 ms, not an endless or empty wait.
int CHardStartup::infoTimeoutMs() const
{
    const std::uint16_t t = m_model.SystemCopy().infoTimeout;
    return t == 0 ? 1000 : t;
}

// Asks all the queries, applies what is answered at once and waits for the rest, which arrive
// through OnDeviceInfo. The result is that of the wait.
bool CHardStartup::exchange(plat::Event& stop, const std::vector<Query>& queries, std::uint32_t answerSize,
                            std::uint32_t line)
{
    const auto waiter = m_exchanges.Open();
    // Everything expected is registered before the first query goes out, since a record could
    // otherwise arrive with no one waiting for it.
    for (const auto& [deviceId, query] : queries)
        waiter->Expect(deviceId, query);
    for (const auto& [deviceId, query] : queries) {
        if (stop.isSet())
            break;
        // Starting from a failure means that a call which returns without filling the reply is
        // applied as a failed answer.
        InfoReply reply = InfoReply::Failure(query);
        const std::int32_t result = getInfo(deviceId, query, answerSize, reply);
        // A pending query stays expected; its record is applied and delivered by OnDeviceInfo. Any
        // other result, errors included, is applied right here.
        if (result == kPending)
            continue;
        // Applied before it is marked as received, the same order as in OnDeviceInfo.
        applyAnswer(deviceId, reply, line, true);
        waiter->ReceivedAsked(deviceId, query);
    }
    // Also reached when stop ended the loop early, so the waiter is closed in that case too.
    const bool complete = waiter->Wait(stop, infoTimeoutMs());
    m_exchanges.Close(waiter);
    return complete;
}
