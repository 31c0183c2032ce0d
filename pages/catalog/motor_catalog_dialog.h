#pragma once

#include "motors/catalog/catalog_curves.h"
#include "motors/catalog/catalog_records.h"
#include "motors/catalog/catalog_transport.h"
#include "project/motor_file_data.h"

#include <QDialog>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace thlm {

// The modal window in which the user browses the commercial motors and picks one data file to fly.
// It starts from the built-in catalogue or the listing its cache folder keeps, asks the search
// service for a new list through its transport, and hands back the chosen curve as a motor file:
// exec() gives Accepted after a choice (chosenFile), 2 for "Import .eng or .rse…", Rejected otherwise.
// Its layout, filters and list live in motor_catalog_dialog.cpp, the motor details and the choice in
// motor_catalog_dialog_details.cpp, the listing update in motor_catalog_dialog_listing.cpp.
class MotorCatalogDialog : public QDialog {
public:
    MotorCatalogDialog(QString cacheFolder, std::unique_ptr<MotorCatalogTransport> transport, QWidget* parent);
    ~MotorCatalogDialog() override;

    // Layout, filters and list.
    void buildUi();
    void fillFilters();
    void refreshList();
    QString catalogLine() const;

    // Motor details, curves and the choice.
    void showMotor(const CatalogMotor* motor);
    void showCurve();
    int selectedCurve() const;
    bool canChoose() const;
    int curveCount() const;
    bool curveOffered(int index) const;
    void selectCurve(int index);
    bool selectMotor(const QString& motorId);
    void choose();

    // Listing update and its cache.
    QString cachePath() const;
    void updateListing();
    void listingArrived(const QByteArray& answer, const QString& error);

    // What the self-tests drive and read; the setters act on the widgets as a user would.
    void setManufacturer(const QString& name);
    void setSearchText(const QString& text);
    void setCurvesOnly(bool on);
    int shownMotorCount() const;
    QString statusText() const;
    QStringList rowText(const QString& motorId) const;
    QString detailsText() const;

    QString cacheFolder;
    std::unique_ptr<MotorCatalogTransport> transport;
    MotorCatalog catalog;
    std::vector<const CatalogMotor*> shownMotors;  // into catalog, in table order
    const CatalogMotor* currentMotor = nullptr;
    std::vector<CatalogCurve> curves;              // of currentMotor, in list order
    MotorFileData chosenFile;
    bool updating = false;
    bool fellBack = false;  // motors without a curve shown because none with one matched the search
    bool filling = false;   // the dialog itself refills boxes, table or curve list

    QComboBox* manufacturerBox = nullptr;
    QComboBox* diameterBox = nullptr;
    QComboBox* classBox = nullptr;
    QLineEdit* searchEdit = nullptr;
    QCheckBox* curvesOnlyBox = nullptr;
    QTableWidget* motorTable = nullptr;
    QLabel* detailsLabel = nullptr;
    QListWidget* curveList = nullptr;
    QLabel* curveLabel = nullptr;
    QLabel* statusLabel = nullptr;
    QPushButton* updateButton = nullptr;
    QPushButton* chooseButton = nullptr;
};

}  // namespace thlm
