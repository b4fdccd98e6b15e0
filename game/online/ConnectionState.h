#pragma once

#include <atomic>
#include <memory>

// Whether the system reports a network connection, as the desktop's
// network information tells it. Made on the user-interface thread; Online()
// may be asked from any thread. Where no backend answers (or it cannot
// tell), the game assumes it is online.
class TConnectionState {
  public:
    TConnectionState();
    ~TConnectionState();
    TConnectionState(const TConnectionState&) = delete;
    TConnectionState& operator=(const TConnectionState&) = delete;

    bool Online() const { return FOnline; }
    // Whether a backend answers at all.
    bool HasBackend() const { return FHasBackend; }

  private:
    struct TWatch;
    std::atomic<bool> FOnline = true;
    bool FHasBackend = false;
    std::unique_ptr<TWatch> FWatch;
};
