/*
 * Tracks network reachability through QNetworkInformation: the constructor loads a backend if none
 * is loaded yet, reads the current state, and keeps FOnline current through a signal connection
 * that the destructor cuts.
 */
#include "game/online/ConnectionState.h"

#include <QNetworkInformation>
#include <QObject>

namespace {

// Only a reported disconnection counts: a local or site-only network may
// still reach the update site, and "unknown" is no answer.
bool Reachable(QNetworkInformation::Reachability reachability) {
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

} // namespace

struct TConnectionState::TWatch {
    QMetaObject::Connection Changed;
};

TConnectionState::TConnectionState() : FWatch(std::make_unique<TWatch>()) {
    QNetworkInformation* info = QNetworkInformation::instance();
    if (!info && QNetworkInformation::loadDefaultBackend())
        info = QNetworkInformation::instance();
    // Without a backend that reports reachability, FHasBackend stays false and FOnline keeps its
    // default of true.
    if (!info || !info->supports(QNetworkInformation::Feature::Reachability))
        return;
    FHasBackend = true;
    FOnline = Reachable(info->reachability());
    FWatch->Changed = QObject::connect(info, &QNetworkInformation::reachabilityChanged, info,
                                       [this](QNetworkInformation::Reachability reachability) {
                                           FOnline = Reachable(reachability);
                                       });
}

TConnectionState::~TConnectionState() {
    // The lambda holds this, so the connection is cut before the object goes away.
    QObject::disconnect(FWatch->Changed);
}
