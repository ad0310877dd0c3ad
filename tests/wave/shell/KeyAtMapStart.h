#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "wave/analysis/CProcMan.h"
#include "wave/analysis/TfProgress.h"

// Stands between the processing manager and the frame's status-bar progress, so that a test
// can type a key at the start of a known map: the n-th computation begun while it is attached
// (and, with `counts`, while that says so).
class KeyAtMapStart final : public TfProgress {
public:
    KeyAtMapStart(CProcMan& pm, std::size_t n, std::function<void()> type,
                  std::function<bool()> counts = [] { return true; })
        : pm_(pm), inner_(pm.m_pStatusProgress), n_(n), type_(std::move(type)), counts_(std::move(counts))
    {
        pm_.m_pStatusProgress = this;
    }
    ~KeyAtMapStart() override { pm_.m_pStatusProgress = inner_; }
    KeyAtMapStart(const KeyAtMapStart&) = delete;
    KeyAtMapStart& operator=(const KeyAtMapStart&) = delete;

    void Begin(std::uint32_t textId, std::int32_t range) override
    {
        inner_->Begin(textId, range);
        if (counts_() && ++begun_ == n_)
            type_();
    }
    void Step() override { inner_->Step(); }
    void End() override { inner_->End(); }
    bool Cancelled() override { return inner_->Cancelled(); }
    std::size_t Begun() const { return begun_; }

private:
    CProcMan& pm_;
    TfProgress* inner_;
    std::size_t n_;
    std::function<void()> type_;
    std::function<bool()> counts_;
    std::size_t begun_ = 0;
};
