/*
 * Answers the bars' questions about channels and profiles from plain public fields, which tests
 * fill beforehand and read back afterwards. Queries by channel index return 0 or false beyond the
 * table, while the three switching methods use at() and throw there. Changing a field sends no
 * notice, so a test has to make the widgets read it again.
 */
#pragma once

#include "main/frame/bars/IChannelKernel.h"
#include "main/frame/bars/IProfileKernel.h"

#include <string>
#include <vector>

// A kernel of channels given as a table: per channel its place, colour and switches.
class FakeChannelKernel : public IChannelKernel, public IProfileKernel {
public:
    struct Channel {
        ChannelBoardInfo info;
        // What GetChanBoard() returns. Zero is allowed for a channel that exists, and its info is
        // filled in all the same.
        std::uint32_t boardChannels = 0;
        std::uint32_t color = 0x0000FF;
        bool shown = true;
        bool enabled = true;
        bool osc = false;
        bool calibrated = false;
    };

    // Boards of equal size, numbered from 1; kind 2 (a board) or 0 (a line).
    static FakeChannelKernel Boards(std::uint32_t boards, std::uint32_t perBoard, std::uint32_t kind = 2)
    {
        FakeChannelKernel k;
        for (std::uint32_t b = 0; b < boards; ++b)
            for (std::uint32_t c = 0; c < perBoard; ++c) {
                Channel ch;
                ch.info.line = static_cast<std::uint16_t>(b + 1);
                ch.info.number = static_cast<std::uint16_t>(c + 1);
                ch.info.board = b + 1;
                ch.info.kind = kind;
                ch.boardChannels = perBoard;
                // Red is the low byte. Channel 1 of the first board gets 0x0000C0 + 0x2000 =
                // 0x0020C0. Up to 8 channels the step stays in the green byte (7 × 0x2000 =
                // 0xE000); a ninth would carry into blue.
                ch.color = (b == 0 ? 0x0000C0u : 0xC00000u) + 0x2000u * c;
                k.channels.push_back(ch);
            }
        // Kept apart from the table, so a test can set it to 0 while the channels still name their
        // boards.
        k.boards = boards;
        return k;
    }

    std::vector<Channel> channels;
    std::uint32_t boards = 0;
    bool single = false;
    int state = 0;
    int systemType = 1;
    bool reviewing = false;
    // Words of all boards in one run, board after board.
    std::vector<std::int32_t> serv;
    int updates = 0;
    std::vector<int> switched;
    int switchResult = 1;
    std::vector<std::string> profiles;
    // -1 means that there is no current profile.
    int currentProfile = -1;

    std::uint32_t GetMaxChannel() const override { return static_cast<std::uint32_t>(channels.size()); }
    std::uint32_t GetMaxBoard() const override { return boards; }
    std::uint32_t GetChanBoard(std::uint32_t i, ChannelBoardInfo& info) const override
    {
        // Leaves info untouched.
        if (i >= channels.size())
            return 0;
        info = channels[i].info;
        return channels[i].boardChannels;
    }
    bool IsSingleNumber() const override { return single; }
    std::uint32_t GetChannelColor(std::uint32_t i) const override { return i < channels.size() ? channels[i].color : 0; }
    bool IsShowedChannel(std::uint32_t i) const override { return i < channels.size() && channels[i].shown; }
    bool IsChannelEnabled(std::uint32_t i) const override { return i < channels.size() && channels[i].enabled; }
    bool IsOscChannelEnabled(std::uint32_t i) const override { return i < channels.size() && channels[i].osc; }
    // Flips the flag, as the two methods below do; a caller wanting a definite state must query it
    // first.
    void ShowChannel(std::uint32_t i) override { channels.at(i).shown = !channels.at(i).shown; }
    void ActivateChannel(std::uint32_t i) override { channels.at(i).enabled = !channels.at(i).enabled; }
    void ActivateOscChannel(std::uint32_t i) override { channels.at(i).osc = !channels.at(i).osc; }
    void UpdateShowChannel() override { ++updates; }
    bool IsChannelCalibrated(std::uint32_t i) const override { return i < channels.size() && channels[i].calibrated; }
    int SwitchCalibr(int channel) override
    {
        switched.push_back(channel);
        return switchResult;
    }
    int GetSystemState() const override { return state; }
    int GetSystemType() const override { return systemType; }
    bool IsReviewing() const override { return reviewing; }
    // Points into the vector, so it is valid only until a test assigns new values.
    const std::int32_t* GetServData() override { return serv.empty() ? nullptr : serv.data(); }
    int GetMaxServ() const override { return static_cast<int>(serv.size()); }
    // Makes both inputs visible in the result: value 9 at index 6 gives 96. The index counts
    // through the whole run, not within a board.
    int CalcServ(int value, std::uint32_t index) const override { return value * 10 + static_cast<int>(index); }
    std::uint32_t OscWaveNo() const override { return 7; }

    int GetProfileNames(std::vector<std::string>& names) const override
    {
        names = profiles;
        return currentProfile;
    }
    void SetCurProfile(int profile) override { currentProfile = profile; }
};
