/*
 * Derives group names from the file filters and finds an index by comparing them.
 */
#include "main/frame/pages/ProjectGroups.h"

#include "platform/StringTable.h"

std::string ProjectGroupName(const plat::StringTable& strings, std::size_t group)
{
    // at() throws for a group of 6 or more.
    const std::string& filter = strings.get(kProjectGroups.at(group).filterId);
    // Without a "(" the whole filter is the name.
    return filter.substr(0, filter.find('('));
}

int ProjectGroupIndex(const plat::StringTable& strings, const std::string& text)
{
    for (std::size_t i = 0; i < kProjectGroups.size(); ++i)
        if (text == ProjectGroupName(strings, i))
            return static_cast<int>(i);
    return -1;
}
