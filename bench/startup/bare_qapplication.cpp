// The yardstick for the program's own start-up: a process that makes a Qt Widgets application, as
// the program does before anything else, and exits. Whatever the program takes beyond this is its
// own start-up work. Like the program's command-line modes it takes the offscreen platform when no
// platform and no display are given.
#include <QApplication>
#include <QtGlobal>

int main(int argc, char* argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") && qEnvironmentVariableIsEmpty("DISPLAY") &&
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    return 0;
}
