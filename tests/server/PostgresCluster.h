#pragma once

#include "tests/server/ServerProcess.h"

#include <string>

// A throwaway PostgreSQL cluster in a temporary folder on a free port of
// 127.0.0.1, from the server binaries Debian installs; stopped and removed
// with this object. As root, the cluster runs as the "postgres" user.
class TPostgresCluster {
  public:
    TPostgresCluster();
    ~TPostgresCluster();
    // Empty when the cluster runs; else why not (for a skip message).
    const std::string& Problem() const { return FProblem; }
    // A connection address for the servers.
    std::string Url() const;

  private:
    std::string Run(const std::string& command) const;

    TTempDir FDir;
    std::string FBin;
    std::string FAsUser; // "runuser -u postgres -- " as root
    int FPort = 0;
    bool FStarted = false;
    std::string FProblem;
};
