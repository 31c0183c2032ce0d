#pragma once

// The widgets of the hybrid motor pages (Motor, Propellants and Grain). The window owns every
// widget through Qt parenthood; this record only points at them, and every pointer stays null
// until its page is built.

#include "pages/hybrid/hybrid_review_widgets.h"

#include <QList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QFormLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;
class SimpleLineChart;

namespace thlm {

namespace motorui {
class GrainSketch;
} // namespace motorui

struct HybridPages {
    // Review page and the Burn instant card.
    HybridReviewWidgets review;

    // Motor page: targets.
    QLineEdit* hybridTargetThrustEdit = nullptr;
    QLineEdit* hybridTargetBurnTimeEdit = nullptr;
    QLineEdit* hybridTargetPressureEdit = nullptr;
    QLineEdit* hybridTargetMixtureRatioEdit = nullptr;
    QLineEdit* hybridTargetGrainDiameterEdit = nullptr;
    QPushButton* hybridSizeButton = nullptr;
    QLabel* hybridSizingLabel = nullptr;
    QLabel* hybridTargetCheckLabel = nullptr;

    // Motor page: feed, nozzle and conditions.
    QButtonGroup* hybridFeedGroup = nullptr;
    QList<QPushButton*> hybridFeedButtons;
    QFormLayout* hybridFeedForm = nullptr;
    QLabel* hybridFeedNoteLabel = nullptr;
    QLineEdit* hybridOxidizerMassFlowEdit = nullptr;
    QLabel* hybridTankVolumeLabel = nullptr;
    QLineEdit* hybridTankVolumeEdit = nullptr;
    QLineEdit* hybridTankFillEdit = nullptr;
    QLabel* hybridTankTemperatureLabel = nullptr;
    QLineEdit* hybridTankTemperatureEdit = nullptr;
    QLabel* hybridSupplyPressureLabel = nullptr;
    QLineEdit* hybridSupplyPressureEdit = nullptr;
    QLabel* hybridSupplyTemperatureLabel = nullptr;
    QLineEdit* hybridSupplyTemperatureEdit = nullptr;
    QLineEdit* hybridInjectorCdEdit = nullptr;
    QLineEdit* hybridOrificeDiameterEdit = nullptr;
    QLineEdit* hybridOrificeCountEdit = nullptr;
    QLineEdit* hybridBurnTimeEdit = nullptr;
    QLineEdit* hybridThroatDiameterEdit = nullptr;
    QLineEdit* hybridExpansionRatioEdit = nullptr;
    QLineEdit* hybridAmbientPressureEdit = nullptr;
    QLineEdit* hybridCStarEfficiencyEdit = nullptr;
    QLineEdit* hybridNozzleEfficiencyEdit = nullptr;
    QLineEdit* hybridDivergentAngleEdit = nullptr;
    QLineEdit* hybridConvergentAngleEdit = nullptr;
    QLabel* hybridHardwareMassLabel = nullptr;
    QLineEdit* hybridHardwareMassEdit = nullptr;
    QCheckBox* hybridIgnitionCheck = nullptr;
    QLabel* hybridChamberVolumeLabel = nullptr;
    QLineEdit* hybridChamberVolumeEdit = nullptr;

    // Propellants page: the pair, the fuel density, the law and its chart.
    QComboBox* hybridOxidizerCombo = nullptr;
    QComboBox* hybridFuelCombo = nullptr;
    QCheckBox* hybridOwnDensityCheck = nullptr;
    QLineEdit* hybridFuelDensityEdit = nullptr;
    QLineEdit* hybridDensitySourceEdit = nullptr;
    QLabel* hybridTableNoteLabel = nullptr;
    QComboBox* hybridLawCombo = nullptr;
    QLineEdit* hybridLawNameEdit = nullptr;
    QLineEdit* hybridLawCoefficientEdit = nullptr;
    QLineEdit* hybridLawExponentEdit = nullptr;
    QComboBox* hybridLawBasisCombo = nullptr;
    QLineEdit* hybridLawFluxMinEdit = nullptr;
    QLineEdit* hybridLawFluxMaxEdit = nullptr;
    QLineEdit* hybridLawSourceEdit = nullptr;
    QLineEdit* hybridLawConditionsEdit = nullptr;
    QLabel* hybridLawNoteLabel = nullptr;
    SimpleLineChart* hybridLawChart = nullptr;
    QLabel* hybridLawChartNoteLabel = nullptr;

    // Grain page.
    QLineEdit* hybridGrainDiameterEdit = nullptr;
    QLineEdit* hybridPortDiameterEdit = nullptr;
    QLineEdit* hybridGrainLengthEdit = nullptr;
    QLabel* hybridGrainSummaryLabel = nullptr;
    motorui::GrainSketch* hybridSectionSketch = nullptr;
};

} // namespace thlm
