/*
 * Answers the model's questions about its surroundings from public fields a test fills in, and
 * collects message texts instead of showing them. Graphs are kept as plain pointers, so a
 * registered model must still exist when it is looked up.
 */
#pragma once

#include "main/graphs/model/IGraphHost.h"

#include <map>
#include <string>
#include <vector>

class FakeGraphHost : public IGraphHost {
public:
    TAG_AMP_CRITERION AmpCriterion() const override { return criterion; }
    ClusterMapSettings ClusterSettings() const override { return cluster; }
    const GraphModel* FindGraphByType(std::int32_t type) const override
    {
        const auto it = graphs.find(type);
        /* An unknown type gives null and adds no entry, as operator[] would. */
        return it == graphs.end() ? nullptr : it->second;
    }
    std::filesystem::path CurrentFolder() const override { return currentFolder; }
    std::filesystem::path PictureFolder() const override { return pictureFolder; }
    void ShowMessage(const std::string& text) override { messages.push_back(text); }

    TAG_AMP_CRITERION criterion{};
    ClusterMapSettings cluster;
    std::map<std::int32_t, const GraphModel*> graphs;
    std::filesystem::path currentFolder;
    std::filesystem::path pictureFolder;
    std::vector<std::string> messages;
};
