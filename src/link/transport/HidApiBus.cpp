#include "link/transport/HidApiBus.h"

#include "link/transport/WideText.h"

#include <hidapi/hidapi.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <mutex>

#include <unistd.h>

namespace irr::link {

namespace {

void initHidApiOnce()
{
    // hid_init is not thread-safe and the first enumerate would call it anyway;
    // do it once, on purpose. It is never undone: the library lives as long as
    // the program, and hid_exit while another bus still exists would pull the
    // ground from under it.
    static std::once_flag once;
    std::call_once(once, [] { hid_init(); });
}

class HidApiDevice final : public HidDevice {
public:
    explicit HidApiDevice(hid_device* handle) : handle_(handle) {}
    ~HidApiDevice() override { close(); }
    HidApiDevice(const HidApiDevice&) = delete;
    HidApiDevice& operator=(const HidApiDevice&) = delete;

    int write(std::span<const std::uint8_t, 65> report) override
    {
        if (handle_ == nullptr)
            return -1;
        return hid_write(handle_, report.data(), report.size());
    }

    int read(std::span<std::uint8_t, 64> report, Millis timeout) override
    {
        if (handle_ == nullptr)
            return -1;
        const auto ms = static_cast<int>(std::clamp<Millis::rep>(timeout.count(), 0, INT_MAX));
        return hid_read_timeout(handle_, report.data(), report.size(), ms);
    }

    void close() override
    {
        if (handle_ != nullptr) {
            hid_close(handle_);
            handle_ = nullptr;
        }
    }

private:
    hid_device* handle_;
};

}  // namespace

HidApiBus::HidApiBus() { initHidApiOnce(); }

HidApiBus::~HidApiBus() = default;

std::vector<HidDeviceInfo> HidApiBus::enumerate(std::uint16_t vendorId, std::uint16_t productId)
{
    std::vector<HidDeviceInfo> found;
    hid_device_info* list = hid_enumerate(vendorId, productId);
    for (const hid_device_info* d = list; d != nullptr; d = d->next) {
        HidDeviceInfo info;
        info.path = d->path != nullptr ? d->path : "";
        info.vendorId = d->vendor_id;
        info.productId = d->product_id;
        info.serialNumber = wideCStrToString(d->serial_number);
        info.productString = wideCStrToString(d->product_string);
        found.push_back(std::move(info));
    }
    hid_free_enumeration(list);
    return found;
}

HidOpenResult HidApiBus::open(const HidDeviceInfo& info)
{
    HidOpenResult result;
    // Opening by path opens exactly the listed entry, also when several units
    // share a serial number or report none.
    hid_device* handle = hid_open_path(info.path.c_str());
    if (handle != nullptr) {
        result.device = std::make_unique<HidApiDevice>(handle);
        return result;
    }
    // hidapi folds every reason into one text; ask the node itself whether it
    // is a matter of permission, which the player can fix.
    if (::access(info.path.c_str(), R_OK | W_OK) != 0 && (errno == EACCES || errno == EPERM))
        result.accessDenied = true;
    result.error = wideCStrToString(hid_error(nullptr));
    if (result.error.empty())
        result.error = "cannot open " + info.path;
    return result;
}

}  // namespace irr::link
