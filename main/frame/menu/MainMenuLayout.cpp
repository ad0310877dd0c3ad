#include "main/frame/menu/MainMenuLayout.h"

#include <initializer_list>

namespace {

// In the lists below 0 stands for a separator.
std::vector<MenuEntry> Items(std::initializer_list<int> ids)
{
    std::vector<MenuEntry> items;
    for (int id : ids) {
        MenuEntry e;
        e.kind = id == 0 ? MenuEntry::Kind::Separator : MenuEntry::Kind::Command;
        e.id = id;
        items.push_back(e);
    }
    return items;
}

std::vector<MenuEntry> OptionsItems()
{
    std::vector<MenuEntry> items = Items({32780, 32936, 32806, 32937, 32873, 0, 32787, 32826});
    MenuEntry hardware;
    hardware.kind = MenuEntry::Kind::Popup;
    hardware.textId = 27112;
    hardware.items = Items({32894, 0, 32807, 32779});
    items.push_back(hardware);
    for (MenuEntry& e : Items({0, 32804, 32952, 32938}))
        items.push_back(e);
    return items;
}

std::vector<MenuPopup> BuildPopups()
{
    return {
        {27027, Items({32817, 32917, 32896, 0, 32877, 32899, 0, 32956, 32955, 32958, 0, 32909, 32811, 32793, 0,
                       32821, 32782, 32897, 32786, 32876, 0, 32778, 32890, 32863, 0, 57616, 0, 57626, 0, 57665})},
        {27050, Items({59392, 32861, 32925, 32970, 32828, 59393, 0, 32957, 32805, 32831, 32961, 0, 32911, 32785,
                       32783, 32959, 0, 32801, 32802, 32796})},
        {27067, Items({32771, 32773, 32772, 0, 32871, 32892, 32920, 32960, 0, 32903, 32904, 32902, 0, 32810, 32948,
                       0, 32777})},
        {27081, Items({32868, 32866, 32869, 32885, 0, 32953, 32954, 0, 32886, 32887, 32888, 32889, 0, 32930, 32931,
                       32932, 32933})},
        {27096, Items({32939, 32940, 32950, 32962})},
        {27101, OptionsItems()},
        {27116, Items({32926, 32951, 57648, 32943, 0, 32901, 57650, 57651, 57649})},
        {27125, Items({57666, 57667, 0, 57664})},
    };
}

} // namespace

const std::vector<MenuPopup>& MainMenuLayout::Popups()
{
    static const std::vector<MenuPopup> popups = BuildPopups();
    return popups;
}

bool MainMenuLayout::IsInitiallyGrayed(int id)
{
    return id == 32773 || id == 32871 || id == 32892;
}
