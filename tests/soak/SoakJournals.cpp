/*
 * Parses the journals line by line into two growing vectors, hits_ and waves_, and indexes them
 * through maps of positions, which stay valid because entries are appended and never removed. An
 * entry taken back keeps its place there, marked unsent, and only leaves the list that the lookups
 * search. Read comes first; the Take methods then mark entries so that none is handed out twice.
 */
#include "SoakJournals.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

void SoakJournals::Read(const std::vector<fs::path>& journals)
{
    for (std::size_t j = 0; j < journals.size(); ++j)
        ReadOne(j, journals[j]);
}

// Each journal's whole lines: a line cut by the emulator's end was not written.
void SoakJournals::ReadOne(std::size_t journal, const fs::path& path)
{
    std::ifstream in(path);
    std::string line;
    // The count advances on skipped lines too, so an order is the line's zero-based position in
    // its journal.
    for (std::uint64_t order = 0; std::getline(in, line); ++order) {
        if (in.eof())
            break; // no line end: cut
        std::istringstream words(line);
        std::string tag;
        std::uint32_t number = 0;
        if (!(words >> tag >> number))
            continue;
        const AcquisitionId acquisition{journal, number};
        if (tag == "start" || tag == "stop") {
            std::int64_t ms = 0;
            if (words >> ms)
                (tag == "start" ? acquisitions_[acquisition].startMs : acquisitions_[acquisition].stopMs) = ms;
            continue;
        }
        if (tag == "wave" || tag == "unsentwave") {
            Wave w;
            w.acquisition = acquisition;
            w.order = order;
            if (!(words >> w.channel >> w.ticks >> w.input))
                continue;
            const HitPlace place{journal, number, w.channel, w.ticks};
            std::vector<std::size_t>& atHit = wavesAt_[place];
            if (tag == "unsentwave") {
                // Searched from the back, so of several waveforms alike in place and input the
                // latest is taken back.
                const auto sent = std::find_if(atHit.rbegin(), atHit.rend(),
                                               [&](std::size_t k) { return waves_[k].input == w.input; });
                if (sent != atHit.rend()) {
                    waves_[*sent].unsent = true;
                    // A reverse iterator's base lies one element further on: with 4, 7, 9 listed
                    // and sent at 7, sent.base() is at 9 and std::next(sent).base() at 7.
                    atHit.erase(std::next(sent).base());
                }
                continue;
            }
            // Only a hit whose line came earlier in the journal is found; otherwise the waveform
            // stays without one.
            if (const auto hit = hitAt_.find(place); hit != hitAt_.end())
                w.hit = hit->second;
            atHit.push_back(waves_.size());
            waves_.push_back(w);
            continue;
        }
        if (tag != "hit" && tag != "unsent")
            continue;
        Hit h;
        h.acquisition = acquisition;
        h.order = order;
        HitKey key;
        unsigned long long energy = 0;
        std::uint32_t flags = 0;
        if (!(words >> key.channel >> h.ticks >> key.amplitude >> key.duration >> key.rise >> key.counts >> energy >> flags))
            continue;
        key.energy = energy;
        h.channel = key.channel;
        std::vector<std::size_t>& untaken = untakenByKey_[key];
        if (tag == "unsent") {
            // Hits of other acquisitions and journals can share this key, so the acquisition is
            // compared as well.
            const auto sent = std::find_if(untaken.rbegin(), untaken.rend(),
                                           [&](std::size_t k) { return hits_[k].acquisition == acquisition; });
            if (sent != untaken.rend()) {
                hits_[*sent].unsent = true;
                untaken.erase(std::next(sent).base());
            }
            continue;
        }
        hitAt_[{journal, number, h.channel, h.ticks}] = hits_.size();
        untaken.push_back(hits_.size());
        hits_.push_back(h);
    }
}

const std::vector<std::size_t>& SoakJournals::Untaken(const HitKey& key) const
{
    static const std::vector<std::size_t> none;
    const auto found = untakenByKey_.find(key);
    return found == untakenByKey_.end() ? none : found->second;
}

void SoakJournals::TakeHit(const HitKey& key, std::size_t hit)
{
    // The hit must still be listed under this key, as erase gets the search result unchecked.
    // Untaken returns this same list, so the erase invalidates iterators a caller holds into it.
    std::vector<std::size_t>& untaken = untakenByKey_[key];
    untaken.erase(std::find(untaken.begin(), untaken.end(), hit));
    hits_[hit].taken = true;
}

std::optional<std::size_t> SoakJournals::TakeWaveOf(std::size_t hit)
{
    const Hit& h = hits_[hit];
    return TakeWaveAt(h.acquisition, h.channel, h.ticks);
}

std::optional<std::size_t> SoakJournals::TakeWaveAt(const AcquisitionId& acquisition, std::uint32_t channel,
                                                    std::uint32_t ticks)
{
    const auto found = wavesAt_.find({acquisition.journal, acquisition.number, channel, ticks});
    if (found == wavesAt_.end())
        return std::nullopt;
    // Taken waveforms stay listed and are passed over, so repeated calls yield those of one place
    // in sending order.
    for (std::size_t k : found->second)
        if (!waves_[k].taken) {
            waves_[k].taken = true;
            return k;
        }
    return std::nullopt;
}
