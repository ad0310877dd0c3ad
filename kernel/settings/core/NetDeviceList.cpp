/*
 * Keeps the device table as a vector of fixed-size records, filled from raw bytes by the
 * constructor and given back as raw bytes by Bytes. Address and SetAddress translate between a
 * record's four octets and one number, so Add can compare plain numbers. Rows are vector indices,
 * so Remove shifts later rows up.
 */
#include "kernel/settings/core/NetDeviceList.h"

#include <cstring>

NetDeviceList::NetDeviceList(const std::vector<std::uint8_t>& bytes)
{
    const std::size_t n = bytes.size() / NET_DEVICE_RECORD_SIZE;
    records_.resize(n);
    // An empty vector's data() may be null, which memcpy must not be given even for a length of 0.
    if (n != 0)
        std::memcpy(records_.data(), bytes.data(), n * NET_DEVICE_RECORD_SIZE);
}

std::vector<std::uint8_t> NetDeviceList::Bytes() const
{
    std::vector<std::uint8_t> out(records_.size() * NET_DEVICE_RECORD_SIZE);
    if (!out.empty())
        std::memcpy(out.data(), records_.data(), out.size());
    return out;
}

std::uint32_t NetDeviceList::Address(std::size_t row) const
{
    // The row is not checked here; it must be below Count().
    const std::uint8_t* a = records_[row].address;
    return std::uint32_t{a[0]} << 24 | std::uint32_t{a[1]} << 16 | std::uint32_t{a[2]} << 8 | a[3];
}

bool NetDeviceList::Add(std::uint32_t address)
{
    for (std::size_t r = 0; r < records_.size(); ++r)
        if (Address(r) == address)
            return false;
    NetDeviceRecord record{};
    records_.push_back(record);
    // The record has to be in the vector first, because SetAddress ignores a row past the end.
    SetAddress(records_.size() - 1, address);
    return true;
}

void NetDeviceList::Remove(const std::vector<bool>& selected)
{
    std::vector<NetDeviceRecord> kept;
    // Rows past the end of the flags count as not selected, so a short vector is enough.
    for (std::size_t r = 0; r < records_.size(); ++r)
        if (r >= selected.size() || !selected[r])
            kept.push_back(records_[r]);
    records_ = std::move(kept);
}

bool NetDeviceList::SetAddress(std::size_t row, std::uint32_t address)
{
    if (row >= records_.size())
        return false;
    const bool changed = Address(row) != address;
    // Octet 0 takes the top byte: 0x01020304 is stored as 1, 2, 3, 4.
    for (int i = 0; i < 4; ++i)
        records_[row].address[i] = static_cast<std::uint8_t>(address >> (24 - 8 * i));
    return changed;
}

std::string NetDeviceList::AddressText(std::uint32_t address)
{
    return std::to_string(address >> 24) + "." + std::to_string((address >> 16) & 0xFF) + "." +
           std::to_string((address >> 8) & 0xFF) + "." + std::to_string(address & 0xFF);
}

std::string NetDeviceList::LinesText(std::size_t row) const
{
    std::string text;
    const NetDeviceRecord& r = records_[row];
    for (int j = 0; j < 8; ++j)
        if (r.lineNumbers[j] != 0 && r.deviceKeys[j] != 0)
            text += std::to_string(r.lineNumbers[j]) + "(" + std::to_string(r.deviceKeys[j]) + ");";
    return text;
}
