#pragma once
// A window that is not there: every call of the link tasks lands and does
// nothing, except that it notes when the editor was shown. For benchmarks and
// fuzz targets that run the link without a window.

#include "link/core/LinkUi.h"

#include <atomic>
#include <string>

namespace irr::sim {

struct QuietLinkUi : link::LinkUi {
    std::atomic<bool> connected{false};
    void showSplash() override {}
    void showRecoveryPage() override {}
    void showReadoutStart() override {}
    void showFirmwareRefused(const std::string&) override {}
    void showReadoutProgress(int) override {}
    void showReadoutFailed(const std::string&) override {}
    void showConnected() override { connected = true; }
    void refreshIRLists() override {}
};

}  // namespace irr::sim
