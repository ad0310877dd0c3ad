/*
 * Starts Qt, passes the arguments without the program name to CKembraApp, and runs the event loop,
 * or returns 1 if InitInstance fails.
 */
#include <QApplication>

#include <string>
#include <vector>

#include "wave/shell/CKembraApp.h"

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QApplication::setOrganizationName("Mirosten");
    QApplication::setApplicationName(CKembraApp::ApplicationName);
    std::vector<std::string> args;
    for (const QString& a : QApplication::arguments().mid(1))
        args.push_back(a.toStdString());
    CKembraApp app;
    if (!app.InitInstance(args))
        return 1;
    return QApplication::exec();
}
