#pragma once

#include <gtest/gtest.h>

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

namespace thlm::test {

// Puts the isolated home back as each test found it: the files a test wrote there are removed and
// the files it changed or removed come back. A window reads its settings, the project history and
// a recovery copy from the home, so without this a test that ended with a project modified, or
// saved one, changed what the next window of the same run starts with (a recovery copy is even
// offered in a box nobody answers). Caches the libraries keep there (fonts, kernels) are left be.
class HomeKeeper : public ::testing::EmptyTestEventListener {
public:
    explicit HomeKeeper(QString home);

    void OnTestStart(const ::testing::TestInfo&) override;
    void OnTestEnd(const ::testing::TestInfo&) override;

private:
    QString home_;
    QMap<QString, QByteArray> files_;  // relative path -> bytes, as the test found them
    QStringList dirs_;                 // the folders it found
};

} // namespace thlm::test
