/*
 * Serves the help side of the main window: it picks the tutorial title and link for the current
 * page and runs three modal dialogs for support mail, third-party notices and the licence. Each
 * dialog lives on the stack of its method, gets its title, size and layout from one shared helper,
 * and ends when exec() returns. The support dialog collects text and hands a mailto link to the
 * desktop, so nothing is sent from here. The notices dialog shows a local HTML file if one can be
 * read, or else a short text with a web link.
 */
#include "app/window/main_window.h"

#include "app/window/help_links.h"
#include "identity/build_identity.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFile>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBrowser>
#include <QTextEdit>
#include <QUrl>
#include <QVBoxLayout>

namespace thlm {

namespace {

// 4,194,304 bytes. The limit is checked before the file is read into memory, and a file of exactly
// this size is still accepted.
constexpr qint64 kNoticesMaxBytes = 4 * 1024 * 1024;

// The label has no parent yet; it must be added to a dialog's layout, which then takes ownership.
QLabel* heading(const QString& text)
{
    auto* label = new QLabel(text);
    label->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: 600; color: #111111;"));
    return label;
}

// Constructing the layout on the dialog installs it, so widgets added later become children of the
// dialog and die with it. Width and height are only the opening size; the user can still resize.
QVBoxLayout* dialogLayout(QDialog& dialog, const QString& title, int width, int height)
{
    dialog.setWindowTitle(title);
    dialog.resize(width, height);
    auto* layout = new QVBoxLayout(&dialog);
    layout->setContentsMargins(24, 20, 24, 20);
    layout->setSpacing(14);
    return layout;
}

// Call this after the other content has been added, because the button row goes at the end of the
// layout.
void addCloseButton(QDialog& dialog, QVBoxLayout* layout)
{
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
    // The standard Close button has the reject role, so it emits rejected and not accepted.
    // Without this connection the button would do nothing.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
}

// The notices of the software the program is built with: beside the executable in this build,
// in the bundle's Resources folder in a packaged one.
QString readNotices()
{
    const QString dir = QCoreApplication::applicationDirPath();
    for (const QString& path : {dir + QStringLiteral("/third_party_notices.html"),
                                dir + QStringLiteral("/../Resources/third_party_notices.html")}) {
        // The first path that opens and fits the size limit wins. With the executable in /opt/app,
        // /opt/app/third_party_notices.html is tried before
        // /opt/app/../Resources/third_party_notices.html. A missing or oversized file just moves
        // the loop on.
        QFile file(path);
        if (file.open(QIODevice::ReadOnly) && file.size() <= kNoticesMaxBytes)
            return QString::fromUtf8(file.readAll());
    }
    const QString link = QStringLiteral("https://") + siteHost() + QStringLiteral("/third-party-notices/");
    // The single arg() call fills both %1 places, the target and the visible text. The link is
    // escaped because it lands inside an HTML attribute.
    return QStringLiteral("<p>This build was not packaged, so it has no notices file. The notices for the released "
                          "application are at <a href=\"%1\">%1</a>.</p>")
        .arg(link.toHtmlEscaped());
}

// This is HTML, so a literal angle bracket or ampersand has to be written as an entity, as in
// "Help &gt; Third-Party Notices".
const char* const kLicenceAgreement =
    "<h3>KVR THRUSTLOOM</h3><p><b>End-User License Agreement</b>, version 2.1</p>"
    "<p><b>1. Licence.</b> Kavrel LLC grants you a non-exclusive, non-transferable licence to install and use this "
    "software on computers you own or control.</p>"
    "<p><b>2. Engineering results.</b> All outputs are preliminary. They must be independently verified by a qualified "
    "engineer before any design, procurement or operational decision.</p>"
    "<p><b>3. No warranty.</b> The software is provided as is, without warranty of any kind, to the extent the law "
    "allows.</p>"
    "<p><b>4. Limitation of liability.</b> Kavrel LLC is not liable for damages arising from the use of the software "
    "or its results, to the extent the law allows.</p>"
    "<p><b>5. Your data.</b> Projects, calculations and exports stay on your computer; the software sends no project "
    "data or usage telemetry.</p>"
    "<p><b>6. Third-party software.</b> Components of other makers are used under their own licences, listed under "
    "Help &gt; Third-Party Notices.</p>";

} // namespace

// With no tab widget, or with no current tab (index -1), the lookup gets an empty page name. The
// engine type goes along so that the lookup can tell liquid projects from the others.
QString MainWindow::tutorialTitleForPage() const
{
    return tutorialTitle(mainTabs ? mainTabs->tabText(mainTabs->currentIndex()) : QString(),
                         project.engineType == EngineType::Liquid);
}

QString MainWindow::tutorialUrlForPage() const
{
    // Uses the same two inputs as tutorialTitleForPage(); change both together, or the title and
    // the link could describe different pages.
    return tutorialUrl(mainTabs ? mainTabs->tabText(mainTabs->currentIndex()) : QString(),
                       project.engineType == EngineType::Liquid);
}

// The input widgets are read after exec() returns. That works because they belong to the dialog,
// which stays alive until the method ends.
void MainWindow::openSupportDialog()
{
    QDialog dialog(this);
    QVBoxLayout* layout = dialogLayout(dialog, QStringLiteral("Submit Support Ticket"), 520, 420);
    layout->addWidget(heading(QStringLiteral("Submit a Support Ticket")));
    auto* note = new QLabel(QStringLiteral("Your message will open in your default email client, addressed to Kavrel LLC "
                                           "support (") +
                            supportAddress() + QStringLiteral(")."));
    note->setWordWrap(true);
    // Shows the inserted address literally instead of letting the label guess whether the text is
    // HTML.
    note->setTextFormat(Qt::PlainText);
    note->setStyleSheet(QStringLiteral("color: #6e6e73; font-size: 13px; background: transparent;"));
    layout->addWidget(note);
    auto* form = new QFormLayout;
    form->setHorizontalSpacing(18);
    form->setVerticalSpacing(10);
    auto* name = new QLineEdit;
    name->setPlaceholderText(QStringLiteral("Your name"));
    auto* replyTo = new QLineEdit;
    replyTo->setPlaceholderText(QStringLiteral("Your email address (optional, for replies)"));
    auto* subject = new QLineEdit;
    subject->setPlaceholderText(QStringLiteral("Brief summary of the issue"));
    auto* description = new QPlainTextEdit;
    description->setMinimumHeight(120);
    description->setPlaceholderText(QStringLiteral("Describe the issue, what you expected, and what happened\u2026"));
    form->addRow(QStringLiteral("Name"), name);
    form->addRow(QStringLiteral("Reply-to"), replyTo);
    form->addRow(QStringLiteral("Subject"), subject);
    form->addRow(QStringLiteral("Description"), description);
    layout->addLayout(form);
    layout->addStretch(1);
    auto* buttons = new QDialogButtonBox;
    buttons->addButton(QDialogButtonBox::Cancel);
    QPushButton* open = buttons->addButton(QStringLiteral("Open in Mail\u2026"), QDialogButtonBox::AcceptRole);
    // Pressing Enter in one of the single-line fields triggers this button.
    open->setDefault(true);
    open->setStyleSheet(QStringLiteral("QPushButton { background: #111111; color: #ffffff; border-radius: 8px; padding: 7px "
                                       "18px; font-weight: 600; }QPushButton:hover { background: #333333; }"));
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Cancel, Escape and closing the window all end here, and the typed text is dropped.
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Strict mode makes a malformed link an invalid URL instead of having Qt repair it, so
    // supportMailtoLink() must return fully percent-encoded text.
    QDesktopServices::openUrl(QUrl(supportMailtoLink(name->text(), replyTo->text(), subject->text(),
                                                     description->toPlainText()),
                                   QUrl::StrictMode));
}

void MainWindow::openThirdPartyNoticesDialog()
{
    QDialog dialog(this);
    QVBoxLayout* layout = dialogLayout(dialog, QStringLiteral("Third-Party Notices"), 760, 640);
    auto* browser = new QTextBrowser;
    // Web links in the notices open in the desktop's browser; otherwise the widget would try to
    // load them itself.
    browser->setOpenExternalLinks(true);
    browser->setHtml(readNotices());
    // The stretch factor gives the extra height to the text when the dialog grows, leaving the
    // button row at its own height.
    layout->addWidget(browser, 1);
    addCloseButton(dialog, layout);
    dialog.exec();
}

void MainWindow::openLegalDialog()
{
    QDialog dialog(this);
    QVBoxLayout* layout = dialogLayout(dialog, QStringLiteral("Legal & License Agreement"), 680, 560);
    layout->addWidget(heading(QStringLiteral("End-User License Agreement")));
    auto* text = new QTextEdit;
    // Read-only still allows scrolling, selecting and copying.
    text->setReadOnly(true);
    text->setStyleSheet(QStringLiteral("QTextEdit { background: #f9f9f9; border: 1px solid #d2d2d7; border-radius: 10px; "
                                       "padding: 12px; font-size: 13px; color: #1d1d1f; }"));
    text->setHtml(QString::fromUtf8(kLicenceAgreement));
    layout->addWidget(text, 1);
    addCloseButton(dialog, layout);
    dialog.exec();
}

} // namespace thlm
