// The exported drawing read by an independent DXF library (ezdxf, run by the system's Python).
#include "flowfield/mesh/dxf_export.h"

#include "tests/flowfield/mesh/flowfield_test_cases.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace thlm {
namespace {

// Runs the summary script on the drawing at path and returns the JSON object it prints. A non-zero
// exit code fails the test but does not stop it. Output that is not JSON parses to a null document
// and so to an empty object, which is why the caller tests for emptiness before it reads any
// value.
QJsonObject ezdxfSummary(const QString& path)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral(THLM_TEST_FIXTURES "/dxf_summary.py"), path});
    // Blocks for up to 60 s. The exit code and the output read below mean something only once the
    // process has ended.
    python.waitForFinished(60000);
    EXPECT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    return QJsonDocument::fromJson(python.readAllStandardOutput()).object();
}

TEST(DxfReader, AnR12ReaderOpensTheReferenceEngineInInches)
{
    // The folder is deleted with the drawing in it when dir leaves scope, so the reader has to run
    // inside this test body.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("engine.dxf"));
    DxfExportOptions options;
    options.units = DxfUnits::Inches;
    options.exportConstructionPoints = true;
    ASSERT_TRUE(exportGeometryDxf(path, ProjectData(), test::referenceSolve(), options).ok);
    const QJsonObject summary = ezdxfSummary(path);
    ASSERT_FALSE(summary.isEmpty()) << "ezdxf did not read the drawing (is python3-ezdxf installed?)";
    EXPECT_EQ(summary.value(QStringLiteral("version")).toString(), QStringLiteral("AC1009"));
    EXPECT_EQ(summary.value(QStringLiteral("errors")).toInt(), 0);
    for (const char* layer : {"ENGINE_UPPER", "ENGINE_LOWER", "CENTERLINE", "CONSTRUCTION"})
        EXPECT_TRUE(summary.value(QStringLiteral("layers")).toVariant().toStringList().contains(QString::fromLatin1(layer)))
            << layer;

    const GeometryResult& g = test::referenceSolve().geometry;
    // Inches in a metre, 1 / 0.0254. Dividing a drawing coordinate by it gives metres again, so
    // the tolerances below are 1e-6 m.
    const double inch = 39.37007874015748;
    const QJsonObject upper = summary.value(QStringLiteral("upper")).toObject();
    // The drawing's y is a radius, hence half of each diameter: the wall is lowest at the throat
    // and highest at the exit.
    EXPECT_NEAR(upper.value(QStringLiteral("y_min")).toDouble() / inch, 0.5 * g.throatDiameterM, 1e-6);
    EXPECT_NEAR(upper.value(QStringLiteral("y_max")).toDouble() / inch, 0.5 * g.exitDiameterM, 1e-6);
    EXPECT_NEAR(upper.value(QStringLiteral("x_min")).toDouble(), 0.0, 1e-6);
    EXPECT_NEAR(upper.value(QStringLiteral("x_max")).toDouble() / inch, g.chamberLengthM + g.nozzleLengthM, 1e-6);
    const QJsonObject counts = summary.value(QStringLiteral("counts")).toObject();
    EXPECT_EQ(counts.value(QStringLiteral("CENTERLINE:LINE")).toInt(), 1);
    // The lower wall mirrors the upper one, so both layers need the same number of arcs.
    EXPECT_EQ(counts.value(QStringLiteral("ENGINE_UPPER:ARC")).toInt(), counts.value(QStringLiteral("ENGINE_LOWER:ARC")).toInt());
    EXPECT_GT(counts.value(QStringLiteral("CONSTRUCTION:POINT")).toInt(), 2);
}

}  // namespace
}  // namespace thlm
