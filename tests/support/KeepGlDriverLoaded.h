#pragma once

#include <dlfcn.h>
#include <link.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

// Keeps Mesa's software GL driver loaded until the process ends. The driver leaves one small
// allocation behind when a GL widget closes; loaded the usual way it is unloaded before
// LeakSanitizer looks, which then cannot say whose the allocation was (an "<unknown module>")
// and no suppression can name it. Loaded once more here with RTLD_NODELETE, its code stays,
// and the system-library suppressions cover it. Call before the application starts; test
// support only. The driver's folder is found at run time: LIBGL_DRIVERS_PATH, then the "dri"
// folder beside the C library.
inline void KeepGlDriverLoaded()
{
    std::vector<std::filesystem::path> folders;
    if (const char* paths = std::getenv("LIBGL_DRIVERS_PATH")) {
        std::string list = paths;
        for (std::size_t start = 0; start <= list.size();) {
            const std::size_t end = std::min(list.find(':', start), list.size());
            if (end > start)
                folders.emplace_back(list.substr(start, end - start));
            start = end + 1;
        }
    }
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* data) {
            const std::filesystem::path library = info->dlpi_name ? info->dlpi_name : "";
            if (library.filename().string().rfind("libc.so", 0) == 0)
                static_cast<std::vector<std::filesystem::path>*>(data)->push_back(library.parent_path() / "dri");
            return 0;
        },
        &folders);
    for (const std::filesystem::path& folder : folders) {
        const std::filesystem::path driver = folder / "swrast_dri.so";
        std::error_code ec;
        if (std::filesystem::exists(driver, ec) && dlopen(driver.c_str(), RTLD_LAZY | RTLD_NODELETE))
            return;
    }
}
