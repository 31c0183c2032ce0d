/*
 * Builds the main window's toolbar, header, tabbed pages and status bar, and colours the parts
 * that carry their own style. buildUi creates the widgets and keeps those needed later in members,
 * which the theme methods then restyle from the tokens of the effective appearance. Order matters
 * while building: the motor card must exist before the Define page that places it, and the fields
 * must exist before validators are applied. The header logo and the status pill are redrawn by
 * separate methods, so a theme change can repeat that work without rebuilding anything.
 */
#include "app/window/main_window.h"
#include "ui/eliding_label.h"

#include "identity/build_identity.h"
#include "ui/page_building.h"
#include "ui/section_list.h"
#include "ui/shown_tabs.h"
#include "pages/compare/compare_panel.h"
#include "project/units.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QDoubleValidator>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace thlm {

namespace {

// The button is created without a parent; addWidget hands its ownership to the toolbar. The
// pointer is returned so the caller can connect or keep it.
QPushButton* toolbarButton(QToolBar* bar, const QString& text)
{
    auto* button = new QPushButton(text);
    bar->addWidget(button);
    return button;
}

} // namespace

// Pairs a section list at the left with a stack of pages at the right. The titles in pages and the
// widgets in pageWidgets are matched by index, so both need the same length and order: title 2
// opens pageWidgets[2]. tabs and sectionList are outputs, set here for the caller. titleCard may
// be null.
QWidget* MainWindow::buildCompositePage(QTabWidget*& tabs, const QStringList& pages, QListWidget*& sectionList,
                                        int minimumWidth, int maximumWidth, int listMinimumHeight, QWidget* titleCard,
                                        const QList<QWidget*>& pageWidgets)
{
    tabs = new QTabWidget;
    for (qsizetype i = 0; i < pages.size(); ++i)
        tabs->addTab(pageWidgets[i], pages[i]);
    // The tab widget serves just as a page stack; the section list takes over the choosing.
    tabs->tabBar()->hide();

    auto* container = new QWidget;
    auto* outer = new QVBoxLayout(container);
    outer->setContentsMargins(4, 6, 4, 6);
    outer->setSpacing(12);
    if (titleCard)
        outer->addWidget(titleCard);
    auto* row = new QHBoxLayout;
    row->setSpacing(12);

    auto* sidebar = new QWidget;
    // Has the same object name as the root widget in buildUi, so a style rule written for that
    // name applies to both.
    sidebar->setObjectName(QStringLiteral("appRoot"));
    sidebar->setMinimumWidth(minimumWidth);
    sidebar->setMaximumWidth(maximumWidth);
    auto* sideLayout = new QVBoxLayout(sidebar);
    sideLayout->setContentsMargins(0, 0, 0, 0);
    sideLayout->setSpacing(12);
    // uiCard hands back the card's inner layout through body, and the list goes into it.
    QVBoxLayout* body = nullptr;
    QWidget* sections = uiCard(QStringLiteral("Sections"), QString(), body);
    sectionList = new QListWidget;
    sectionList->addItems(pages);
    sectionList->setSelectionMode(QAbstractItemView::SingleSelection);
    sectionList->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    sectionList->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    sectionList->setMinimumHeight(listMinimumHeight);
    sectionList->setSpacing(4);
    body->addWidget(sectionList);
    sideLayout->addWidget(sections);
    // Compares addresses, not contents: it is true only when the caller passed the
    // defineSectionList member itself. The card must have been built before this call, or the
    // sidebar is laid out without it.
    if (&sectionList == &defineSectionList && defineMotorCard)
        sideLayout->addWidget(defineMotorCard);
    sideLayout->addStretch(1);

    row->addWidget(sidebar);
    // The stretch of 1 gives the pages the width that the sidebar, held between its minimum and
    // maximum, leaves over.
    row->addWidget(tabs, 1);
    outer->addLayout(row, 1);

    // Row 0 and the first section are current from here on.
    linkSectionList(sectionList, tabs);
    return container;
}

// Meant to run once per window, since it creates widgets and overwrites the members that point to
// them. The order of the steps below is part of how it works.
void MainWindow::buildUi()
{
    updateWindowTitle();
    resize(1500, 980);

    const QImage big(uiAssetPath(QStringLiteral("kvr-app-icon.png")));
    // If the image cannot be decoded here, the path goes straight to QIcon and no sizes are
    // prepared.
    if (big.isNull()) {
        setWindowIcon(QIcon(uiAssetPath(QStringLiteral("kvr-app-icon.png"))));
    } else {
        // A separate drawing serves the sizes up to 32 pixels; without it the large one is scaled
        // down for them as well.
        QImage small(uiAssetPath(QStringLiteral("kvr-app-icon-small.png")));
        if (small.isNull())
            small = big;
        QIcon icon;
        // Each size is a bounding box because the aspect ratio is kept: a 1024 x 512 image gives
        // 32 x 16 at size 32.
        for (int size : {16, 20, 24, 32})
            icon.addPixmap(QPixmap::fromImage(small.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        for (int size : {48, 64, 128, 256, 512})
            icon.addPixmap(QPixmap::fromImage(big.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        setWindowIcon(icon);
    }

    buildMenuBar();

    QToolBar* bar = addToolBar(QString());
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setIconSize(QSize(18, 18));
    // The lambdas here take no argument, so the checked flag that clicked sends is dropped and
    // does not reach the methods.
    connect(toolbarButton(bar, QStringLiteral("New")), &QPushButton::clicked, this,
            [this]() { newProjectFromChooser(); });
    connect(toolbarButton(bar, QStringLiteral("Load")), &QPushButton::clicked, this,
            [this]() { loadProject(); });
    connect(toolbarButton(bar, QStringLiteral("Save")), &QPushButton::clicked, this, [this]() { saveProject(); });
    connect(toolbarButton(bar, QStringLiteral("Save As")), &QPushButton::clicked, this, [this]() { saveProjectAs(); });
    // The expanding spacer takes up the free width and pushes the buttons added after it to the
    // right end.
    auto* spacer = new QWidget;
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    bar->addWidget(spacer);
    exportPdfButton = toolbarButton(bar, QStringLiteral("Export PDF"));
    exportPdfButton->setToolTip(QStringLiteral(
        "Writes the report of the motor or engine (PDF), with the flight when it is solved. It does not export the "
        "vehicle's 3-D flow: its video is made with Video under Vehicle Studio > Advanced setup."));
    exportPngsButton = toolbarButton(bar, QStringLiteral("Export PNGs"));
    exportPngsButton->setToolTip(QStringLiteral(
        "Writes the report's charts as PNG files: the motor or engine, and the flight when it is solved. Not the "
        "vehicle's 3-D flow."));
    exportDxfButton = toolbarButton(bar, QStringLiteral("Export DXF"));
    exportDxfButton->setObjectName(QStringLiteral("ghost"));
    exportDxfButton->setToolTip(QStringLiteral(
        "Writes the motor or engine geometry as DXF. The vehicle's build drawings (fins, nose, marking wrap) are "
        "Build drawings (DXF) on Flight > Launch and recovery."));
    // The caption is also kept as a property, apart from the shown text, so it can still be read
    // after the text has been changed.
    exportPdfButton->setProperty("baseText", QStringLiteral("Export PDF"));
    exportPngsButton->setProperty("baseText", QStringLiteral("Export PNGs"));
    exportDxfButton->setProperty("baseText", QStringLiteral("Export DXF"));
    connect(exportPdfButton, &QPushButton::clicked, this, [this]() { exportReport(); });
    connect(exportPngsButton, &QPushButton::clicked, this, [this]() { exportReportPngs(); });
    connect(exportDxfButton, &QPushButton::clicked, this, [this]() { exportDxf(); });
    solveButton = toolbarButton(bar, QStringLiteral("Solve"));
    solveButton->setObjectName(QStringLiteral("primary"));
    connect(solveButton, &QPushButton::clicked, this, [this]() { solveCase(); });

    auto* root = new QWidget;
    root->setObjectName(QStringLiteral("appRoot"));
    auto* rootLayout = new QVBoxLayout(root);
    rootLayout->setContentsMargins(18, 2, 18, 8);
    rootLayout->setSpacing(4);

    auto* header = new QWidget;
    header->setObjectName(QStringLiteral("titleRow"));
    auto* grid = new QGridLayout(header);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(18);
    grid->setVerticalSpacing(0);
    // Equal stretch on the outer columns and none on the middle one keep the logo centred although
    // title and status differ in width, as long as both fit.
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 0);
    grid->setColumnStretch(2, 1);

    headerLogoLabel = new QLabel;
    headerLogoLabel->setAlignment(Qt::AlignCenter);
    // Needs headerLogoLabel from just above; the method returns at once while that pointer is
    // null.
    updateHeaderLogo();

    auto* titleStack = new QWidget;
    titleStack->setObjectName(QStringLiteral("titleStack"));
    auto* titleLayout = new QVBoxLayout(titleStack);
    titleLayout->setContentsMargins(0, 0, 0, 0);
    titleLayout->setSpacing(1);
    auto* title = new QLabel(QStringLiteral("Thrustloom"));
    QFont titleFont = title->font();
    titleFont.setPixelSize(17);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    auto* subtitle = new QLabel(QStringLiteral("Kavrel LLC  \u00b7  Propulsion Design & Analysis"));
    QFont subtitleFont = subtitle->font();
    subtitleFont.setPixelSize(12);
    subtitle->setFont(subtitleFont);
    subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    titleLayout->addWidget(title);
    titleLayout->addWidget(subtitle);

    auto* statusStack = new QWidget;
    statusStack->setObjectName(QStringLiteral("statusStack"));
    auto* statusLayout = new QVBoxLayout(statusStack);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    statusLayout->setSpacing(2);
    headerStatusLabel = new QLabel;
    headerStatusLabel->setStyleSheet(QStringLiteral("color: #6e6e73; font-size: 12px; background: transparent;"));
    solveStatePill = new QLabel(QStringLiteral("Unsolved"));
    // 'n' matches none of the tones themedPill tests for, so the pill starts in the neutral
    // colours.
    solveStatePill->setStyleSheet(themedPill('n'));
    statusLayout->addWidget(headerStatusLabel);
    statusLayout->addWidget(solveStatePill, 0, Qt::AlignLeft);

    grid->addWidget(titleStack, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
    grid->addWidget(headerLogoLabel, 0, 1, Qt::AlignCenter);
    grid->addWidget(statusStack, 0, 2, Qt::AlignRight | Qt::AlignVCenter);
    // Replaces the zero spacing set earlier, because the grid now gets a second row, which spans
    // all three columns.
    grid->setVerticalSpacing(3);
    grid->addWidget(buildStateRow(), 1, 0, 1, 3);
    rootLayout->addWidget(header, 0);

    mainTabs = new QTabWidget;
    // Every page scrolls inside itself: a banner or rows that appear never grow the window.
    const auto addMainTab = [this](QWidget* page, const QString& title) { mainTabs->addTab(scrollingPage(page), title); };
    // The tabs stand in the order of these calls, so a tab inserted between them shifts the index
    // of those behind it.
    addMainTab(buildOverviewTab(), QStringLiteral("Home"));
    // The Engine, Propellants and Hardware sections and Review hold a liquid, a solid and a hybrid
    // variant, one page of each group. The liquid pages are built in the order of the Define
    // section: Program, Engine, Propellants, Hardware.
    QWidget* programPage = buildProjectTab();
    QWidget* liquidEngine = buildSizingTab();
    QWidget* liquidPropellants = buildPropellantTab();
    QWidget* liquidHardware = buildHardwareTab();
    // The solid pages (pages/solid).
    QWidget* solidEngine = buildSolidEngineTab();
    QWidget* solidPropellant = buildSolidPropellantTab();
    QWidget* solidGrain = buildSolidGrainTab();
    // The hybrid pages (pages/hybrid).
    QWidget* hybridEngine = buildHybridEngineTab();
    QWidget* hybridPropellants = buildHybridPropellantTab();
    QWidget* hybridGrain = buildHybridGrainTab();
    // The compact "Commercial motor" card under Define's section list (pages/flight).
    defineMotorCard = buildCommercialMotorCard(QStringLiteral("defineSidebar"));
    // Program is one page for all engine types; the other three hold their liquid, solid and
    // hybrid variants, passed in that order. Passing the defineSectionList member is what makes
    // the composite page add the motor card.
    addMainTab(buildCompositePage(defineTabs,
                                        {QStringLiteral("Program"), QStringLiteral("Engine"), QStringLiteral("Propellants"),
                                         QStringLiteral("Hardware")},
                                        defineSectionList, 200, 240, 220, nullptr,
                                        {programPage, buildEngineTabWithTypeSelector(liquidEngine, solidEngine, hybridEngine),
                                         wrapForEngineType(liquidPropellants, solidPropellant, hybridPropellants),
                                         wrapForEngineType(liquidHardware, solidGrain, hybridGrain)}),
                     QStringLiteral("Define"));
    // This card carries only a title. It is passed as titleCard and stands above the sidebar and
    // the pages.
    auto* systemsCard = new QFrame;
    systemsCard->setObjectName(QStringLiteral("card"));
    auto* systemsCardLayout = new QVBoxLayout(systemsCard);
    systemsCardLayout->setContentsMargins(18, 16, 18, 16);
    systemsCardLayout->setSpacing(10);
    auto* systemsTitle = new QLabel(QStringLiteral("Systems"));
    systemsTitle->setObjectName(QStringLiteral("cardTitle"));
    systemsCardLayout->addWidget(systemsTitle);
    // A local is enough, since the list is owned by the page and already linked to its tabs. Its
    // address also differs from that of defineSectionList, so this sidebar gets no motor card.
    QListWidget* systemsList = nullptr;
    addMainTab(buildCompositePage(systemsTabs, {QStringLiteral("Pressurization"), QStringLiteral("Mass Budget")},
                                        systemsList, 280, 320, 160, systemsCard,
                                        {buildPressurizationTab(), buildMassBudgetTab()}),
                     QStringLiteral("Systems"));
    addMainTab(buildTradeStudyTab(), QStringLiteral("Studies"));
    // All three variants are built up front, and wrapForEngineType joins them into the single
    // Review tab.
    QWidget* liquidReview = buildResultsTab();
    QWidget* solidReview = buildSolidReviewTab();
    QWidget* hybridReview = buildHybridReviewTab();
    addMainTab(wrapForEngineType(liquidReview, solidReview, hybridReview), QStringLiteral("Review"));
    // The Flight pages (pages/flight).
    QWidget* flightPage = buildFlightTab();
    // Pages in this list have their free number fields restricted by applyNumberOnlyFields.
    numberFieldPages.append(flightPage);
    addMainTab(flightPage, QStringLiteral("Flight"));
    addMainTab(buildCompareTab(), QStringLiteral("Compare"));
    addMainTab(buildCfdTab(), QStringLiteral("Motor CFD"));
    addMainTab(buildTestCalibrationTab(), QStringLiteral("Calibration"));
    addMainTab(buildCustomPropellantTab(), QStringLiteral("Library"));
    // The project's kind hides some pages; none of them may come to the front, whatever moves the tab.
    keepCurrentTabShown(mainTabs);
    rootLayout->addWidget(mainTabs, 1);
    setCentralWidget(root);

    // One line that ends in "…" where a sentence is longer than the window is wide; its tooltip
    // holds the whole sentence.
    statusLabel = new ElidingLabel;
    statusLabel->setText(QStringLiteral("Ready."));
    // Status sentences quote names from files and the user's library: never rich text.
    statusLabel->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(statusLabel, 1);
    // Unlike the status line beside it, this label needs rich text, so that a link in it can be
    // clicked and opened outside the program. It stays hidden at first.
    updateLinkLabel = new QLabel;
    updateLinkLabel->setTextFormat(Qt::RichText);
    updateLinkLabel->setOpenExternalLinks(true);
    updateLinkLabel->hide();
    statusBar()->addPermanentWidget(updateLinkLabel, 0);

    // Connected after the tabs were added, because adding the first tab already emits
    // currentChanged. The call at the end of this method writes the first state instead.
    connect(mainTabs, &QTabWidget::currentChanged, this, [this]() { updateStateRow(); });
    // Comes after the page builders, as there are no fields to work on before.
    applyFieldValidators();
    // Set before the last updateStateRow, when the pages, the header and the status bar all exist.
    pagesBuilt = true;
    updateStateRow();
}

void MainWindow::addFormRow(QFormLayout* layout, const QString& label, QLineEdit*& edit, const QString& text,
                            const QString& kind)
{
    uiFormRow(layout, label, edit, text, kind);
}

// Gives the plain line edits of the registered pages one shared validator, owned by the window.
// Fields that already have a validator are passed over, so a repeated call touches only those
// still without one.
void MainWindow::applyNumberOnlyFields()
{
    auto* validator = new QDoubleValidator(this);
    validator->setNotation(QDoubleValidator::ScientificNotation);
    // The C locale makes the point the decimal separator whatever the system uses, so 1.5e-3 is
    // valid everywhere.
    validator->setLocale(QLocale::c());
    for (QWidget* page : numberFieldPages) {
        if (!page)
            continue;
        for (QLineEdit* edit : page->findChildren<QLineEdit*>()) {
            // findChildren searches all levels and also returns the line edits inside spin boxes
            // and combo boxes. Those are known by their parent and skipped, since the validator
            // would interfere with the control's own text. The freeText property lets a page
            // exempt a field that holds words.
            QWidget* parent = edit->parentWidget();
            if (edit->validator() || edit->isReadOnly() || edit->property("freeText").toBool() ||
                qobject_cast<QAbstractSpinBox*>(parent) || qobject_cast<QComboBox*>(parent))
                continue;
            edit->setValidator(validator);
            // At most 260 px: a field the page made narrower keeps its own width.
            edit->setMaximumWidth(std::min(edit->maximumWidth(), 260));
        }
    }
}

// The application theme comes first; the second call then rewrites the widgets whose own style
// sheets contain fixed colours and do not follow it.
void MainWindow::applyCurrentTheme()
{
    applyApplicationTheme(qApp, this, appearanceMode);
    refreshThemeSensitiveUi();
}

// The null checks allow a call before the header has been built.
void MainWindow::refreshThemeSensitiveUi()
{
    const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(appearanceMode));
    if (headerStatusLabel)
        headerStatusLabel->setStyleSheet(QStringLiteral("color:%1; font-size:12px; background:transparent;")
                                             .arg(tokens.textSecondary.name()));
    // Restyles the pill only in the unsolved state. With a result, or a stale one, its colour
    // carries a meaning and is left alone here.
    if (solveStatePill && !hasResult && !resultsStale)
        solveStatePill->setStyleSheet(
            QStringLiteral("color:%1; font-size:12px; background:%2; border:1px solid %3; border-radius:10px; padding:4px 10px;")
                .arg(tokens.textSecondary.name(), tokens.surfaceAlt.name(), tokens.border.name()));
    updateHeaderLogo();
    applySizingFieldEmphasis();
    restyleContourMapLabel();
}

// Loads the logo afresh each time, because the dark theme changes its pixels and the change must
// start from the original.
void MainWindow::updateHeaderLogo()
{
    if (!headerLogoLabel)
        return;
    const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(appearanceMode));
    QImage logo(uiAssetPath(QStringLiteral("kvr-logo-header-transp.png")));
    // At a ratio of 1.5 the logo is scaled into 366 x 102 device pixels, which then cover 244 x 68
    // logical ones and stay sharp. Without an application object the ratio is 1.
    const double ratio = qApp ? qApp->devicePixelRatio() : 1.0;
    if (!logo.isNull()) {
        // The size on screen, independent of the pixel ratio: a 1000 x 200 image fits the box as
        // 244 x 48.
        const QSize logical = logo.size().scaled(244, 68, Qt::KeepAspectRatio);
        // Dark mode inverts the colours and keeps alpha, so a pixel of 20, 20, 20 becomes 235,
        // 235, 235. The format matters: one 32-bit QRgb per pixel, not premultiplied, is what the
        // cast and the subtraction rely on.
        if (tokens.appearance == EffectiveAppearance::Dark) {
            // A copy made for editing; where its memory ran out it is null, and the header shows no logo.
            logo = logo.convertToFormat(QImage::Format_ARGB32);
            for (int y = 0; !logo.isNull() && y < logo.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(logo.scanLine(y));
                for (int x = 0; x < logo.width(); ++x)
                    line[x] = qRgba(255 - qRed(line[x]), 255 - qGreen(line[x]), 255 - qBlue(line[x]), qAlpha(line[x]));
            }
        }
        QImage scaled = logo.scaled(int(std::round(244 * ratio)), int(std::round(68 * ratio)), Qt::KeepAspectRatio,
                                    Qt::SmoothTransformation);
        // Without this the pixmap would count as 366 pixels wide at a ratio of 1.5 and be drawn
        // too large for the label.
        scaled.setDevicePixelRatio(ratio);
        headerLogoLabel->setPixmap(QPixmap::fromImage(scaled));
        // The extra 4 pixels are the 1 pixel border and 1 pixel padding on both sides, set in the
        // style sheet below.
        headerLogoLabel->setFixedSize(logical + QSize(4, 4));
    }
    // Outside the check above, so the frame follows the theme even if the logo could not be
    // loaded.
    headerLogoLabel->setStyleSheet(
        QStringLiteral("background: transparent; border: 1px solid %1; border-radius: 8px; padding: 1px;").arg(tokens.border.name()));
}

// Returns the style text and leaves setting it to the caller. The tones are 'a' for warning, 'r'
// for danger and 'g' for success; any other character gives the neutral colours.
QString MainWindow::themedPill(char tone) const
{
    const ThemeTokens t = themeTokens(effectiveAppearanceForMode(appearanceMode));
    QColor text = t.textSecondary, background = t.surfaceAlt, border = t.border;
    if (tone == 'a') {
        text = border = t.warning;
        background = t.warningBackground;
    } else if (tone == 'r') {
        text = border = t.danger;
        background = t.dangerBackground;
    } else if (tone == 'g') {
        text = border = t.success;
        background = t.successBackground;
    }
    return QStringLiteral("color:%1; font-size:12px; background:%2; border:1px solid %3; border-radius:10px; padding:4px 10px;")
        .arg(text.name(), background.name(), border.name());
}

} // namespace thlm
