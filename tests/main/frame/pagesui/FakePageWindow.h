/*
 * Keeps a show command and a settings value per page in two vectors indexed by page, with live_ as
 * the working value of the current page. SetCurrentPage loads live_ from its page's slot and
 * StoreCurrentPage writes it back, so a changed live_ is lost on a switch unless stored first.
 */
#pragma once

#include "main/frame/pages/IPageWindow.h"

#include <string>
#include <vector>

// A window with per-page state: its show command and a settings value for each page, and a
// shared log of switches and activations.
class FakePageWindow : public IPageWindow {
public:
    // Both vectors need an entry for each page. The log is not owned and must outlive the window.
    FakePageWindow(std::string title, std::vector<int> show, std::vector<int> state, std::vector<std::string>* log)
        : title_(std::move(title)), show_(std::move(show)), state_(std::move(state)), log_(log)
    {
    }

    std::string Title() const override { return title_; }
    void SetCurrentPage(int page) override
    {
        current_ = page;
        live_ = state_[static_cast<std::size_t>(page)];
        maximised_ = show_[static_cast<std::size_t>(page)] == 3;
        log_->push_back("switch " + title_);
    }
    int IsOnPage(int page) const override { return show_[static_cast<std::size_t>(page)]; }
    void StoreCurrentPage() override { state_[static_cast<std::size_t>(current_)] = live_; }
    void ShowOnPage(int page, int) override { show_[static_cast<std::size_t>(page)] = 1; }
    void HideOnPage(int page) override { show_[static_cast<std::size_t>(page)] = 0; }
    void RemapPages(int count, const std::vector<std::pair<int, int>>& pairs) override
    {
        // A page that no pair names as its target gets the live value: states 11, 12, 13 with
        // live_ 99 and the pairs (2,0) and (0,2) become 13, 99, 11.
        std::vector<int> state(static_cast<std::size_t>(count), live_);
        for (const auto& [from, to] : pairs)
            state[static_cast<std::size_t>(to)] = state_[static_cast<std::size_t>(from)];
        state_ = state;
        // The window is on no page until ShowOnPage is called again.
        show_.assign(static_cast<std::size_t>(count), 0);
        current_ = 0;
    }

    int live_ = 0;
    int current_ = 0;
    bool maximised_ = false;
    std::string title_;
    std::vector<int> show_;
    std::vector<int> state_;

private:
    std::vector<std::string>* log_;
};
