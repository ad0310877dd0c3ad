#pragma once

#include <cstdint>
#include <vector>

// The configuration wizard's counts without any window: the system type, the lines (or
// boards) with their modules (or channels), the line being edited and the total, and the tree
// the wizard shows of them.
class WizardCounts {
public:
    static constexpr int kTypes = 4;
    static constexpr int kMaxLines = 1000;
    static constexpr int kMaxCount = 1000;

    // The modules of a new line (type 0) or the channels of a new board.
    static std::uint32_t DefaultCount(int type);
    // Board systems have fixed channels per board.
    bool CountEditable() const { return type_ == 0; }
    bool IsBoardSystem() const { return type_ != 0; }

    // A new type: every line takes the type's default count.
    void ApplyType(int type);
    // The up-down controls: a negative delta is the up arrow. A step that would leave the
    // range is ignored. Fewer lines than the current one make line 0 current.
    void StepLines(int delta);
    void StepCount(int delta);
    // A number typed into the edits: taken as it stands when it lies in range, else ignored.
    void SetLines(int lines);
    void SetCount(long long count);
    void SelectLine(int line);

    int Type() const { return type_; }
    int Lines() const { return static_cast<int>(counts_.size()); }
    const std::vector<std::uint32_t>& Counts() const { return counts_; }
    int CurrentLine() const { return current_; }
    std::uint32_t CurrentCount() const { return counts_[static_cast<std::size_t>(current_)]; }
    std::uint32_t Total() const;

    // One line of the tree: its number from 1 and the numbers of its leaves (modules count
    // from 1 on every line, channels run on through all boards).
    struct TreeLine {
        int number = 0;
        std::vector<int> leaves;
    };
    std::vector<TreeLine> Tree() const;

private:
    int type_ = 0;
    std::vector<std::uint32_t> counts_{0};
    int current_ = 0;
};
