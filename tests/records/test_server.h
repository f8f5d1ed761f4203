#pragma once

#include <QString>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>
#include <optional>

#include "records/database_target.h"
#include "records/run_record.h"

// The PostgreSQL cluster tests/records/pg_cluster.sh started for this test run (CTest starts it
// as a fixture; QX_TEST_PG names the file that says where it is).
class TestServer {
public:
    // nullptr when no cluster was started for this run.
    static TestServer* instance();

    // A database of its own for one test, made on the cluster.
    records::DatabaseTarget freshDatabase();
    // Stops and starts the server, as a plant's server goes away and comes back.
    bool stop();
    bool start();

private:
    bool pgCtl(const QStringList& arguments);

    QString m_dir;
    int m_port = 0;
};

enum class Backend { SQLite, PostgreSQL };

// A test that runs on both back ends: target() gives a fresh, empty database of the kind.
class BothBackends : public ::testing::TestWithParam<Backend> {
protected:
    void SetUp() override;
    records::DatabaseTarget target() const { return m_target; }
    records::DatabaseTarget sqliteIn(const QString& name) const;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    records::DatabaseTarget m_target;
};

std::string backendName(const ::testing::TestParamInfo<Backend>& info);

// A run with every kind of event, values chosen to catch a column mixed up, a byte lost or a
// number rounded: Chinese texts, bytes 0x00 and 0xFF, a missing number, an unset verdict.
records::RunRecord sampleRun(const QString& model = QStringLiteral("755678"));
