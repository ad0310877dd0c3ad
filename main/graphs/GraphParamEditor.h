#pragma once

struct GraphEnvironment;
struct GraphParamValues;
class IGraphParamOwner;
class QWidget;

// Runs the graph parameters dialog over the values a graph window gathered: fills the
// dialog's exchange members from them and, on OK, writes the operator's choices back.
class GraphParamEditor {
public:
    // False when the dialog was cancelled or the environment offers no dialog host.
    static bool Edit(GraphEnvironment& env, IGraphParamOwner& owner, QWidget* parent, GraphParamValues& values);
};
