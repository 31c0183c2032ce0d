#pragma once

// A main window on its own database for the hybrid pages' tests, on the example hybrid project in
// SI units.

#include "tests/pages/page_window_fixture.h"
#include "project/json_differences.h"
#include "tests/support/qt_print.h"
#include "pages/hybrid/hybrid_pages.h"
#include "project/hybrid_inputs.h"
#include "project/units.h"

#include <QApplication>
#include <QJsonDocument>
#include <QLineEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace thlm::test {

class HybridWindow : public PageWindowFixture {
public:
    static ProjectData example()
    {
        ProjectData p;
        p.engineType = EngineType::Hybrid;
        p.projectName = QStringLiteral("Example hybrid motor");
        p.ambientPressurePa = 101325.0;
        p.hybrid = exampleHybridMotorInputs();
        return p;
    }

protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("hybrid.sqlite3"));
        show(example());
        window->show();
        QApplication::processEvents();
    }

    HybridPages& pages() { return *window->hybridPages; }

    static QByteArray json(const HybridMotorInputs& in)
    {
        return QJsonDocument(hybridMotorInputsToJson(in)).toJson(QJsonDocument::Compact);
    }

    // The hybrid inputs that differ by more than `relative` (the rounding of the texts shown).
    static QStringList changes(const HybridMotorInputs& a, const HybridMotorInputs& b, double relative)
    {
        return jsonDifferences(hybridMotorInputsToJson(a), hybridMotorInputsToJson(b), relative);
    }
};

} // namespace thlm::test
