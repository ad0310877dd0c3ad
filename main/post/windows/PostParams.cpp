/*
 * Holds the key tables behind the windows' parameter lists, converts old list positions to keys
 * and composes window titles. DependenceList and HistogramList pair the tables with names from the
 * string table; the title functions then look keys up in such a list. They also repair the
 * descriptor they are given, so making a title can change which parameter a window plots.
 */
#include "main/post/windows/PostParams.h"

#include "platform/StringTable.h"

#include <algorithm>
#include <iterator>

namespace post_params {

namespace {

struct KeyName {
    int key;
    std::uint32_t text;
};

// The order is what the operator sees, and the first entry is the key MakeTitle falls back to when
// given this list.
constexpr KeyName kDependence[] = {
    {5, 21002},  {4, 21004},  {11, 21017}, {13, 21014}, {14, 21024}, {15, 21012}, {16, 21086},
    {1, 21077},  {20, 21095}, {21, 21096}, {22, 21097}, {63, 21094}, {23, 21098}, {62, 21039},
    {2, 21084},  {10, 21016}, {29, 21026}, {8, 21090},  {81, 21091}, {12, 21018},
};

// The list of version 22 and older: key 81 came later.
constexpr int kOldDependence[] = {5, 4, 11, 13, 14, 15, 16, 1, 20, 21, 22, 63, 23, 62, 2, 10, 29, 8, 12};

constexpr KeyName kHistogram[] = {
    {5, 21002},  {11, 21017}, {13, 21014}, {14, 21024}, {15, 21012}, {16, 21086},
    {23, 21098}, {61, 21036}, {8, 21090},  {81, 21091}, {12, 21018},
};
// These positions are part of the stored format: inserting or moving an entry would change the
// meaning of old configurations. Position 8 is key 8 and position 9 is key 12, though the current
// list has 81 between them.
constexpr int kOldHistogram[] = {5, 11, 13, 14, 15, 16, 23, 61, 8, 12};

constexpr std::uint32_t kDifferential = 21037;
constexpr std::uint32_t kCumulative = 21038;
constexpr std::uint32_t kSummed = 20450;

// The result points into the list, so it holds just while the list lives unchanged.
const Param* Find(const std::vector<Param>& list, int key)
{
    const auto it = std::find_if(list.begin(), list.end(), [key](const Param& p) { return p.key == key; });
    return it == list.end() ? nullptr : &*it;
}

} // namespace

std::vector<Param> DependenceList(const plat::StringTable& strings, const std::vector<std::string>& parametricNames)
{
    std::vector<Param> list;
    for (const KeyName& k : kDependence)
        list.push_back({k.key, strings.get(k.text)});
    // Inputs are numbered by their place in the names: the third gets key 1003. MakeTitle relies
    // on these keys lying above 1000.
    for (std::size_t i = 0; i < parametricNames.size(); ++i)
        list.push_back({1001 + static_cast<int>(i), parametricNames[i]});
    return list;
}

std::vector<Param> HistogramList(const plat::StringTable& strings)
{
    std::vector<Param> list;
    for (const KeyName& k : kHistogram)
        list.push_back({k.key, strings.get(k.text)});
    return list;
}

int OldHistogramKey(int position)
{
    return position < 0 || position >= static_cast<int>(std::size(kOldHistogram)) ? -1 : kOldHistogram[position];
}

std::string ModuleName(const std::vector<Param>& modules, int module)
{
    std::string name;
    for (const Param& m : modules) {
        // Stopping at the first larger key requires a list in ascending order. With entries for
        // channels 0, 4 and 8, module 5 gets the name of entry 4.
        if (m.key > module)
            break;
        name = m.name;
    }
    return name;
}

int OldDependenceKey(int position, int parametricCount)
{
    constexpr int fixed = static_cast<int>(std::size(kOldDependence));
    if (position < 0 || position >= fixed + parametricCount)
        return -1;
    // The 19 fixed positions come first, then the parametric inputs: position 18 gives key 12,
    // position 20 gives 1002.
    return position < fixed ? kOldDependence[position] : 1001 + (position - fixed);
}

std::string MakeTitle(TAG_POST_WND_DESC& desc, const std::vector<Param>& list, const std::string& moduleText,
                      const std::string& moduleName)
{
    if (list.empty())
        return {};
    // The key is taken by reference, so a replacement lands in the descriptor itself. X and Y must
    // name something and are replaced; an unknown Z is left as it is and drops out of the title.
    const auto text = [&](std::int32_t& key, bool replace) -> std::string {
        const Param* p = Find(list, key);
        if (p == nullptr) {
            if (!replace)
                return {};
            key = list.front().key;
            p = &list.front();
        }
        std::string name = p->name;
        if (key > 1000)
            name += " (" + moduleText + " " + moduleName + ") ";
        return name;
    };
    const std::string x = text(desc.xKey, true);
    const std::string y = text(desc.yKey, true);
    const std::string z = text(desc.zKey, false);
    return (z.empty() ? std::string() : z + " / ") + y + " / " + x;
}

std::string MakeHistTitle(TAG_HIST_WND_DESC& desc, const std::vector<Param>& list, const plat::StringTable& strings)
{
    if (list.empty())
        return {};
    const Param* x = Find(list, desc.xKey);
    if (x == nullptr) {
        desc.xKey = list.front().key;
        x = &list.front();
    }
    // Y is optional here: an unknown key stays in the descriptor and adds nothing to the title.
    const Param* y = Find(list, desc.yKey);
    const std::string yPart = y == nullptr ? std::string() : y->name + " / ";
    std::string title;
    if (desc.distribution == 0)
        title = strings.get(kDifferential) + yPart + x->name;
    else if (desc.distribution == 1)
        title = strings.get(kCumulative) + yPart + x->name;
    if (desc.summed != 0)
        title += strings.get(kSummed);
    return title;
}

} // namespace post_params
