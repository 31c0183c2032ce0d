// The input hints of the Library page and of the vehicle builder read whole in a 1280 x 800 window,
// in the application's font and in both unit systems: no field is narrower than its placeholder,
// and no field runs past the page around it.
#include "tests/pages/page_window_fixture.h"
#include "pages/flight/flight_pages.h"
#include "pages/liquid_definition/liquid_definition_pages.h"
#include "project/project_json.h"

#include <QApplication>
#include <QFile>
#include <QFontMetrics>
#include <QJsonDocument>
#include <QLineEdit>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTabWidget>
#include <QToolButton>

#include <algorithm>
#include <cstddef>

namespace thlm::test {
namespace {

// The line a QLineEdit draws its placeholder in: inside its frame, padding and text margins, and
// 2 px in from each side. A placeholder wider than this line is cut with an ellipsis.
struct OpenLineEdit : QLineEdit {
    using QLineEdit::initStyleOption;
};

int placeholderLineWidth(QLineEdit* edit)
{
    QStyleOptionFrame option;
    (edit->*(&OpenLineEdit::initStyleOption))(&option);
    const QRect contents = edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, edit);
    return contents.marginsRemoved(edit->textMargins()).width() - 2 * 2;
}

// How much of `widget`'s width its ancestors up to `top` leave in sight: a field cut by a card or
// by a page too narrow for it shows less than its width.
int shownWidth(QWidget* widget, QWidget* top)
{
    int left = 0, right = widget->width();
    for (QWidget* w = widget; w && w != top; w = w->parentWidget()) {
        QWidget* parent = w->parentWidget();
        if (!parent)
            break;
        const int x0 = widget->mapTo(parent, QPoint(0, 0)).x();
        left = std::max(left, -x0);
        right = std::min(right, parent->width() - x0);
    }
    return std::max(0, right - left);
}

class InputHints : public PageWindowFixture {
protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("hints.sqlite3"));
        window->resize(1280, 800);
        window->show();
        settle();
    }
    static void settle()
    {
        for (int k = 0; k < 6; ++k)
            QApplication::processEvents();
    }
    static ProjectData example(const char* name)
    {
        QFile file(QStringLiteral(":/examples/") + QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            return ProjectData();
        return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
    }
};

template <class Pages>
struct Hint {
    QLineEdit* Pages::*field;
    const char* text;
};

// Every placeholder of the two pages, as the pages' own descriptions give it.
const Hint<LiquidDefinitionPages> kLibraryHints[] = {
    {&LiquidDefinitionPages::customNameEdit, "e.g. LOX-85, Custom-Blend"},
    {&LiquidDefinitionPages::customDensityEdit, "e.g. 1141.0"},
    {&LiquidDefinitionPages::customViscosityEdit, "e.g. 0.00020"},
    {&LiquidDefinitionPages::customReferenceEdit, "e.g. NIST WebBook, test data, vendor spec sheet"},
    {&LiquidDefinitionPages::customNotesEdit, "Temperature, pressure, composition, or other context"},
};
const Hint<FlightPages> kVehicleHints[] = {
    {&FlightPages::surfaceRoughnessEdit, "empty = smooth"},
    {&FlightPages::finAftOffsetEdit, "empty = flush with the aft end"},
    {&FlightPages::finShearModulusEdit, "empty = no flutter check"},
    {&FlightPages::nozzleExitAftEdit, "empty = at the aft end"},
    {&FlightPages::hardwareCgEdit, "empty = mid chamber and nozzle"},
};

template <class Pages, std::size_t N>
void expectHintsWhole(Pages& pages, const Hint<Pages> (&hints)[N], QWidget* window)
{
    for (const Hint<Pages>& hint : hints) {
        const QString text = QString::fromUtf8(hint.text);
        SCOPED_TRACE(hint.text);
        QLineEdit* edit = pages.*hint.field;
        ASSERT_NE(edit, nullptr);
        ASSERT_TRUE(edit->isVisible());
        EXPECT_EQ(edit->placeholderText(), text);
        const int line = placeholderLineWidth(edit);
        EXPECT_LE(edit->fontMetrics().horizontalAdvance(text), line) << "line " << line;
        EXPECT_EQ(edit->fontMetrics().elidedText(text, Qt::ElideRight, line), text);
        EXPECT_EQ(shownWidth(edit, window), edit->width());
    }
}

TEST_F(InputHints, EveryPlaceholderReadsWholeAt1280By800InBothUnitSystems)
{
    for (EngineeringUnitSystem system : {EngineeringUnitSystem::Si, EngineeringUnitSystem::UsCustomary}) {
        SCOPED_TRACE(system == EngineeringUnitSystem::Si ? "SI" : "US customary");
        // The Library tab is a liquid engine's.
        show(ProjectData());
        useUnits(system);
        window->showMainSection(QStringLiteral("Library"), -1);
        settle();
        expectHintsWhole(*window->liquidDefinition, kLibraryHints, window.get());

        // A vehicle built from parts, with its parts box open on the launch page.
        show(example("solid_rocket_knsb.json"));
        useUnits(system);
        window->showMainSection(QStringLiteral("Flight"), -1);
        window->flightTabs->setCurrentIndex(1);
        window->flightPages->vehicleTablesToggle->setChecked(true);
        settle();
        expectHintsWhole(*window->flightPages, kVehicleHints, window.get());
    }
}

} // namespace
} // namespace thlm::test
