#include "main/frame/app/CMainApp.h"

#include <QApplication>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    CMainApp program;
    return program.Run();
}
