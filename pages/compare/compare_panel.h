#pragma once

// The Compare tab: the kept results and the present result, a chosen pair of them compared side
// by side, and the kept wind-tunnel solves. The panel changes no project data: every request goes
// to its owner through a hook, and the owner answers with a fresh State.

#include "project/kept_result.h"
#include "project/wind_tunnel_study.h"

#include <QString>
#include <QWidget>

#include <functional>
#include <vector>

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTableWidget;
class QToolButton;
class SimpleLineChart;

namespace thlm {

class ComparePanel : public QWidget {
public:
    struct State {
        std::vector<KeptResult> records;
        bool hasPresent = false;
        KeptResult present;  // named "Present result (not kept)"; meaningful only with hasPresent
        QString presentReason;
        std::vector<WindTunnelStudy> studies;
        bool canKeep = false;
        QString keepReason;
        bool canLoadInputs = false;
        QString loadReason;
    };

    explicit ComparePanel(QWidget* parent = nullptr);
    ~ComparePanel() override;

    void setState(const State& state);
    void setSolving(bool solving);
    void setPage(int page);
    bool selectPair(const QString& baselineId, const QString& candidateId);
    bool selectStudies(int baseline, int candidate);
    void selectRecordRow(int row);
    void selectStudyRow(int row);
    // The present result for "present", else the first record with that id; null when none.
    const KeptResult* entry(const QString& key) const;
    // Moves `list` directly before `anchor` (first) or after it, in the anchor's layout.
    static void placeList(QWidget* list, QWidget* anchor, bool first);
    QString resultsText() const;
    QString studiesText() const;

    std::function<QString()> defaultName;
    std::function<void(const QString& name)> onKeep;
    std::function<void(int index, const QString& name)> onRenameResult;
    std::function<void(int index)> onRemoveResult;
    std::function<void(int index)> onLoadInputs;
    std::function<void(int index, const QString& name)> onRenameStudy;
    std::function<void(int index)> onRemoveStudy;
    std::function<void()> onOpenStudio;

    State state;
    bool solving = false;
    bool filling = false;

    QTabWidget* pageTabs = nullptr;
    QWidget* keptCard = nullptr;
    QLabel* keptEmptyLabel = nullptr;
    QTableWidget* recordsTable = nullptr;
    QToolButton* provenanceToggle = nullptr;
    QLabel* provenanceLabel = nullptr;
    QPushButton* keepResultButton = nullptr;
    QPushButton* renameResultButton = nullptr;
    QPushButton* removeResultButton = nullptr;
    QPushButton* loadInputsButton = nullptr;
    QWidget* compareCard = nullptr;
    QComboBox* baselineCombo = nullptr;
    QComboBox* candidateCombo = nullptr;
    QLabel* presentReasonLabel = nullptr;
    QLabel* noticeLabel = nullptr;
    QWidget* comparisonArea = nullptr;
    QLabel* caveatCountLabel = nullptr;
    QTableWidget* differenceTable = nullptr;
    SimpleLineChart* thrustChart = nullptr;
    QLabel* thrustNotesLabel = nullptr;
    SimpleLineChart* altitudeChart = nullptr;
    QLabel* caveatsLabel = nullptr;
    QToolButton* warningsToggle = nullptr;
    QLabel* warningsLabel = nullptr;
    QTableWidget* inputsTable = nullptr;

    QWidget* studyCompareCard = nullptr;
    QComboBox* studyBaselineCombo = nullptr;
    QComboBox* studyCandidateCombo = nullptr;
    QLabel* studyNoticeLabel = nullptr;
    QWidget* studyComparisonArea = nullptr;
    QLabel* studyCaveatCountLabel = nullptr;
    QTableWidget* studyDifferenceTable = nullptr;
    QLabel* studyCaveatsLabel = nullptr;
    QWidget* studiesCard = nullptr;
    QLabel* studiesEmptyLabel = nullptr;
    QTableWidget* studiesTable = nullptr;
    QPushButton* renameStudyButton = nullptr;
    QPushButton* removeStudyButton = nullptr;

private:
    void buildResultsPage(QWidget* page);
    QWidget* buildComparisonCard();
    void buildStudiesPage(QWidget* page);
    void fillRecords();
    void fillStudies();
    void showComparison();
    void showStudyComparison();
    void updateButtons();
    void showSelectedProvenance();

    // The candidate stands on the baseline's record only because nothing else was there to fall
    // back to (no present result): the next present result takes its place. A choice of the user's
    // clears it.
    bool candidateFellOnBaseline = false;
};

// The provenance lines of a record, for tooltips and the provenance label.
QString recordProvenanceText(const KeptResult& record, bool present);

}  // namespace thlm
