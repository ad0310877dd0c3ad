#pragma once

#include "kernel/hardware/NetDeviceRecord.h"

#include <cstdint>
#include <string>
#include <vector>

// The network connections page's own copy of the device table, without any window. Addresses
// are 32-bit numbers with the first octet in the top byte.
class NetDeviceList {
public:
    // Whole 88-byte records only; a trailing part is dropped.
    explicit NetDeviceList(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> Bytes() const;

    std::size_t Count() const { return records_.size(); }
    const NetDeviceRecord& Record(std::size_t row) const { return records_[row]; }

    // A new device with the address, all else zero; false when the address is listed.
    bool Add(std::uint32_t address);
    // Removes the rows flagged, keeping the others in order.
    void Remove(const std::vector<bool>& selected);
    // A new address for a row; true when it differs from the old one.
    bool SetAddress(std::size_t row, std::uint32_t address);

    std::uint32_t Address(std::size_t row) const;
    static std::string AddressText(std::uint32_t address);
    // The Lines column: "line(module);" for every slot with both numbers set.
    std::string LinesText(std::size_t row) const;

private:
    std::vector<NetDeviceRecord> records_;
};
