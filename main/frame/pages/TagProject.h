#pragma once

#include <cstddef>
#include <cstdint>

#pragma pack(push, 1)
// The placement of a window as the desktop records keep it: length, flags, show command,
// minimised and maximised positions, normal rectangle.
struct TAG_WINDOW_PLACEMENT {
    std::uint32_t length;
    std::uint32_t flags;
    std::uint32_t showCmd;
    std::int32_t minPosition[2];
    std::int32_t maxPosition[2];
    std::int32_t normal[4];  // left, top, right, bottom
};

// The open project, held by the frame and stored whole in the project file.
struct TAG_PROJECT {
    std::uint32_t open;                 // 1 while a project is open; stored as 1
    TAG_WINDOW_PLACEMENT placement;     // of the project workspace pane
    char folder[260];                   // text field: the project folder
    char name[260];                     // text field: the project name
    std::uint32_t entryCount;           // items of the project tree
    std::uint8_t reserved[64];
};

// One item of the project tree: its parent's text (empty at the top level) and its own.
struct TAG_PROJECT_ENTRY {
    char parent[260];
    char text[260];
};
#pragma pack(pop)

static_assert(sizeof(TAG_WINDOW_PLACEMENT) == 44);
static_assert(sizeof(TAG_PROJECT) == 636);
static_assert(offsetof(TAG_PROJECT, folder) == 48);
static_assert(offsetof(TAG_PROJECT, name) == 308);
static_assert(offsetof(TAG_PROJECT, entryCount) == 568);
static_assert(sizeof(TAG_PROJECT_ENTRY) == 520);
