#pragma once

#include <string>

class IPrintWindow;
class QSize;

// What the test report takes from other parts of the program: the location manager's defect
// summary and the picture window of the test object. Both are empty until their subsystems
// provide them.
class IReportSources {
public:
    virtual ~IReportSources() = default;
    // The summary with CR LF line ends (crlf) or LF ends.
    virtual std::string ReportDefects(bool crlf) = 0;
    // The first picture window, or null; clientSize receives its client area.
    virtual IPrintWindow* PictureWindow(QSize& clientSize) = 0;
};
