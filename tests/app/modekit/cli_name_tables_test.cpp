// The command-line words for fields, colormaps, plume-domain presets and engine types.
#include "app/modekit/cli_name_tables.h"

#include <gtest/gtest.h>

namespace thlm {
namespace {

// Pins the words the command line accepts to the enum values they select, and the engine types to
// the words printed for them. The field and colormap readers return whether the word was known and
// write through a reference, which a miss must leave alone. The preset reader has no such failure
// result: an unknown word gives the standard preset. The tests therefore preset the output
// variable in the first two and compare the returned value in the third.
TEST(CliNameTables, FieldWordsAreExactAndLeaveTheFieldOnAMiss)
{
    const std::pair<const char*, int> known[] = {{"mach", 0},     {"pressure", 1},        {"temperature", 2},
                                                 {"density", 3},  {"velocity", 4},        {"densitygradient", 6},
                                                 {"vorticity", 10}, {"radialvelocity", 11}};
    for (const auto& [word, value] : known) {
        FlowfieldField field = FlowfieldField::PressureCoefficient;
        EXPECT_TRUE(flowfieldFieldFromName(QString::fromLatin1(word), field)) << word;
        EXPECT_EQ(static_cast<int>(field), value) << word;
    }
    // Matching neither folds case nor trims: a capital or a leading space is already a miss.
    for (const char* word : {"Mach", " mach", "arearatio", "", "exhaustfraction"}) {
        FlowfieldField field = FlowfieldField::Vorticity;
        EXPECT_FALSE(flowfieldFieldFromName(QString::fromLatin1(word), field)) << word;
        EXPECT_EQ(field, FlowfieldField::Vorticity) << word;
    }
}

TEST(CliNameTables, EveryColormapHasItsWordInValueOrder)
{
    // The position in this array is the expected enum value, so "plumefire" must give 6; the order
    // matters.
    const char* words[] = {"turbo",     "viridis",   "rainbow",     "bluered",    "grayscale",     "blues",
                           "plumefire", "shockxray", "aeroviridis", "blueorange", "vorticityneon", "rs25plume"};
    for (int value = 0; value < 12; ++value) {
        // For "turbo" the starting value is already the expected one, so there the returned true
        // is what shows that the word was found.
        FlowfieldColormap colormap = FlowfieldColormap::Turbo;
        EXPECT_TRUE(flowfieldColormapFromName(QString::fromLatin1(words[value]), colormap)) << words[value];
        EXPECT_EQ(static_cast<int>(colormap), value) << words[value];
    }
    FlowfieldColormap untouched = FlowfieldColormap::PlumeFire;
    EXPECT_FALSE(flowfieldColormapFromName(QStringLiteral("Turbo"), untouched));
    EXPECT_FALSE(flowfieldColormapFromName(QStringLiteral("jet"), untouched));
    EXPECT_EQ(untouched, FlowfieldColormap::PlumeFire);
}

TEST(CliNameTables, PresetWordsAndTheStandardFallback)
{
    using P = FlowfieldPlumeDomainPreset;
    // The last two rows are misses: "Compact" differs from a known word by its capital and still
    // falls back to the standard preset.
    const std::pair<const char*, P> known[] = {
        {"compact", P::CompactPlume},       {"custom", P::CustomPlume},       {"highfidelity", P::FineMeshPlume},
        {"shockcell", P::ShockCellStudy},   {"stability", P::NearOptimalStability},
        {"extreme", P::ExtremePlumeDetail}, {"flare", P::ShearLayerPlume},    {"standard", P::StandardPlume},
        {"Compact", P::StandardPlume},      {"anything", P::StandardPlume}};
    for (const auto& [word, preset] : known)
        EXPECT_EQ(plumeDomainPresetFromWord(QString::fromLatin1(word)), preset) << word;
    // What a mode offers: each word once, and each names the preset it says.
    const QStringList& offered = plumeDomainPresetWords();
    EXPECT_EQ(offered.size(), 8);
    QStringList unique = offered;
    // removeDuplicates returns how many entries it removed, so 0 means that the words were
    // distinct.
    EXPECT_EQ(unique.removeDuplicates(), 0);
    EXPECT_EQ(offered.front(), QStringLiteral("standard"));
}

TEST(CliNameTables, EngineTypeWords)
{
    EXPECT_EQ(engineTypeText(EngineType::Liquid), QStringLiteral("liquid"));
    EXPECT_EQ(engineTypeText(EngineType::Solid), QStringLiteral("solid"));
    EXPECT_EQ(engineTypeText(EngineType::Hybrid), QStringLiteral("hybrid"));
    for (int value : {3, 7, -1})
        EXPECT_EQ(engineTypeText(static_cast<EngineType>(value)), QStringLiteral("unrecognized")) << value;
}

} // namespace
} // namespace thlm
