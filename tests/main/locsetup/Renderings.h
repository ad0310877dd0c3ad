#pragma once

#include "SaveRendering.h"

#include <QCoreApplication>
#include <QTest>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>

// Pictures of the dialogs for a person to look at: one temporary folder per run, removed at
// the end unless AE_KEEP_RENDERINGS is set (its path is then printed).
class Renderings {
public:
    static void Save(QWidget& widget, const std::string& name)
    {
        if (!widget.isVisible()) {
            widget.show();
            (void)QTest::qWaitForWindowExposed(&widget);
        }
        QCoreApplication::processEvents();
        SaveRendering(widget, QString::fromStdString((Folder() / (name + ".png")).string()));
    }

private:
    struct Holder {
        std::filesystem::path path;
        bool keep = std::getenv("AE_KEEP_RENDERINGS") != nullptr;
        Holder()
        {
            std::string pattern = (std::filesystem::temp_directory_path() / "ae-locsetup-XXXXXX").string();
            if (::mkdtemp(pattern.data()) != nullptr)
                path = pattern;
            if (keep)
                std::cout << "renderings in " << path << std::endl;
        }
        ~Holder()
        {
            std::error_code ec;
            if (!keep && !path.empty())
                std::filesystem::remove_all(path, ec);
        }
    };
    static const std::filesystem::path& Folder()
    {
        static Holder holder;
        return holder.path;
    }
};
