/*
 * Keeps the connection state of network devices in a shared byte table and sends the gateway the
 * requests that open and close them. ConnectAll marks records pending (-1) and stores the
 * connection key the gateway returns; FindConnection later maps such a key back to a record, and
 * SetState records the outcome, with 1 meaning closed. Device keys and line numbers live in eight
 * parallel slots per record. Methods work on a copy of a record under the lock and must write it
 * back for a change to last.
 */
#include "kernel/hardware/CGatewayDevices.h"

#include "kernel/hardware/IGatewayRequests.h"
#include "platform/Format.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr std::int32_t kControlType = 8;
constexpr std::uint8_t kConnect = 16;
constexpr std::uint8_t kClose = 8;
constexpr std::int32_t kRefused = -1;

} // namespace

CGatewayDevices::CGatewayDevices(std::vector<std::uint8_t>& table, IGatewayRequests& gateway)
    : m_table(table), m_gateway(gateway)
{
}

std::size_t CGatewayDevices::countLocked() const
{
    // Whole records only; leftover bytes at the end of the table are not counted.
    return m_table.size() / NET_DEVICE_RECORD_SIZE;
}

std::size_t CGatewayDevices::Count() const
{
    std::lock_guard lock(m_mutex);
    return countLocked();
}

NetDeviceRecord CGatewayDevices::read(std::size_t r) const
{
    // A position beyond the table gives this fresh record, and write ignores such a position, so
    // callers get by without a range check. The copy also avoids reading fields through a possibly
    // misaligned pointer into the bytes.
    NetDeviceRecord record{};
    if (r < countLocked())
        std::memcpy(&record, m_table.data() + r * NET_DEVICE_RECORD_SIZE, sizeof record);
    return record;
}

void CGatewayDevices::write(std::size_t r, const NetDeviceRecord& record)
{
    if (r < countLocked())
        std::memcpy(m_table.data() + r * NET_DEVICE_RECORD_SIZE, &record, sizeof record);
}

NetDeviceRecord CGatewayDevices::Record(std::size_t r) const
{
    std::lock_guard lock(m_mutex);
    return read(r);
}

void CGatewayDevices::ClearRunTime()
{
    std::lock_guard lock(m_mutex);
    for (std::size_t r = 0; r < countLocked(); ++r) {
        NetDeviceRecord record = read(r);
        record.connectionKey = 0;
        std::memset(record.lineNumbers, 0, sizeof record.lineNumbers);
        std::memset(record.deviceKeys, 0, sizeof record.deviceKeys);
        write(r, record);
    }
}

std::vector<std::size_t> CGatewayDevices::ConnectAll()
{
    std::lock_guard lock(m_mutex);
    std::vector<std::size_t> refused;
    for (std::size_t r = 0; r < countLocked(); ++r) {
        NetDeviceRecord record = read(r);
        record.reserved14 = 0;
        record.state = -1;
        // The request code, a zero, then the four address octets in the order in which AddressText
        // prints them.
        const std::uint8_t payload[6] = {kConnect, 0, record.address[0], record.address[1], record.address[2],
                                         record.address[3]};
        std::uint32_t key = 0;
        if (m_gateway.ORGM_Ctrl(kControlType, 0, sizeof payload, payload, &key) == kRefused) {
            // A refusal closes the record at once and leaves its old connection key in place; only
            // an accepted request stores a new one.
            record.state = 1;
            refused.push_back(r);
        } else {
            record.connectionKey = key;
        }
        write(r, record);
    }
    return refused;
}

bool CGatewayDevices::DisconnectAll()
{
    std::lock_guard lock(m_mutex);
    bool any = false;
    for (std::size_t r = 0; r < countLocked(); ++r) {
        NetDeviceRecord record = read(r);
        // Closed records have nothing to close. A record still pending is asked to close as well.
        if (record.state == 1)
            continue;
        record.state = -1;
        write(r, record);
        const std::uint32_t key = record.connectionKey;
        // The key goes out highest byte first whatever the host's byte order: 0x0A0B0C0D is sent
        // as 0A 0B 0C 0D.
        const std::uint8_t payload[6] = {kClose,
                                         0,
                                         static_cast<std::uint8_t>(key >> 24),
                                         static_cast<std::uint8_t>(key >> 16),
                                         static_cast<std::uint8_t>(key >> 8),
                                         static_cast<std::uint8_t>(key)};
        m_gateway.ORGM_Ctrl(kControlType, 0, sizeof payload, payload, nullptr);
        any = true;
    }
    return any;
}

int CGatewayDevices::FindConnection(std::uint32_t key) const
{
    std::lock_guard lock(m_mutex);
    int found = -1;
    // The loop runs on after a match, which is what makes the last record win.
    for (std::size_t r = 0; r < countLocked(); ++r)
        if (read(r).connectionKey == key)
            found = static_cast<int>(r);
    return found;
}

std::int32_t CGatewayDevices::State(std::size_t r) const
{
    std::lock_guard lock(m_mutex);
    return read(r).state;
}

void CGatewayDevices::SetState(std::size_t r, std::int32_t state)
{
    std::lock_guard lock(m_mutex);
    NetDeviceRecord record = read(r);
    record.state = state;
    write(r, record);
}

bool CGatewayDevices::AnyInState(std::int32_t state) const
{
    std::lock_guard lock(m_mutex);
    for (std::size_t r = 0; r < countLocked(); ++r)
        if (read(r).state == state)
            return true;
    return false;
}

void CGatewayDevices::SetDeviceKeys(std::size_t r, const std::vector<std::uint16_t>& keys)
{
    std::lock_guard lock(m_mutex);
    NetDeviceRecord record = read(r);
    for (std::size_t j = 0; j < keys.size() && j < 8; ++j) {
        // The first key restarts the minimum, so a lowest key from an earlier list does not
        // linger. An empty list changes nothing, and a short one leaves the later slots as they
        // were.
        record.lowestDeviceKey = j == 0 ? keys[j] : std::min(record.lowestDeviceKey, keys[j]);
        record.deviceKeys[j] = keys[j];
    }
    write(r, record);
}

std::uint16_t CGatewayDevices::LineNumber(std::size_t r, std::size_t slot) const
{
    std::lock_guard lock(m_mutex);
    return slot < 8 ? read(r).lineNumbers[slot] : 0;
}

void CGatewayDevices::ClearLineNumbers(std::size_t r)
{
    std::lock_guard lock(m_mutex);
    NetDeviceRecord record = read(r);
    std::memset(record.lineNumbers, 0, sizeof record.lineNumbers);
    write(r, record);
}

std::string CGatewayDevices::AddressText(std::size_t r) const
{
    const NetDeviceRecord record = Record(r);
    return plat::format("%d.%d.%d.%d", int{record.address[0]}, int{record.address[1]}, int{record.address[2]},
                        int{record.address[3]});
}

std::string CGatewayDevices::GetDeviceAddress(std::uint16_t deviceKey, std::uint32_t* lineCounter)
{
    std::lock_guard lock(m_mutex);
    for (std::size_t r = 0; r < countLocked(); ++r) {
        NetDeviceRecord record = read(r);
        for (std::size_t s = 0; s < 8; ++s) {
            if (record.deviceKeys[s] != deviceKey)
                continue;
            if (lineCounter) {
                // A counter of 0 tells the caller that the slot already had its number. Otherwise
                // a counter of 3 and record 2 give 3 + 10 * 2 = 23, which goes both to the caller
                // and, cut to 16 bits, into the slot.
                if (record.lineNumbers[s] != 0) {
                    *lineCounter = 0;
                } else {
                    *lineCounter += static_cast<std::uint32_t>(10 * r);
                    record.lineNumbers[s] = static_cast<std::uint16_t>(*lineCounter);
                    write(r, record);
                }
            }
            // AddressText takes the lock again through Record, so the mutex has to be recursive.
            return AddressText(r);
        }
    }
    return "0.0.0.0";
}

std::uint16_t CGatewayDevices::FindDeviceKey(std::uint32_t key) const
{
    std::lock_guard lock(m_mutex);
    // Device keys are 16 bits wide, so 0x00050012 looks for 0x0012.
    const auto wanted = static_cast<std::uint16_t>(key & 0xFFFF);
    for (std::size_t r = 0; r < countLocked(); ++r) {
        const NetDeviceRecord record = read(r);
        for (std::size_t j = 0; j < 8; ++j)
            if (record.deviceKeys[j] == wanted)
                return record.lineNumbers[j];
    }
    return 0;
}
