#pragma once

#include <QString>
#include <QtGlobal>

#include <filesystem>

// Where a test saves the renderings a person looks at: the folder that the environment
// variable AE_TEST_RENDERINGS names, or else the test's own temporary folder (removed with it).
inline std::filesystem::path RenderingFolder(const std::filesystem::path& own)
{
    const QString chosen = qEnvironmentVariable("AE_TEST_RENDERINGS");
    if (chosen.isEmpty())
        return own;
    std::error_code ec;
    std::filesystem::create_directories(chosen.toStdString(), ec);
    return std::filesystem::path(chosen.toStdString());
}
