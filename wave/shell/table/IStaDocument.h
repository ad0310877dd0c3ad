#pragma once

#include <cstdint>

// A statistics document that takes the frame table row by row. A fresh document holds one
// blank case and one blank variable after the table's own, which the export removes at the
// end; cases and variables count from 1.
class IStaDocument {
public:
    virtual ~IStaDocument() = default;
    // Inserts count blank cases before case n.
    virtual void AddCases(int n, int count) = 0;
    // The 71 values of case n; NaN leaves a cell empty.
    virtual void SetCaseValues(int n, const double* values) = 0;
    virtual int CaseCount() const = 0;
    virtual int VariableCount() const = 0;
    virtual void DeleteCases(int from, int to) = 0;
    virtual void DeleteVariables(int from, int to) = 0;
    // Writes the document; false when it could not be written.
    virtual bool Close() = 0;
};
