#pragma once

#include "main/location/CVelocityMeas.h"

struct LocSetupEnvironment;
class QWidget;

// The program's editor of velocity measurement schemes: the scheme dialog over the given
// window, and its file reading and writing without showing it.
class CVelocityEditor final : public IVelocityEditor {
public:
    explicit CVelocityEditor(LocSetupEnvironment& env, QWidget* parent = nullptr) : env_(env), parent_(parent) {}

    bool Edit(VelocityScheme& scheme, std::string& fileName) override;
    bool Load(const std::string& name, VelocityScheme& scheme, std::string& fileName) override;
    bool Save(const std::string& name, const VelocityScheme& scheme) override;

private:
    LocSetupEnvironment& env_;
    QWidget* parent_;
};
