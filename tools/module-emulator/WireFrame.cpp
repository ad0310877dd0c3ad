/*
 * Packs device frames into bytes and cuts a received stream back into frames. Chunks may split or
 * join frames anywhere: feed() appends them, and next() takes one frame per call, leaving an
 * incomplete one for a later feed().
 */
#include "tools/module-emulator/WireFrame.h"

namespace emu {

void WireFrame::encode(std::vector<std::uint8_t>& out, std::uint8_t code, const std::uint8_t* payload,
                       std::size_t length) {
    const std::size_t at = out.size();
    // The resize may move out's storage, so payload must not point into out.
    out.resize(at + kHeader + length);
    storeBe32(out.data() + at, static_cast<std::uint32_t>(length));
    out[at + 4] = code;
    out[at + 5] = 0;
    for (std::size_t i = 0; i < length; ++i)
        out[at + kHeader + i] = payload[i];
}

std::vector<std::uint8_t> WireFrame::encode(std::uint8_t code, const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out;
    encode(out, code, payload.data(), payload.size());
    return out;
}

void WireFrameReader::feed(const std::uint8_t* bytes, std::size_t size) {
    if (start_ > 0 && start_ == bytes_.size()) {
        bytes_.clear();
        start_ = 0;
    }
    bytes_.insert(bytes_.end(), bytes, bytes + size);
}

bool WireFrameReader::next(WireFrame& frame) {
    if (broken_)
        return false;
    const std::size_t available = bytes_.size() - start_;
    if (available < WireFrame::kHeader)
        return false;
    const std::uint8_t* p = bytes_.data() + start_;
    const std::uint32_t length = loadBe32(p);
    // Checked before waiting for the payload, so an oversized length stops the reader at once, for
    // good.
    if (length > WireFrame::kMaxPayload) {
        broken_ = true;
        return false;
    }
    if (available - WireFrame::kHeader < length)
        return false;
    frame.code = p[4];
    frame.payload.assign(p + WireFrame::kHeader, p + WireFrame::kHeader + length);
    start_ += WireFrame::kHeader + length;
    // Taken bytes are erased only past 1 MiB and when over half the buffer, so fewer bytes are
    // moved than dropped.
    if (start_ > (1u << 20) && start_ * 2 > bytes_.size()) {
        bytes_.erase(bytes_.begin(), bytes_.begin() + static_cast<std::ptrdiff_t>(start_));
        start_ = 0;
    }
    return true;
}

} // namespace emu
