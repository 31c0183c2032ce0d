// The built-in data reaches a binary that links only the static resource library.
#include "resources/resource_paths.h"

#include <gtest/gtest.h>

#include <QFile>

TEST(Resources, NasaDatabasesAreCompiledIn)
{
    for (const QString& path : {thlm::nasaThermoResourcePath(), thlm::nasaTransportResourcePath()}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        EXPECT_GT(file.size(), 10000) << path.toStdString();
    }
    QFile thermo(thlm::nasaThermoResourcePath());
    ASSERT_TRUE(thermo.open(QIODevice::ReadOnly));
    const QByteArray all = thermo.readAll();
    EXPECT_TRUE(all.contains("thermo")) ;
    EXPECT_TRUE(all.contains("END REACTANTS"));
}
