#pragma once

#include <string>

// The list row the column formatter fills: a new row with its first cell, the other cells, and
// the frame index the row stands for.
class IParamRowSink {
public:
    virtual ~IParamRowSink() = default;
    virtual void insertRow(int row, const std::string& text) = 0;
    virtual void setCell(int row, int cell, const std::string& text) = 0;
    virtual void setRowData(int row, int frameIndex) = 0;
};
