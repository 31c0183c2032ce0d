/*
 * Holds the light and dark value of each window colour and copies one column of them into a
 * ThemeTokens record. Rows and record fields are paired by position alone, through a list of
 * pointers in the same order as the table.
 */
#include "ui/theme.h"

namespace thlm {

namespace {

// One colour in both appearances, as "#rrggbb" text that QColor parses when a record is built.
struct TokenRow {
    const char* light;
    const char* dark;
};

// In field order of ThemeTokens after `appearance`.
constexpr TokenRow kTokenRows[22] = {
    {"#f5f5f7", "#15171b"}, // windowBackground
    {"#ffffff", "#1c1f24"}, // surface
    {"#fafafb", "#242830"}, // surfaceAlt
    {"#171411", "#eef1f5"}, // textPrimary
    {"#6e6e73", "#aab2bd"}, // textSecondary
    {"#a1a1a6", "#67717d"}, // textDisabled
    {"#d2d2d7", "#38404a"}, // border
    {"#111111", "#4da3ff"}, // accent
    {"#ffffff", "#06131f"}, // accentText
    {"#8a6a11", "#f0b84f"}, // warning
    {"#fff7df", "#3a2a14"}, // warningBackground
    {"#b3261e", "#ff6b64"}, // danger
    {"#fff5f5", "#3b1e20"}, // dangerBackground
    {"#1a7f37", "#5fd08d"}, // success
    {"#e8f5ec", "#173221"}, // successBackground
    {"#ffffff", "#0f1216"}, // plotBackground
    {"#fafafb", "#171b21"}, // plotPanel
    {"#d7d7de", "#2e3742"}, // plotLine
    {"#111111", "#d7dde6"}, // plotOutline
    {"#0a84ff", "#66c2ff"}, // plotAccent
    {"#171411", "#e5eaf0"}, // plotText
    {"#e9e9eb", "#303741"}, // plotNoData
};

} // namespace

ThemeTokens themeTokens(EffectiveAppearance appearance)
{
    // Anything other than Dark counts as Light, for the column read and for the recorded
    // appearance alike.
    const bool dark = appearance == EffectiveAppearance::Dark;
    ThemeTokens t;
    t.appearance = dark ? EffectiveAppearance::Dark : EffectiveAppearance::Light;
    // Entry i receives row i: entry 7 is accent, so it gets "#111111" on light and "#4da3ff" on
    // dark. A new colour needs a row and a pointer at the same position, and the 22 raised in the
    // table, here and in the loop. Swapped entries would still compile and only exchange colours.
    QColor* fields[22] = {&t.windowBackground, &t.surface,        &t.surfaceAlt,     &t.textPrimary,
                          &t.textSecondary,    &t.textDisabled,   &t.border,         &t.accent,
                          &t.accentText,       &t.warning,        &t.warningBackground, &t.danger,
                          &t.dangerBackground, &t.success,        &t.successBackground, &t.plotBackground,
                          &t.plotPanel,        &t.plotLine,       &t.plotOutline,    &t.plotAccent,
                          &t.plotText,         &t.plotNoData};
    for (int i = 0; i < 22; ++i)
        *fields[i] = QColor(QString::fromLatin1(dark ? kTokenRows[i].dark : kTokenRows[i].light));
    return t;
}

} // namespace thlm
