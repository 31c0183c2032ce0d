#pragma once

#include <QMainWindow>
#include <QString>

namespace thlm {

// The one main window: every page, the project and the solvers meet here. Its methods live in
// files by concern; this file holds construction and the frame.
class MainWindow : public QMainWindow {
public:
    explicit MainWindow(const QString& databasePath, QWidget* parent = nullptr);

    const QString& databasePath() const { return m_databasePath; }

private:
    QString m_databasePath;
};

} // namespace thlm
