/*
 * Implements the file chooser interface with desktop dialogs built on an optional parent widget.
 */
#pragma once

#include "kernel/core/IFileChooser.h"

class QWidget;

// The kernel's file dialogs over the desktop's file dialog.
class QtFileChooser : public IFileChooser {
public:
    explicit QtFileChooser(QWidget* parent = nullptr) : parent_(parent) {}

    // path is where the dialog starts and, on true, also the result.
    bool chooseFile(bool open, const std::string& filterUtf8, const std::string& defaultExtension,
                    std::filesystem::path& path) override;
    bool chooseFiles(const std::string& filterUtf8, const std::string& defaultExtension,
                     const std::filesystem::path& start, std::vector<std::filesystem::path>& paths) override;

private:
    // Not owned; null is allowed.
    QWidget* parent_;
};
