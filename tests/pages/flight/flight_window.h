#pragma once

// A main window on its own database for the Flight tab's tests, on the solid example in SI units,
// with the tab's dialogs answered by the test.

#include "tests/aero3d/aero3d_fixtures.h"
#include "tests/pages/page_window_fixture.h"
#include "aero3d/viewer/cfd_panel.h"
#include "pages/flight/flight_pages.h"
#include "project/project_json.h"
#include "project/units.h"

#include <QApplication>
#include <QFile>
#include <QJsonDocument>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace thlm::test {

// The least 3-D mesh with a sting, for solves through the window in a few seconds.
inline aero3d::MeshSettings leastMesh()
{
    aero3d::MeshSettings s = aero3d::testing::leastSettings();
    s.sting = true;
    return s;
}

// The least 3-D mesh the card's own controls let a user set (about 13,000 cells on the example),
// with the least iteration limit and the loosest tolerance they offer, for solves through the card.
inline void leastCardMesh(CfdPanel& panel)
{
    for (QSpinBox* box : {panel.alongBodySpin(), panel.aheadSpin(), panel.behindSpin(), panel.radialSpin(),
                          panel.aroundHalfSpin(), panel.finSpanSpin(), panel.iterationSpin()})
        box->setValue(box->minimum());
    panel.toleranceChooser()->setCurrentIndex(0);
}

inline ProjectData exampleProject(const char* name)
{
    QFile file(QStringLiteral(":/examples/") + QString::fromLatin1(name));
    if (!file.open(QIODevice::ReadOnly))
        return ProjectData();
    return projectFromJson(QJsonDocument::fromJson(file.readAll()).object());
}

class FlightWindow : public PageWindowFixture {
protected:
    void SetUp() override
    {
        openWindow(QStringLiteral("flight.sqlite3"));
        window->exportFileDialogHook = [this](const QString& caption, const QString& suggested, const QString&) {
            asked << caption;
            suggestedFile = suggested;
            return answerFile;
        };
        window->importFileDialogHook = [this](const QString& caption, const QString&, const QString&) {
            asked << caption;
            return answerFile;
        };
        window->flightWarningHook = [this](const QString& caption, const QString& text) {
            boxes << caption + QStringLiteral(": ") + text;
        };
        show(exampleProject("solid_rocket_knsb.json"));
    }

    FlightPages& pages() { return *window->flightPages; }

    // As opening a file does: a new project generation, and no results yet to call stale.
    void show(const ProjectData& project)
    {
        ++window->projectGeneration;
        PageWindowFixture::show(project);
        window->resultsStale = false;
    }

    QString answerFile;
    QString suggestedFile;
    QStringList asked;
    QStringList boxes;
};

} // namespace thlm::test
