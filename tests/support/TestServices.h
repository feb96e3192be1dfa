// The real PostgreSQL cluster and nginx that tests/server/services.sh runs on loopback for
// this build folder (ctest starts and stops them around the server tests), and a fresh
// database on that cluster for each test.
//
// The tests reach them as an operator would: the server's role logs in with the password
// in a password file named by the URI (?passfile=), never with a password in the URI.
#pragma once

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

struct TestServices {
  bool Ok = false;
  std::string Error;
  std::string PgHost;
  int PgPort = 0;
  std::string Admin, User, Passfile;
  int NginxPort = 0;
  std::vector<int> UpstreamPorts;
  std::string NginxLog;

  // Read once from KORVANE_TEST_SERVICES/services.env.
  static const TestServices& Get() {
    static const TestServices services = Read(std::string(KORVANE_TEST_SERVICES) + "/services.env");
    return services;
  }

  // A connection string for database as user (passwords from the password file).
  std::string Uri(const std::string& user, const std::string& database) const {
    return "postgresql://" + user + "@" + PgHost + ":" + std::to_string(PgPort) + "/" + database +
           "?passfile=" + Passfile;
  }

 private:
  static TestServices Read(const std::string& path) {
    TestServices s;
    std::ifstream file(path);
    if (!file) {
      s.Error = "no " + path +
                ": the server tests need the PostgreSQL and nginx that ctest "
                "starts for them (run them through ctest, or start them with "
                "bash tests/server/services.sh start " KORVANE_TEST_SERVICES ")";
      return s;
    }
    std::map<std::string, std::string> values;
    for (std::string line; std::getline(file, line);) {
      const size_t eq = line.find('=');
      if (eq == std::string::npos) continue;
      std::string value = line.substr(eq + 1);
      if (value.size() >= 2 && value.front() == '"') value = value.substr(1, value.size() - 2);
      values[line.substr(0, eq)] = value;
    }
    s.PgHost = values["KORVANE_PG_HOST"];
    s.PgPort = std::atoi(values["KORVANE_PG_PORT"].c_str());
    s.Admin = values["KORVANE_PG_ADMIN"];
    s.User = values["KORVANE_PG_USER"];
    s.Passfile = values["KORVANE_PG_PASSFILE"];
    s.NginxPort = std::atoi(values["KORVANE_NGINX_PORT"].c_str());
    s.NginxLog = values["KORVANE_NGINX_LOG"];
    std::istringstream ports(values["KORVANE_UPSTREAM_PORTS"]);
    for (int port; ports >> port;) s.UpstreamPorts.push_back(port);
    s.Ok = s.PgPort > 0 && s.NginxPort > 0 && s.UpstreamPorts.size() == 2;
    if (!s.Ok) s.Error = path + " is incomplete";
    return s;
  }
};

// Runs sql (one or more statements, no parameters) on a connection string; false with
// PostgreSQL's reason in error.
inline bool PgRun(const std::string& uri, const std::string& sql, std::string* error = nullptr,
                  std::vector<std::vector<std::string>>* rows = nullptr) {
  PGconn* db = PQconnectdb(uri.c_str());
  bool ok = PQstatus(db) == CONNECTION_OK;
  if (ok) {
    PGresult* r = PQexec(db, sql.c_str());
    const ExecStatusType status = PQresultStatus(r);
    ok = status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK;
    if (ok && rows) {
      rows->clear();
      for (int i = 0; i < PQntuples(r); ++i) {
        rows->emplace_back();
        for (int c = 0; c < PQnfields(r); ++c) rows->back().push_back(PQgetvalue(r, i, c));
      }
    }
    PQclear(r);
  }
  if (!ok && error) *error = PQerrorMessage(db);
  PQfinish(db);
  return ok;
}

// A database of its own for one test, owned by the server's role (no superuser), dropped
// with everything in it when the test ends.
class TestDatabase {
 public:
  TestDatabase() {
    const TestServices& s = TestServices::Get();
    if (!s.Ok) {
      error_ = s.Error;
      return;
    }
    static std::atomic<int> counter{0};
    std::random_device random;
    name_ = "korvane_test_" + std::to_string(getpid()) + "_" + std::to_string(++counter) + "_" +
            std::to_string(random() % 1000000);
    if (!PgRun(Admin(), "CREATE DATABASE " + name_ + " OWNER " + s.User, &error_)) name_.clear();
  }
  ~TestDatabase() {
    if (!name_.empty()) PgRun(Admin(), "DROP DATABASE " + name_ + " WITH (FORCE)");
  }
  TestDatabase(const TestDatabase&) = delete;
  TestDatabase& operator=(const TestDatabase&) = delete;

  explicit operator bool() const { return !name_.empty(); }
  const std::string& Error() const { return error_; }
  const std::string& Name() const { return name_; }
  // What korvane-scores is given as --db.
  std::string Uri() const { return TestServices::Get().Uri(TestServices::Get().User, name_); }
  // Runs sql as the server's role, as an operator with psql would.
  bool Sql(const std::string& sql, std::string* error = nullptr,
           std::vector<std::vector<std::string>>* rows = nullptr) const {
    return PgRun(Uri(), sql, error, rows);
  }

 private:
  static std::string Admin() {
    return TestServices::Get().Uri(TestServices::Get().Admin, "postgres");
  }

  std::string name_;
  std::string error_;
};
