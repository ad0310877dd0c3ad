#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "wave/files/SaveFailure.h"
#include "wave/shell/table/IStaDocument.h"

// The statistics document as a tab-separated UTF-8 table: a header row of the variable names,
// then one row per case, numbers in the C locale, empty cells where a value is absent.
class TsvStaDocument : public IStaDocument {
public:
    TsvStaDocument(std::filesystem::path path, std::vector<std::string> names);

    void AddCases(int n, int count) override;
    void SetCaseValues(int n, const double* values) override;
    int CaseCount() const override { return static_cast<int>(cases_.size()); }
    int VariableCount() const override { return static_cast<int>(names_.size()); }
    void DeleteCases(int from, int to) override;
    void DeleteVariables(int from, int to) override;
    bool Close() override;
    // Why Close failed: the file and the cause.
    const SaveFailure& failure() const { return failure_; }

private:
    std::filesystem::path path_;
    std::vector<std::string> names_;
    std::vector<std::vector<double>> cases_;
    SaveFailure failure_;
};
