// The studio's reference-data panel: a bundled wind-tunnel data set beside the drag and stability
// build-up, computed on the reference model's own geometry at the data set's own Mach numbers.
#include "studio/vehicle_studio.h"

#include "studio/viewport.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTextDocumentFragment>
#include <QToolButton>

#include <cmath>

namespace thlm::studio {

// Turns the selected bundled data set and the last comparison's results into the panel's label
// texts. compareReference clears and refills the shared rows and error text, then calls
// refreshReference, which redraws the labels from them and computes no comparison itself. Opening
// the section or showing the reference model also ends in refreshReference, so these three paths
// draw the same state. The selected combo box index picks the entry of references_, so the two
// must keep the same order.
QString signedNumberText(double x, int decimals)
{
    // The magnitude is formatted first so that the sign can be chosen from the digits that will be
    // shown, not from x itself.
    const QString digits = QString::number(std::fabs(x), 'f', decimals);
    bool zero = true;
    for (const QChar c : digits)
        if (c.isDigit() && c != QLatin1Char('0'))
            zero = false;
    // A value that rounds to zero gets a plus: -0.0004 at 3 decimals reads +0.000, while -0.012
    // reads −0.012 with the true minus sign U+2212.
    return (x < 0.0 && !zero ? QString(QChar(0x2212)) : QStringLiteral("+")) + digits;
}

// Puts a zero-width space after each slash so that a long address or path can wrap in a narrow
// label. Escaping comes first and adds no slashes, so the breaks fall only at slashes of the text.
// referenceText takes these characters out again.
QString breakableHtml(const QString& text)
{
    QString html = text.toHtmlEscaped();
    html.replace(QLatin1Char('/'), QStringLiteral("/") + QChar(0x200B));
    return html;
}

void VehicleStudio::refreshReference()
{
    // Only these two pointers are tested; the panel's other widgets must exist whenever both of
    // these do.
    if (!referenceCombo_ || !referenceDetailsLabel_)
        return;
    const int i = referenceCombo_->currentIndex();
    // An empty combo box reports index -1, which takes the branch below along with an index beyond
    // the list.
    const bool valid = i >= 0 && i < static_cast<int>(references_.size());
    compareReferenceButton_->setEnabled(valid);
    showReferenceModelButton_->setEnabled(valid);
    if (!valid) {
        referenceCategoryText_->setText(
            QStringLiteral("<span style='color:#c42b1c'>No reference data set could be read.</span> ")
            + referenceProblems_.join(QStringLiteral("; ")).toHtmlEscaped());
        for (QLabel* label : {referenceCitationLabel_, referenceMethodLabel_, referenceVehicleLabel_,
                              referenceTableLabel_, referenceNotesLabel_, referenceDetailsLabel_})
            label->clear();
        referenceTableLabel_->hide();
        return;
    }
    // The index was checked above, so the cast cannot wrap a negative number. The reference stays
    // good only while references_ is left unchanged.
    const AeroReference& r = references_[static_cast<size_t>(i)];
    referenceCategoryText_->setText(QStringLiteral("Category: <b>%1</b>").arg(referenceCategoryLabel(r.category)));
    // 64 zeros identify no file: the record says its hash is not recorded.
    QString sha;
    if (r.original_sha256.count(QLatin1Char('0')) == r.original_sha256.size()) {
        sha = QStringLiteral("not recorded");
    } else {
        // Groups of eight characters give the label places to wrap: a 64-character hash becomes
        // eight groups, with no space before the first.
        for (int k = 0; k < r.original_sha256.size(); k += 8)
            sha += (k ? QStringLiteral(" ") : QString()) + r.original_sha256.mid(k, 8).toHtmlEscaped();
    }
    // One arg call with all the strings fills the placeholders in a single pass. Chained calls
    // would search text already inserted, and a percent sequence such as %20 in an address would
    // be taken for a placeholder.
    referenceCitationLabel_->setText(
        QStringLiteral("%1, \"%2\".<br>%3.<br>%4<br>Original file SHA-256: %5<br>Redistribution: %6")
            .arg(QStringList(r.authors.begin(), r.authors.end()).join(QStringLiteral(", ")).toHtmlEscaped(),
                 r.title.toHtmlEscaped(), r.publication.toHtmlEscaped(), breakableHtml(r.source_url), sha,
                 r.redistribution_basis.toHtmlEscaped()));
    // The tooltip carries the address and the hash unbroken, without the spaces and break points
    // put into the label.
    referenceCitationLabel_->setToolTip(QStringLiteral("%1\nOriginal file: %2\nSHA-256 %3")
                                            .arg(r.source_url, r.original_file, r.original_sha256));
    referenceMethodLabel_->setText(
        QStringLiteral("<b>%1</b>")
            .arg(QStringLiteral("Method compared: the drag and stability build-up, not the 3-D CFD. The 3-D CFD has "
                                "not been compared with this data set.")));
    // The answer depends on the project's present vehicle, so this label goes out of date with an
    // edit unless the panel is refreshed too; VehicleStudio::refresh does that.
    referenceVehicleLabel_->setText(isReferenceVehicle(r, document_.vehicle())
                                        ? QStringLiteral("The present vehicle is the reference model (the same shape).")
                                        : QStringLiteral("Reference model, not this project's vehicle."));
    referenceVehicleLabel_->setToolTip(
        QStringLiteral("The comparison is computed for the reference model's geometry as the app models it:\n")
        + r.geometry_app_model);

    // Marks the table rows whose Mach number has an imprecise reading; the same readings produce
    // the starred notes below. The small tolerance spares the match from depending on exact
    // equality of doubles.
    auto imprecise = [&](double mach) {
        for (const ImpreciseReading& reading : r.imprecise_readings)
            if (std::fabs(reading.mach - mach) <= 1e-9)
                return true;
        return false;
    };
    // Rows take precedence over an error, and with neither, no comparison has been made and the
    // table stays empty.
    if (!referenceRows_.empty()) {
        QString table = QStringLiteral(
            "<table cellspacing='3' cellpadding='1'><tr><th align='left'>Mach</th><th align='right'>C_A<br>tunnel</th>"
            "<th align='right'>C_A<br>build&#8209;up</th><th align='right'>diff.</th><th align='right'>x_cp&nbsp;%<br>tunnel</th>"
            "<th align='right'>x_cp&nbsp;%<br>build&#8209;up</th><th align='right'>diff.<br>p.p.</th></tr>");
        for (const ReferenceRow& row : referenceRows_) {
            // Differences come from the unrounded values, so they can differ in the last digit
            // from the columns shown. With 0.4004 in the tunnel and 0.4206 from the build-up, the
            // columns read 0.400 and 0.421, the difference +0.020 and the percentage +5.0.
            const double dca = row.caBuildUp - row.caTunnel;
            table += QStringLiteral("<tr><td>%1%2</td><td align='right'>%3</td><td align='right'>%4</td><td "
                                    "align='right'>%5<br>%6&nbsp;%</td><td align='right'>%7</td><td align='right'>%8</td>"
                                    "<td align='right'>%9</td></tr>")
                         .arg(QString::number(row.mach, 'f', 2), imprecise(row.mach) ? QStringLiteral("*") : QString(),
                              QString::number(row.caTunnel, 'f', 3), QString::number(row.caBuildUp, 'f', 3),
                              signedNumberText(dca, 3), signedNumberText(dca * 100.0 / row.caTunnel, 1),
                              QString::number(row.xcpTunnelPercent, 'f', 1),
                              QString::number(row.xcpBuildUpPercent, 'f', 1),
                              signedNumberText(row.xcpBuildUpPercent - row.xcpTunnelPercent, 1));
        }
        table += QStringLiteral("</table>");
        referenceTableLabel_->setText(table);
        referenceTableLabel_->setToolTip(QStringLiteral("diff.: build-up less tunnel. For C_A also in percent of the "
                                                        "tunnel value; for x_cp in percentage points of the body "
                                                        "length."));
    } else if (!referenceError_.isEmpty()) {
        referenceTableLabel_->setText(
            QStringLiteral("<span style='color:#c42b1c'>Not compared: %1</span>").arg(referenceError_.toHtmlEscaped()));
        referenceTableLabel_->setToolTip(QString());
    } else {
        referenceTableLabel_->clear();
        referenceTableLabel_->setToolTip(QString());
    }
    // Visibility follows the text, so an empty table takes no room in the layout, and a label
    // hidden earlier for want of a data set comes back once it has something to show.
    referenceTableLabel_->setVisible(!referenceTableLabel_->text().isEmpty());

    // Notes are gathered as plain text and escaped together at the end, so no markup may be put
    // into them.
    QStringList notes;
    notes << QStringLiteral("Reynolds number %1 per metre, zero angle of attack for C_A; C_A,corr and x_cp as defined "
                            "below (Details).")
                 .arg(r.unit_reynolds_per_m, 0, 'g', 3)
          << QStringLiteral("diff.: build-up less tunnel; for C_A also in percent of the tunnel value, for x_cp in "
                            "percentage points of the body length.");
    // Each imprecise reading gets its own note, whose star matches the one beside the Mach number
    // in the table.
    for (const ImpreciseReading& reading : r.imprecise_readings)
        notes << QStringLiteral("* Mach %1: the figure reading spans C_A %2 to %3 (x_cp %4 to %5 %), so the difference "
                                "there is not a precise number.")
                     .arg(QString::number(reading.mach, 'f', 2), QString::number(reading.ca_low, 'f', 3),
                          QString::number(reading.ca_high, 'f', 3), QString::number(reading.xcp_low_percent, 'f', 2),
                          QString::number(reading.xcp_high_percent, 'f', 2));
    notes << QStringLiteral("Tunnel measurement limits: C_A ±%1, Mach ±%2, angle of attack ±%3°.")
                 .arg(r.ca_absolute, 0, 'g', 3)
                 .arg(r.mach_absolute, 0, 'g', 3)
                 .arg(r.alpha_deg_absolute, 0, 'g', 3)
          << QStringLiteral("Validation case 159's tolerances are regression bands, not measurement uncertainty.");
    QStringList escapedNotes;
    for (const QString& note : notes)
        escapedNotes << note.toHtmlEscaped();
    referenceNotesLabel_->setText(escapedNotes.join(QStringLiteral("<br>")));

    // Unlike the notes, these entries carry their own bold tags, so each piece of record text is
    // escaped separately before it is joined on.
    QStringList details;
    details << QStringLiteral("<b>Model as tested.</b> ") + r.geometry_configuration.toHtmlEscaped()
            << QStringLiteral("<b>What the app's model of it leaves out.</b> ") + r.geometry_source.toHtmlEscaped()
            << QStringLiteral("<b>The app's model.</b> ") + r.geometry_app_model.toHtmlEscaped()
            << QStringLiteral("<b>Quantities.</b> C_A,corr: ") + r.ca_corr_description.toHtmlEscaped()
                   + QStringLiteral(". x_cp: ") + r.xcp_percent_length_description.toHtmlEscaped()
                   + QStringLiteral(". ") + r.reference_area_length.toHtmlEscaped()
            << QStringLiteral("<b>Measurement limits.</b> ") + r.measurement_limits_source.toHtmlEscaped()
            << QStringLiteral("<b>Reading of the figure.</b> ") + r.digitization.toHtmlEscaped()
            << QStringLiteral("<b>Regression bands.</b> ") + r.regression_bands.toHtmlEscaped();
    if (!r.limitations.isEmpty()) {
        QStringList items;
        for (const QString& limitation : r.limitations)
            items << QStringLiteral("• ") + limitation.toHtmlEscaped();
        details << QStringLiteral("<b>Limitations.</b><br>") + items.join(QStringLiteral("<br>"));
    }
    details << QStringLiteral("Only the data set's own Mach numbers are compared: the tunnel data are not interpolated "
                              "or extrapolated. Nothing in this section changes what the flight or the CFD use.")
            << QStringLiteral("Record %1, read from the app's bundled file; original file %2.")
                   .arg(r.id.toHtmlEscaped(), breakableHtml(r.original_file));
    referenceDetailsLabel_->setText(details.join(QStringLiteral("<br><br>")));
}

// Runs the comparison for the selected data set and redraws the panel whether or not it succeeds.
// The result tells the caller if it worked; the reason for a failure is left in referenceError_.
bool VehicleStudio::compareReference()
{
    // Earlier results must go first: refreshReference looks at the rows before the error, so
    // leftover rows would hide a new failure.
    referenceRows_.clear();
    referenceError_.clear();
    const int i = referenceCombo_->currentIndex();
    if (i >= 0 && i < static_cast<int>(references_.size())) {
        const bool ok = compareBuildUp(references_[static_cast<size_t>(i)], referenceRows_, referenceError_);
        refreshReference();
        return ok;
    }
    referenceError_ = QStringLiteral("No reference data set could be read.");
    refreshReference();
    return false;
}

// Works in two passes. If the toggle does not yet match, it is only switched and the call returns;
// the arrow, the body and the texts are set by a call that finds the toggle already in the wanted
// state.
void VehicleStudio::setReferenceOpen(bool open)
{
    if (referenceToggle_->isChecked() != open) {
        referenceToggle_->setChecked(open);
        return;
    }
    referenceToggle_->setArrowType(open ? Qt::DownArrow : Qt::RightArrow);
    referenceBody_->setVisible(open);
    refreshReference();
}

// Uses the same two-pass pattern as setReferenceOpen: the button is brought into line first, and
// the scene changes only in a call that finds it matching.
void VehicleStudio::setShowReferenceModel(bool on)
{
    if (showReferenceModelButton_->isChecked() != on) {
        showReferenceModelButton_->setChecked(on);
        return;
    }
    // A repeated request stops here, so it neither rebuilds the scene nor moves the user's view.
    if (on == showReferenceModel_)
        return;
    // The flag must be set before refreshScene, which reads it to choose between the two vehicles.
    // Switching on also goes to Design mode; switching off leaves the mode as it is.
    showReferenceModel_ = on;
    if (on)
        mode_ = Design;
    refreshScene();
    // The view is fitted after the mesh has been exchanged, since the two vehicles can differ in
    // size.
    viewport_->fit();
    refreshTunnel();
    refreshReference();
}

// Collects the panel's wording as plain text, one item after another: label texts lose their
// markup, tooltips are taken as they are. Visibility is not considered, so text in a closed
// section is included.
QString VehicleStudio::referenceText() const
{
    QStringList items;
    items << referenceToggle_->text() << referenceToggle_->toolTip();
    for (QLabel* label : {referenceCategoryText_, referenceCitationLabel_, referenceMethodLabel_,
                          referenceVehicleLabel_, referenceTableLabel_, referenceNotesLabel_, referenceDetailsLabel_}) {
        QString plain = QTextDocumentFragment::fromHtml(label->text()).toPlainText();
        // Without this, an address would contain invisible characters and would not match the same
        // address typed plainly.
        plain.remove(QChar(0x200B));
        items << plain << label->toolTip();
    }
    items << compareReferenceButton_->toolTip() << showReferenceModelButton_->toolTip();
    return items.join(QLatin1Char('\n'));
}

}  // namespace thlm::studio
