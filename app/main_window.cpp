#include "app/main_window.h"

#include "app/identity/build_identity.h"

namespace thlm {

MainWindow::MainWindow(const QString& databasePath, QWidget* parent)
    : QMainWindow(parent), m_databasePath(databasePath)
{
    setWindowTitle(QString::fromUtf8(productName));
    resize(1280, 820);
}

} // namespace thlm
