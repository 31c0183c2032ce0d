/*
 * Builds the dialog that follows a running solve and feeds it one sample at a time. The
 * constructor picks a transient or a steady layout and stores the series ids that addSample later
 * writes to, so both branch on the same flag. Each sample passes through to the plots, the bar,
 * the status line and the block of numbers. Between steady samples the dialog remembers the last
 * fresh outlet and Mach values, from which it works out relative drifts. The height is fitted
 * once, after all rows are in the layout.
 */
#include "pages/flowfield/flowfield_progress_dialog.h"

#include "flowfield/transient/flowfield_solve_worker.h"
#include "flowfield/views/flowfield_plots.h"
#include "ui/progress_display.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace thlm {

namespace {

// Formats a number for the details text; NaN and infinity become "--", so a quantity the solver
// has not produced yet is not shown as a number.
QString num(double v, char format, int precision)
{
    return std::isfinite(v) ? QString::number(v, format, precision) : QStringLiteral("--");
}

// Relative change between two samples, as a fraction of the current value: 102 after 100 gives 2 /
// 102, about 0.0196. The 1e-12 floor keeps a current value of zero from dividing by zero.
double drift(double current, double previous)
{
    // The previous values start as NaN, so the first comparison of a run ends here and yields NaN
    // and not a false drift.
    if (!std::isfinite(current) || !std::isfinite(previous))
        return std::numeric_limits<double>::quiet_NaN();
    return std::abs(current - previous) / std::max(std::abs(current), 1e-12);
}

}  // namespace

// Creates all rows for one of the two modes. A negative maximum is stored as 0, and the mode
// cannot change later because the series exist only for the branch taken here.
FlowfieldProgressDialog::FlowfieldProgressDialog(const QString& runText, int max, bool isTransient,
                                                 const QString& convergenceLabel, QWidget* parent, double tolerance)
    : QDialog(parent), transient(isTransient), maximum(std::max(0, max))
{
    setWindowTitle(QStringLiteral("Flowfield Studio"));
    setWindowModality(Qt::WindowModal);
    setModal(true);
    markAsProgressDisplay(*this);
    setMinimumWidth(560);
    setMaximumWidth(680);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(12);
    auto* title = new QLabel(QStringLiteral("Solving Flowfield"));
    title->setObjectName(QStringLiteral("cardTitle"));
    layout->addWidget(title);
    runLabel = new QLabel(runText);
    runLabel->setObjectName(QStringLiteral("cardSubtitle"));
    runLabel->setWordWrap(true);
    runLabel->setMaximumHeight(70);
    layout->addWidget(runLabel);
    bar = new QProgressBar;
    // With a maximum of 0 the range is 0 to 0, which Qt draws as a busy indicator without a
    // percentage.
    bar->setRange(0, maximum);
    bar->setValue(0);
    bar->setTextVisible(true);
    layout->addWidget(bar);
    // Only the ids of the chosen mode are filled in; those of the other mode keep -1 and must not
    // be passed to a plot.
    if (transient) {
        plot1 = new FlowfieldLiveSeriesPlot(QStringLiteral("Live time step"), QStringLiteral("physical time (s)"),
                                            QStringLiteral("dt (s)"), true);
        // The id of this series is not stored: addSample writes to it as series 0, so it has to
        // stay the first one added to this plot.
        plot1->addSeries(QStringLiteral("dt"), QColor(0x1f, 0x6f, 0xeb), false);
        plot2 = new FlowfieldLiveSeriesPlot(QStringLiteral("Domain mass (conservation trend)"),
                                            QStringLiteral("physical time (s)"), QStringLiteral("mass (kg)"), false);
        domainMassSeries = plot2->addSeries(QStringLiteral("domain mass"), QColor(0x2f, 0x9d, 0x5b), false);
    } else {
        plot1 = new FlowfieldLiveSeriesPlot(QStringLiteral("Live convergence"), QStringLiteral("iteration"),
                                            convergenceLabel.isEmpty() ? QStringLiteral("convergence measure") : convergenceLabel,
                                            true);
        convergenceSeries = plot1->addSeries(QStringLiteral("convergence"), QColor(0x1f, 0x6f, 0xeb), false);
        massSeries = plot1->addSeries(QStringLiteral("mass"), QColor(0xd0, 0x5b, 0x2f), false);
        momentumSeries = plot1->addSeries(QStringLiteral("momentum"), QColor(0x2f, 0x9d, 0x5b), false);
        energySeries = plot1->addSeries(QStringLiteral("energy"), QColor(0x8a, 0x5b, 0xd0), false);
        turbulenceSeries = plot1->addSeries(QStringLiteral("turbulence"), QColor(0xc7, 0xa0, 0x18), true);
        // A tolerance of zero, below zero or NaN draws no reference line.
        if (tolerance > 0.0)
            plot1->setReferenceY(tolerance, QStringLiteral("tolerance %1").arg(tolerance, 0, 'e', 1));
        plot2 = new FlowfieldLiveSeriesPlot(QStringLiteral("Balance & monitor stability (dimensionless)"),
                                            QStringLiteral("iteration"), QStringLiteral("fraction / rel change"), true);
        imbalanceSeries = plot2->addSeries(QStringLiteral("mass imbalance"), QColor(0xd0, 0x45, 0x45), false);
        momentumDriftSeries = plot2->addSeries(QStringLiteral("momentum-flux drift"), QColor(0x2f, 0x9d, 0x5b), false);
        massFlowDriftSeries = plot2->addSeries(QStringLiteral("mass-flow drift"), QColor(0x8a, 0x5b, 0xd0), false);
        pressureDriftSeries = plot2->addSeries(QStringLiteral("outlet-p drift"), QColor(0xc7, 0xa0, 0x18), false);
        machDriftSeries = plot2->addSeries(QStringLiteral("peak-Mach drift"), QColor(0x2f, 0xa3, 0xb8), false);
        // A balance or drift below 1 % is what a settled run shows.
        plot2->setReferenceY(0.01, QStringLiteral("1%"));
    }
    layout->addWidget(plot1, 1);
    layout->addWidget(plot2, 1);
    status = new QLabel(QStringLiteral("Starting..."));
    status->setWordWrap(true);
    layout->addWidget(status);
    details = new QLabel;
    details->setWordWrap(true);
    details->setTextInteractionFlags(Qt::TextSelectableByMouse);
    details->setStyleSheet(QStringLiteral("font-family: Menlo, monospace; font-size: 11px;"));
    layout->addWidget(details);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    stop = new QPushButton(QStringLiteral("Stop"));
    row->addWidget(stop);
    layout->addLayout(row);
    // Has to come last, since it measures the rows that the layout holds by now.
    fitHeightToRows(*layout);
}

void FlowfieldProgressDialog::fitHeightToRows(QVBoxLayout& layout)
{
    // The numbers' four lines are held from the start, so that the first sample does not push the
    // rows below it onto each other.
    ensurePolished();
    // The label's font comes from its style sheet and is in force only after polishing; measured
    // earlier, the line height could be that of the default font. Both details texts in addSample
    // have three line breaks, hence four lines.
    details->setMinimumHeight(4 * QFontMetrics(details->font()).lineSpacing());
    // Word-wrapped labels keep a dialog's own least height at none, so it would open at its first
    // size and let the rows overlap where they need more: it is held to what its rows need at its
    // width, and opens at its full height where the screen has room for it.
    layout.activate();
    // The heights below depend on the width, because labels wrap, so the width is settled first
    // and kept within the limits set in the constructor.
    const int width = std::clamp(sizeHint().width(), minimumWidth(), maximumWidth());
    const int least = layout.totalMinimumHeightForWidth(width);
    // Never below the least height, as std::clamp further down requires its lower bound not to
    // exceed its upper one.
    const int full = std::max(least, layout.totalHeightForWidth(width));
    setMinimumHeight(least);
    // Falls back to the primary screen; with no screen at all the full height counts as the
    // available room.
    const QScreen* shown = screen() ? screen() : QGuiApplication::primaryScreen();
    const int room = shown ? shown->availableGeometry().height() : full;
    // With a least height of 600 and a full height of 800, a room of 700 opens at 700, a room of
    // 1000 at 800, and a room of 500 still at 600.
    resize(width, std::clamp(room, least, full));
}

FlowfieldProgressDialog::~FlowfieldProgressDialog() = default;

int FlowfieldProgressDialog::progressValue() const { return bar->value(); }

// Changes the texts and disables the button, nothing more; the solve itself is not stopped from
// here. A sample that arrives afterwards replaces the status text, but the button stays disabled.
void FlowfieldProgressDialog::showStopping()
{
    status->setText(QStringLiteral("Cancel requested. Waiting for the current solver iteration to stop..."));
    stop->setText(QStringLiteral("Stopping..."));
    stop->setEnabled(false);
}

// Called for each progress sample, in the order they occur, since the drifts compare a sample with
// the one before. A sample that fails the checks for plotting still updates the bar, the status
// and the numbers.
void FlowfieldProgressDialog::addSample(const FlowfieldSolveProgress& s)
{
    if (transient) {
        // A sample without a positive time step adds no point to either plot; a domain mass that
        // is not finite is left out of the second plot alone.
        if (s.dt > 0.0) {
            plot1->appendSample(0, s.physicalTime, s.dt);
            if (std::isfinite(s.domainMass))
                plot2->appendSample(domainMassSeries, s.physicalTime, s.domainMass);
        }
    } else if (s.iteration >= 1 && s.residual > 0.0) {
        // Iteration 0 and a residual that is zero, negative or NaN do not get here, so the plots
        // start with the first real iteration.
        const double x = s.iteration;
        plot1->appendSample(convergenceSeries, x, s.residual);
        plot1->appendSample(massSeries, x, s.updateDensity);
        plot1->appendSample(momentumSeries, x, s.updateMomentum);
        plot1->appendSample(energySeries, x, s.updateEnergy);
        plot1->appendSample(turbulenceSeries, x, s.updateTurbulence);
        plot2->appendSample(imbalanceSeries, x, s.massImbalance);
        // Drifts are taken only between samples whose statistics are marked fresh. Comparing
        // values carried over from an earlier sample would plot a drift of zero and make the run
        // look settled.
        if (s.liveStatsFresh) {
            plot2->appendSample(momentumDriftSeries, x, drift(s.outletMomentumFlux, previousMomentumFlux));
            plot2->appendSample(massFlowDriftSeries, x, drift(s.outletMassFlow, previousMassFlow));
            plot2->appendSample(pressureDriftSeries, x, drift(s.outletMeanPressure, previousPressure));
            plot2->appendSample(machDriftSeries, x, drift(s.peakMach, previousPeakMach));
            // Stored only after the four drifts above have read the old values; done earlier, each
            // drift would compare a value with itself and be 0.
            previousMomentumFlux = s.outletMomentumFlux;
            previousMassFlow = s.outletMassFlow;
            previousPressure = s.outletMeanPressure;
            previousPeakMach = s.peakMach;
        }
    }
    // Without a known maximum the bar is left alone. The count is clamped as a 64-bit number
    // before the cast to int, so a large step count cannot wrap: step 1200 of 1000 shows 1000.
    if (maximum >= 1)
        bar->setValue(static_cast<int>(
            std::clamp<std::int64_t>(transient ? s.physicalStep : std::int64_t(s.iteration), 0, maximum)));
    status->setText(s.status);
    if (transient) {
        // Each arg call fills the lowest-numbered markers still open, so the order of the
        // arguments has to follow the numbers in the text. Adding a value in the middle means
        // renumbering all markers after it.
        details->setText(QStringLiteral("physical step %1 / %2    retries this step %3    retries total %4\nphysical time %5 s"
                                        "    dt %6 s    max CFL %7\nmin rho %8 kg/m^3    min p %9 Pa    domain mass %10 kg\n"
                                        "elapsed %11 s")
                             .arg(s.physicalStep)
                             .arg(maximum)
                             .arg(s.retriesThisStep)
                             .arg(s.retriesTotal)
                             .arg(num(s.physicalTime, 'e', 4), num(s.dt, 'e', 3), num(s.maxCfl, 'f', 3),
                                  num(s.minDensity, 'e', 2), num(s.minPressure, 'e', 2), num(s.domainMass, 'g', 5),
                                  num(s.elapsedSeconds, 'f', 1)));
    } else {
        // The average rate since the start, not the current one; 500 iterations in 4 s give 125
        // it/s. It is 0 while no time has passed.
        const double rate = s.elapsedSeconds > 0.0 ? s.iteration / s.elapsedSeconds : 0.0;
        // The mass imbalance is a fraction shown in percent: 0.004 becomes "0.40%". Its percent
        // sign is already in the text when the last arg call looks for markers, and it is not
        // taken for one because a space follows it. Keep a digit from following %11.
        details->setText(QStringLiteral("iteration %1 / %2    %3 it/s    effective CFL %4    elapsed %5 s\nconvergence %6    "
                                        "upd rho/mom/E %7 / %8 / %9    turb %10\nmass imbalance %11    outlet mdot %12 kg/s"
                                        "    momentum flux %13 N\noutlet mean p %14 Pa    peak Mach %15")
                             .arg(s.iteration)
                             .arg(maximum)
                             .arg(num(rate, 'f', 0), num(s.cfl, 'f', 3), num(s.elapsedSeconds, 'f', 1),
                                  num(s.residual, 'e', 2), num(s.updateDensity, 'e', 1), num(s.updateMomentum, 'e', 1),
                                  num(s.updateEnergy, 'e', 1), num(s.updateTurbulence, 'e', 1),
                                  std::isfinite(s.massImbalance) ? QString::number(s.massImbalance * 100.0, 'f', 2) +
                                                                       QLatin1Char('%')
                                                                 : QStringLiteral("--"))
                             .arg(num(s.outletMassFlow, 'g', 4), num(s.outletMomentumFlux, 'g', 5),
                                  num(s.outletMeanPressure, 'g', 4), num(s.peakMach, 'f', 2)));
    }
}

}  // namespace thlm
