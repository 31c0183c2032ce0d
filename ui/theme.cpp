/*
 * Turns the user's appearance choice into the colours the application shows. A mode is first
 * resolved to light or dark, with the platform asked only for System; that selects one ThemeTokens
 * record, and both the palette and the style sheet are built from it, so the two agree.
 * applyApplicationTheme runs this path and installs the result, while the save and load functions
 * only carry the choice to and from the settings. No state is kept here: a change of the
 * platform's own appearance takes effect when applyApplicationTheme is called again.
 */
#include "ui/theme.h"

#include "ui/platform_appearance.h"

#include <QApplication>
#include <QSettings>
#include <QVariant>
#include <QWidget>

namespace thlm {

// The text stored in the settings for a mode. appearanceModeFromKey must recognise each of these
// strings, or a saved choice would come back as System.
QString appearanceModeKey(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::Dark: return QStringLiteral("dark");
    case AppearanceMode::Light: return QStringLiteral("light");
    // System shares the return below the switch with a value outside the enum, so the function has
    // a result on every path.
    case AppearanceMode::System: break;
    }
    return QStringLiteral("system");
}

// The text to show for a mode. It is kept apart from the stored key, so that rewording it leaves
// saved settings readable.
QString appearanceModeLabel(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::Dark: return QStringLiteral("Dark");
    case AppearanceMode::Light: return QStringLiteral("Light");
    case AppearanceMode::System: break;
    }
    return QStringLiteral("System / Auto");
}

// Reads a stored key back, ignoring case and surrounding blanks: " Dark " becomes "dark" and gives
// Dark. An empty or unknown text gives System instead of an error.
AppearanceMode appearanceModeFromKey(const QString& key)
{
    const QString k = key.trimmed().toLower();
    if (k == QLatin1String("light"))
        return AppearanceMode::Light;
    if (k == QLatin1String("dark"))
        return AppearanceMode::Dark;
    return AppearanceMode::System;
}

// Asks the platform on each call and caches nothing, so the answer can differ from one call to the
// next.
EffectiveAppearance systemEffectiveAppearance()
{
    return platformPrefersDark() ? EffectiveAppearance::Dark : EffectiveAppearance::Light;
}

// Dark and Light are passed straight through without asking the platform; System, or a value
// outside the enum, falls out of the switch to the platform's preference.
EffectiveAppearance effectiveAppearanceForMode(AppearanceMode mode)
{
    switch (mode) {
    case AppearanceMode::Dark: return EffectiveAppearance::Dark;
    case AppearanceMode::Light: return EffectiveAppearance::Light;
    case AppearanceMode::System: break;
    }
    return systemEffectiveAppearance();
}

// Builds the palette in two passes: first each role's colour for all the widget states, then the
// disabled exceptions on top.
QPalette themePalette(const ThemeTokens& t)
{
    QPalette p;
    // QPalette::All writes the active, inactive and disabled groups at once, so it also overwrites
    // any disabled colour set earlier.
    const auto all = [&p](QPalette::ColorRole role, const QColor& c) { p.setBrush(QPalette::All, role, QBrush(c)); };
    all(QPalette::Window, t.windowBackground);
    all(QPalette::WindowText, t.textPrimary);
    all(QPalette::Text, t.textPrimary);
    all(QPalette::ButtonText, t.textPrimary);
    all(QPalette::ToolTipText, t.textPrimary);
    all(QPalette::Base, t.surface);
    all(QPalette::Button, t.surface);
    all(QPalette::ToolTipBase, t.surface);
    all(QPalette::AlternateBase, t.surfaceAlt);
    all(QPalette::Mid, t.border);
    // A factor of 125 divides the colour's brightness by 1.25: a border of brightness 215 comes
    // out at 172.
    all(QPalette::Dark, t.border.darker(125));
    all(QPalette::BrightText, t.danger);
    all(QPalette::Highlight, t.accent);
    all(QPalette::HighlightedText, t.accentText);
    all(QPalette::PlaceholderText, t.textSecondary);
    // The disabled overrides have to follow the calls above, which would otherwise replace them
    // with the normal colours.
    for (QPalette::ColorRole role : {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        p.setBrush(QPalette::Disabled, role, QBrush(t.textDisabled));
    // Disabled fields and buttons take the alternate surface, so they differ from enabled ones in
    // ground as well as in text.
    for (QPalette::ColorRole role : {QPalette::Base, QPalette::Button})
        p.setBrush(QPalette::Disabled, role, QBrush(t.surfaceAlt));
    return p;
}

namespace {

// The rules in order; %1 to %20 are the colour parameters.
constexpr const char* kStyleRules[] = {
    "QMainWindow { background: %1; }",
    "QWidget { color: %4; font-family: 'Helvetica Neue'; }",
    "QLabel { background: transparent; }",
    "QWidget#appRoot, QWidget#cardBody, QWidget#titleRow, QWidget#titleStack, QWidget#buttonRow, "
    "QWidget#patternRow, QWidget#metaRow, QWidget#statusStack { background: transparent; }",
    "QMenuBar { background: %1; border: 0; padding: 4px 8px; }",
    "QMenuBar::item { background: transparent; padding: 6px 10px; border-radius: 8px; }",
    "QMenuBar::item:selected { background: %3; }",
    "QMenu { background: %2; border: 1px solid %7; padding: 6px; }",
    "QMenu::item { padding: 7px 24px 7px 12px; border-radius: 8px; }",
    "QMenu::item:selected { background: %8; color: %9; }",
    // The widget-wide colour above would draw a disabled item like any other.
    "QMenu::item:disabled { color: %6; }",
    "QToolBar { background: %1; border: 0; spacing: 8px; padding: 6px 4px 2px 4px; }",
    "QToolBar::separator { width: 0px; }",
    "QTabWidget::pane { border: 0; top: -1px; }",
    "QTabBar::tab { background: transparent; padding: 9px 14px; margin-right: 8px; color: %10; border: 1px "
    "solid transparent; border-radius: 14px; }",
    "QTabBar::tab:selected { color: %4; border-color: %7; background: %11; }",
    "QFrame#card, QFrame#metricCard { background: %2; border: 1px solid %7; border-radius: 18px; }",
    "QLabel#cardTitle { font-size: 15px; font-weight: 600; color: %4; }",
    "QLabel#cardSubtitle { font-size: 12px; color: %5; }",
    "QLabel#metricValue { font-size: 24px; font-weight: 600; color: %4; }",
    "QLabel#metricTitle { font-size: 11px; color: %5; letter-spacing: 0.4px; }",
    "QLabel#eyebrow { color: %5; font-size: 11px; letter-spacing: 1px; }",
    "QLineEdit { background: transparent; color: %4; border: 0; border-bottom: 1px solid %7; padding: 6px 2px 8px "
    "2px; min-height: 28px; }",
    "QLineEdit:focus { border-bottom: 1px solid %5; }",
    "QLineEdit:disabled { color: %6; border-bottom: 1px solid %3; }",
    "QPlainTextEdit, QTextEdit, QListWidget, QTableWidget, QComboBox, QSpinBox, QDoubleSpinBox { background: %2; "
    "color: %4; border: 1px solid %7; border-radius: 10px; padding: 6px; }",
    "QComboBox::drop-down { border: 0; width: 24px; }",
    // A styled spin box draws no arrows of its own: its buttons and their arrows are drawn here,
    // the arrows as small grey triangles.
    "QSpinBox, QDoubleSpinBox { padding-right: 22px; }",
    "QSpinBox::up-button, QDoubleSpinBox::up-button { subcontrol-origin: border; subcontrol-position: top right; "
    "width: 20px; border: 0; border-left: 1px solid %7; border-top-right-radius: 10px; background: transparent; }",
    "QSpinBox::down-button, QDoubleSpinBox::down-button { subcontrol-origin: border; subcontrol-position: bottom "
    "right; width: 20px; border: 0; border-left: 1px solid %7; border-bottom-right-radius: 10px; background: "
    "transparent; }",
    "QSpinBox::up-button:hover, QDoubleSpinBox::up-button:hover, QSpinBox::down-button:hover, "
    "QDoubleSpinBox::down-button:hover { background: %3; }",
    "QSpinBox::up-arrow, QDoubleSpinBox::up-arrow { image: url(:/ui/spin_up.svg); width: 8px; height: 5px; }",
    "QSpinBox::down-arrow, QDoubleSpinBox::down-arrow { image: url(:/ui/spin_down.svg); width: 8px; height: 5px; }",
    "QListWidget::item { padding: 8px 10px; border-radius: 10px; }",
    "QListWidget::item:selected { background: %8; color: %9; }",
    "QHeaderView::section { background: %3; border: 0; border-bottom: 1px solid %7; padding: 8px; color: %5; }",
    // Row numbers sit in rows as tall as a line of text: the headers' padding would cut them.
    "QHeaderView::section:vertical { padding: 0px 6px; }",
    "QTableWidget::item:selected { background: %8; color: %9; }",
    "QPushButton { background: %2; color: %4; border: 1px solid %7; border-radius: 16px; padding: 8px 14px; }",
    "QPushButton:hover { background: %12; }",
    "QPushButton:disabled { color: %6; background: %3; }",
    "QPushButton:checked { background: %8; color: %9; border-color: %8; }",
    "QPushButton#primary { background: %8; color: %9; border: 1px solid %8; }",
    "QPushButton#segmented { min-width: 132px; border-radius: 14px; padding: 9px 12px; }",
    "QPushButton#ghost { background: transparent; border: 1px solid %7; }",
    // The ghost rule outranks the checked one: without its own checked look a checked ghost button
    // would write the accent text colour on its transparent ground, a blank pill.
    "QPushButton#ghost:checked { background: %8; color: %9; border-color: %8; }",
    "QPushButton#danger { background: %16; color: %15; border: 1px solid %15; font-weight: 600; }",
    "QPushButton#danger:hover { background: %17; }",
    "QScrollArea { background: %1; border: 0; }",
    "QScrollBar:vertical { width: 6px; background: transparent; border: 0; }",
    "QScrollBar::handle:vertical { background: %13; border-radius: 3px; min-height: 28px; }",
    "QScrollBar::handle:vertical:hover { background: %14; }",
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; background: none; border: 0; }",
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }",
    "QScrollBar:horizontal { height: 6px; background: transparent; border: 0; }",
    "QScrollBar::handle:horizontal { background: %13; border-radius: 3px; min-width: 28px; }",
    "QScrollBar::handle:horizontal:hover { background: %14; }",
    "QScrollBar::add-line:horizontal, QScrollBar::sub-line:horizontal { width: 0; background: none; border: 0; }",
    "QScrollBar::add-page:horizontal, QScrollBar::sub-page:horizontal { background: none; }",
    "QFrame#typeOptionCard { background: %2; border: 1px solid %7; border-radius: 12px; }",
    "QFrame#typeOptionCard[selected=true] { border: 2px solid %8; background: %3; }",
    "QToolTip { color: %4; background-color: %2; border: 1px solid %5; padding: 5px 8px; }",
    "QProgressBar { background: %18; border: 1px solid %7; border-radius: 9px; text-align: center; color: %20; "
    "min-height: 18px; }",
    "QProgressBar::chunk { background: %19; border-radius: 8px; margin: 0px; }",
    "QCheckBox { spacing: 8px; }",
    "QCheckBox::indicator { width: 18px; height: 18px; border: 1px solid %5; border-radius: 5px; background-color: "
    "%2; }",
    "QCheckBox::indicator:unchecked:hover { border: 1px solid %8; }",
    "QCheckBox::indicator:checked { background-color: %8; border: 1px solid %8; }",
    "QCheckBox::indicator:checked:hover { background-color: %8; border: 1px solid %8; }",
    "QCheckBox::indicator:disabled { border: 1px solid %3; background-color: %3; }",
    "QGroupBox::indicator { width: 18px; height: 18px; border: 1px solid %5; border-radius: 5px; background-color: "
    "%2; }",
    "QGroupBox::indicator:checked { background-color: %8; border: 1px solid %8; }",
    "QSplitter::handle { background-color: %7; }",
    "QSplitter::handle:horizontal { width: 8px; }",
    "QSplitter::handle:vertical { height: 8px; }",
    "QSplitter::handle:hover { background-color: %8; }",
    "QSplitter::handle:pressed { background-color: %8; }",
};
// Stops the build when a rule is added or removed without this count being changed with it. A lost
// comma would also trip it, since adjacent string literals join into one rule.
static_assert(sizeof(kStyleRules) / sizeof(kStyleRules[0]) == 77);

// Writes a colour with its alpha as a number from 0 to 255, for example "rgba(0,0,0,46)".
// QColor::name() in its default form gives only "#rrggbb" and would drop the transparency.
QString rgbaText(const QColor& c)
{
    return QStringLiteral("rgba(%1,%2,%3,%4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

} // namespace

// Joins the rules into one sheet and then fills in the twenty colours. The position of a colour in
// the parameter list is its placeholder number, so the list and the rules have to be changed
// together.
QString appStyleSheet(const ThemeTokens& t)
{
    const bool dark = t.appearance == EffectiveAppearance::Dark;
    // The light text comes first and the dark one second, the same order as the columns of the
    // token table.
    const auto pick = [dark](const char* light, const char* darkText) {
        return QString::fromLatin1(dark ? darkText : light);
    };
    // Scroll bar handles are a translucent white on dark and black on light, so that they stand
    // out from whatever ground lies beneath them.
    const QColor handleBase = dark ? QColor(255, 255, 255) : QColor(0, 0, 0);
    QColor handle = handleBase;
    handle.setAlpha(46);
    QColor handleHover = handleBase;
    // Hovering raises the alpha from 46 to 78 on dark or 82 on light, which makes the handle more
    // solid without changing its hue.
    handleHover.setAlpha(dark ? 78 : 82);

    // Entry 0 fills %1 and entry 19 fills %20. Some entries are literals chosen here and not
    // tokens: %10, %12, %17 to %20 and, on dark, %11. Editing the token table leaves those as they
    // are.
    const QString params[20] = {
        t.windowBackground.name(), t.surface.name(),    t.surfaceAlt.name(), t.textPrimary.name(),
        t.textSecondary.name(),    t.textDisabled.name(), t.border.name(),   t.accent.name(),
        t.accentText.name(),       pick("#6d6d72", "#b5bdc8"),
        dark ? QStringLiteral("#2b313a") : t.surface.name(),
        pick("#fafafa", "#262b33"), rgbaText(handle), rgbaText(handleHover),
        t.danger.name(),           t.dangerBackground.name(), pick("#ffe7e7", "#51272a"),
        pick("#e6e6ea", "#2b313a"), pick("#0a84ff", "#2f6fd0"), pick("#171411", "#eef1f5"),
    };
    QString sheet;
    for (const char* rule : kStyleRules)
        sheet += QString::fromLatin1(rule);
    // Each arg() replaces every occurrence of the lowest-numbered placeholder still in the text,
    // so the first pass fills all the %1, the next all the %2, and %10 is read as ten. Every
    // number from 1 to 20 must therefore appear in some rule: if %12 vanished, its colour would go
    // into %13 and all later ones would shift by one.
    for (const QString& p : params)
        sheet = sheet.arg(p);
    return sheet;
}

// Applies a mode to the running application but does not save it; saveAppearanceMode is a separate
// call.
void applyApplicationTheme(QApplication* application, QWidget* root, AppearanceMode mode)
{
    if (!application)
        return;
    // The mode is resolved once, so the palette, the sheet and the root's property cannot disagree
    // even if the platform's preference changes meanwhile.
    const ThemeTokens tokens = themeTokens(effectiveAppearanceForMode(mode));
    QApplication::setPalette(themePalette(tokens));
    // Replacing an application style sheet in place restyles every widget once for each of its
    // ancestors (Qt walks each styled widget and then its children again); clearing it first and
    // setting the new one restyles each widget once, several times faster on a full window.
    if (!application->styleSheet().isEmpty())
        application->setStyleSheet(QString());
    // The sheet is built afresh on each call, even when the mode is the same as before.
    application->setStyleSheet(appStyleSheet(tokens));
    // The root may be null, and then only the application is themed. No rule of the sheet selects
    // on this property, so it can be set after the sheet without another restyling.
    if (root)
        root->setProperty("effectiveAppearance",
                          tokens.appearance == EffectiveAppearance::Dark ? QStringLiteral("dark") : QStringLiteral("light"));
}

// Stores the key text and not the enum's number, so renumbering the enum would not change the
// meaning of saved settings.
void saveAppearanceMode(QSettings& settings, AppearanceMode mode)
{
    settings.setValue(QStringLiteral("preferences/appearance"), appearanceModeKey(mode));
}

// A setting that was never written reads as "system", and an unrecognised one also ends as System,
// so the caller always gets a valid mode.
AppearanceMode loadAppearanceMode(const QSettings& settings)
{
    return appearanceModeFromKey(settings.value(QStringLiteral("preferences/appearance"), QStringLiteral("system")).toString());
}

} // namespace thlm
