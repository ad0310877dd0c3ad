#pragma once

#include "main/graphs/model/IProgressDialog.h"

#include <functional>
#include <string>
#include <vector>

// Stands for the progress dialog; onPump runs at each position as the messages a real
// dialog serves would.
class FakeProgressDialog : public IProgressDialog {
public:
    void Open(const std::string& text, int lower, int upper) override
    {
        caption = text;
        range = {lower, upper};
        open = true;
    }
    void SetPos(int position) override
    {
        positions.push_back(position);
        if (onPump)
            onPump(position);
    }
    void Close() override { open = false; }

    std::string caption;
    std::pair<int, int> range;
    std::vector<int> positions;
    bool open = false;
    std::function<void(int)> onPump;
};
