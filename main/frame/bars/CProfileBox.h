#pragma once

#include <QComboBox>

#include <functional>

class IProfileKernel;

// The drop-down list of the kernel's hardware profiles beside the main tool bar. Choosing one
// makes it the kernel's current profile, then runs the frame's refresh.
class CProfileBox : public QComboBox {
    Q_OBJECT
public:
    CProfileBox(QWidget* parent, IProfileKernel& kernel);

    // What the frame does after a profile was chosen (location windows, view bar, colour boxes).
    std::function<void()> onProfileChanged;

    // Fills the list; a kernel without profiles leaves it as it is.
    void Fill();

private:
    void OnSelected(int index);

    IProfileKernel& m_kernel;
};
