#include "project/repository.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

static void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

namespace thlm {
namespace {

using Rows = std::vector<std::pair<QString, QString>>;

class RepositoryTest : public ::testing::Test {
protected:
    void TearDown() override { Repository::closeConnection(); }

    QString path(const QString& name) const { return dir_.filePath(name); }

    static QStringList tableNames(const Repository& repository)
    {
        QString error;
        QSqlDatabase db = repository.openDatabase(error);
        QSqlQuery query(db);
        query.exec(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite_%' "
                                  "ORDER BY name"));
        QStringList names;
        while (query.next()) names << query.value(0).toString();
        return names;
    }

    static QByteArray fileBytes(const QString& filePath)
    {
        QFile file(filePath);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // A database of another program: one table of its own, none of ours.
    QString makeForeignDatabase(const QString& name)
    {
        Repository writer(path(name));
        QString error;
        QSqlDatabase db = writer.openDatabase(error);
        QSqlQuery query(db);
        EXPECT_TRUE(query.exec(QStringLiteral("CREATE TABLE things (id INTEGER PRIMARY KEY, label TEXT)")));
        EXPECT_TRUE(query.exec(QStringLiteral("INSERT INTO things (label) VALUES ('kept')")));
        return path(name);
    }

    QTemporaryDir dir_;
};

TEST_F(RepositoryTest, InitializeCreatesTheThreeTablesAndIsRepeatable)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    EXPECT_EQ(repository.connectionName(), QStringLiteral("thlm_native_connection"));
    QString error;
    ASSERT_TRUE(repository.initialize(error)) << error.toStdString();
    EXPECT_EQ(tableNames(repository),
              (QStringList{QStringLiteral("custom_propellants"), QStringLiteral("material_library"),
                           QStringLiteral("projects")}));
    ASSERT_TRUE(repository.initialize(error));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(tableNames(repository).size(), 3);
}

TEST_F(RepositoryTest, UnopenableDatabaseFailsEveryOperation)
{
    Repository repository(path(QStringLiteral("missing-folder/store.sqlite3")));
    QString error;
    EXPECT_FALSE(repository.initialize(error));
    EXPECT_FALSE(error.isEmpty());
    Rows rows{{QStringLiteral("kept"), QStringLiteral("{}")}};
    error.clear();
    EXPECT_FALSE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_EQ(rows.size(), 1u);
}

TEST_F(RepositoryTest, FileThatIsNotADatabaseIsRefused)
{
    const QString filePath = path(QStringLiteral("notes.db"));
    {
        QFile file(filePath);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QByteArray("This is a text file, not a database.\n").repeated(200));
    }
    const QByteArray before = fileBytes(filePath);
    for (RepositoryAccess access : {RepositoryAccess::ReadOnly, RepositoryAccess::ReadWrite}) {
        Repository repository(filePath, access);
        QString error;
        EXPECT_FALSE(repository.initialize(error));
        EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(fileBytes(filePath), before);
}

TEST_F(RepositoryTest, MaterialRowsInsertReplaceListAndDelete)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));

    Rows rows{{QStringLiteral("stale"), QString()}};
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    EXPECT_TRUE(rows.empty());

    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("b"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":1}"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("B"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":2}"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("a"), QStringLiteral("regressionLaw"), QStringLiteral("{\"v\":3}"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("b"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":4}"), error));

    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    // Binary text order: capitals first; the second save of "b" replaced the first.
    EXPECT_EQ(rows, (Rows{{QStringLiteral("B"), QStringLiteral("{\"v\":2}")}, {QStringLiteral("b"), QStringLiteral("{\"v\":4}")}}));

    // A row keeps its id across kinds: saving "a" as a propellant moves it.
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("a"), QStringLiteral("solidPropellant"), QStringLiteral("{\"v\":5}"), error));
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_TRUE(rows.empty());
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    EXPECT_EQ(rows.size(), 3u);

    ASSERT_TRUE(repository.deleteMaterialRow(QStringLiteral("B"), error));
    ASSERT_TRUE(repository.deleteMaterialRow(QStringLiteral("no-such-id"), error));
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("solidPropellant"), rows, error));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("a"), QStringLiteral("{\"v\":5}")}, {QStringLiteral("b"), QStringLiteral("{\"v\":4}")}}));
    EXPECT_TRUE(error.isEmpty());
}

TEST_F(RepositoryTest, ValuesAreStoredVerbatimNeverAsStatementText)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    const QString hostileId = QStringLiteral("x'); DROP TABLE material_library; --");
    const QString hostileKind = QStringLiteral("kind' OR '1'='1");
    ASSERT_TRUE(repository.saveMaterialRow(hostileId, hostileKind, QStringLiteral("'\"?;"), error));
    ASSERT_TRUE(repository.saveMaterialRow(QStringLiteral("other"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));

    Rows rows;
    ASSERT_TRUE(repository.loadMaterialRows(hostileKind, rows, error));
    EXPECT_EQ(rows, (Rows{{hostileId, QStringLiteral("'\"?;")}}));
    ASSERT_TRUE(repository.deleteMaterialRow(QStringLiteral("' OR '1'='1"), error));
    ASSERT_TRUE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_EQ(tableNames(repository).size(), 3);
}

TEST_F(RepositoryTest, TwoRepositoriesUsedAlternatelyKeepToTheirOwnFiles)
{
    Repository first(path(QStringLiteral("first.sqlite3")));
    Repository second(path(QStringLiteral("second.sqlite3")));
    QString error;
    ASSERT_TRUE(first.initialize(error));
    ASSERT_TRUE(second.initialize(error));
    ASSERT_TRUE(first.saveMaterialRow(QStringLiteral("one"), QStringLiteral("regressionLaw"), QStringLiteral("1"), error));
    ASSERT_TRUE(second.saveMaterialRow(QStringLiteral("two"), QStringLiteral("regressionLaw"), QStringLiteral("2"), error));
    ASSERT_TRUE(first.saveMaterialRow(QStringLiteral("three"), QStringLiteral("regressionLaw"), QStringLiteral("3"), error));

    Rows rows;
    ASSERT_TRUE(second.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("two"), QStringLiteral("2")}}));
    ASSERT_TRUE(first.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows, (Rows{{QStringLiteral("one"), QStringLiteral("1")}, {QStringLiteral("three"), QStringLiteral("3")}}));
}

TEST_F(RepositoryTest, ReadOnlyOpeningNeverChangesAForeignDatabase)
{
    const QString foreign = makeForeignDatabase(QStringLiteral("legacy.db"));
    Repository::closeConnection();
    const QByteArray before = fileBytes(foreign);
    ASSERT_FALSE(before.isEmpty());

    Repository legacy(foreign, RepositoryAccess::ReadOnly);
    QString error;
    ASSERT_TRUE(legacy.initialize(error)) << error.toStdString();
    EXPECT_EQ(tableNames(legacy), QStringList{QStringLiteral("things")});

    Rows rows;
    EXPECT_FALSE(legacy.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_TRUE(error.contains(QStringLiteral("no such table"))) << error.toStdString();
    error.clear();
    EXPECT_FALSE(legacy.saveMaterialRow(QStringLiteral("id"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));
    EXPECT_FALSE(error.isEmpty());
    Repository::closeConnection();
    EXPECT_EQ(fileBytes(foreign), before);
    EXPECT_FALSE(QFile::exists(foreign + QStringLiteral("-journal")));
}

TEST_F(RepositoryTest, ReadOnlyStoreRefusesWritesAndCreatesNoFile)
{
    Repository store(path(QStringLiteral("store.db")));
    QString error;
    ASSERT_TRUE(store.initialize(error));
    ASSERT_TRUE(store.saveMaterialRow(QStringLiteral("kept"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));
    Repository::closeConnection();

    Repository legacy(store.databasePath(), RepositoryAccess::ReadOnly);
    ASSERT_TRUE(legacy.initialize(error));
    Rows rows;
    ASSERT_TRUE(legacy.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows.size(), 1u);
    EXPECT_FALSE(legacy.deleteMaterialRow(QStringLiteral("kept"), error));
    EXPECT_TRUE(error.contains(QStringLiteral("readonly"), Qt::CaseInsensitive)) << error.toStdString();

    // The read-write store and the legacy file share the connection; switching reopens it.
    ASSERT_TRUE(store.saveMaterialRow(QStringLiteral("new"), QStringLiteral("regressionLaw"), QStringLiteral("{}"), error));
    ASSERT_TRUE(legacy.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_EQ(rows.size(), 2u);

    Repository missing(path(QStringLiteral("absent.db")), RepositoryAccess::ReadOnly);
    error.clear();
    EXPECT_FALSE(missing.initialize(error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(QFile::exists(missing.databasePath()));
}

TEST_F(RepositoryTest, ClosingTheConnectionReleasesItAndTheNextOperationReopens)
{
    Repository repository(path(QStringLiteral("store.sqlite3")));
    QString error;
    ASSERT_TRUE(repository.initialize(error));
    EXPECT_TRUE(QSqlDatabase::contains(repository.connectionName()));
    Repository::closeConnection();
    EXPECT_FALSE(QSqlDatabase::contains(repository.connectionName()));
    Repository::closeConnection();  // closing twice is harmless
    Rows rows;
    EXPECT_TRUE(repository.loadMaterialRows(QStringLiteral("regressionLaw"), rows, error));
    EXPECT_TRUE(QSqlDatabase::contains(repository.connectionName()));
}

} // namespace
} // namespace thlm
