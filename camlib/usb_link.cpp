/*
 * Wraps libusb-1.0 as a DriverLink for one device picked by vendor and product ID. Open makes the
 * context, opens the device and allocates one transfer per read slot, and SelectInterface then
 * claims the interface. Control runs blocking vendor requests, while bulk reads go through slots:
 * SubmitRead queues a read, and WaitRead pumps libusb events until the Done callback marks it
 * finished, the deadline passes or AbortReads is set. A slot's buffer stays in libusb's hands
 * until its transfer completes or is cancelled and drained, and the destructor waits for that too.
 */
#include "camlib/usb_link.h"

#include <libusb.h>
#include <sys/time.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

namespace pixlink {
namespace {

bool Tracing() {
  // Read once on first use: unset, empty or starting with '0' means off, and later changes of the
  // variable are not seen.
  static const bool on = [] {
    const char* v = std::getenv("PIXLINK_TRACE");
    return v != nullptr && *v != '\0' && *v != '0';
  }();
  return on;
}

class UsbLink final : public DriverLink {
 public:
  UsbLink(std::uint16_t vendor, std::uint16_t product) : vendor_(vendor), product_(product) {}
  ~UsbLink() override {
    for (auto& s : slots_) {
      if (s.transfer != nullptr) {
        if (s.pending) {
          libusb_cancel_transfer(s.transfer);
          // The cancellation completes through Done, which clears pending, and the transfer must
          // not be freed before that.
          while (s.pending && libusb_handle_events_completed(context_, nullptr) == 0) {
          }
        }
        libusb_free_transfer(s.transfer);
      }
    }
    if (handle_ != nullptr) {
      if (claimed_) libusb_release_interface(handle_, interface_);
      libusb_close(handle_);
    }
    if (context_ != nullptr) libusb_exit(context_);
  }

  bool Open() override {
    if (handle_ != nullptr) return true;
    // The context survives a failed device open, so a later Open retries only the device.
    if (context_ == nullptr && libusb_init(&context_) != 0) {
      context_ = nullptr;
      return false;
    }
    handle_ = libusb_open_device_with_vid_pid(context_, vendor_, product_);
    if (Tracing())
      std::fprintf(stderr, "pixlink usb: open %04x:%04x -> %s\n", vendor_, product_, handle_ ? "ok" : "none");
    if (handle_ == nullptr) return false;
    for (auto& s : slots_) {
      s.transfer = libusb_alloc_transfer(0);
      if (s.transfer == nullptr) return false;
    }
    return true;
  }

  bool SelectInterface(std::uint8_t configuration, std::uint8_t interface) override {
    if (handle_ == nullptr) return false;
    libusb_set_auto_detach_kernel_driver(handle_, 1);
    const int rc = libusb_set_configuration(handle_, configuration);
    const int claim = libusb_claim_interface(handle_, interface);
    if (Tracing())
      std::fprintf(stderr, "pixlink usb: configuration %d -> %d, claim %d -> %d\n", configuration, rc, interface,
                   claim);
    // Only the claim decides the result; the configuration's return code is traced but not
    // checked.
    claimed_ = claim == 0;
    interface_ = interface;
    return claimed_;
  }

  bool Control(const ControlRequest& r, std::uint8_t* data, std::uint16_t length) override {
    if (handle_ == nullptr) return false;
    const int rc =
        libusb_control_transfer(handle_, UsbRequestType(r.direction), r.request, r.value, r.index, data, length, 1000);
    if (Tracing())
      std::fprintf(stderr, "pixlink usb: control dir %d req %d value %u index %u len %u -> %d\n",
                   static_cast<int>(r.direction), r.request, r.value, r.index, length, rc);
    // A short transfer fails too: asking for 64 bytes and moving 60 gives false.
    return rc >= 0 && rc == length;
  }

  bool SubmitRead(int slot, std::uint8_t* buffer, std::uint32_t length) override {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    s.failed = false;
    s.done = false;
    if (handle_ == nullptr || s.transfer == nullptr) {
      s.failed = true;
      return false;
    }
    libusb_fill_bulk_transfer(s.transfer, handle_, kBulkInEndpoint, buffer, static_cast<int>(length), &UsbLink::Done,
                              &s, 0);
    const int rc = libusb_submit_transfer(s.transfer);
    if (Tracing()) std::fprintf(stderr, "pixlink usb: submit slot %d len %u -> %d\n", slot, length, rc);
    // Done runs only while events are handled, so setting pending after the submit cannot miss it.
    s.pending = rc == 0;
    s.failed = rc != 0;
    return rc == 0;
  }

  std::int64_t WaitRead(int slot, ReadDeadline deadline) override {
    Slot& s = slots_[static_cast<std::size_t>(slot)];
    // A read never queued, a failed submit, or a read already collected by an earlier WaitRead all
    // give -1.
    if (s.failed || (!s.pending && !s.done)) return -1;
    bool gaveUp = false;
    while (s.pending && !gaveUp) {
      // Events in short turns, so that an abort or the deadline is seen soon.
      auto turn = std::chrono::microseconds(100000);
      if (deadline) {
        const auto left =
            std::chrono::duration_cast<std::chrono::microseconds>(*deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
          gaveUp = true;
          break;
        }
        // E.g. with 30 ms left, the 100 ms turn becomes 30000 µs, which is timeval {0, 30000}.
        turn = std::min(turn, left);
      }
      if (aborted_.load()) {
        gaveUp = true;
        break;
      }
      timeval tv{static_cast<time_t>(turn.count() / 1000000), static_cast<suseconds_t>(turn.count() % 1000000)};
      const int rc = libusb_handle_events_timeout_completed(context_, &tv, nullptr);
      // An interrupted wait just loops; any other libusb error ends the wait.
      if (rc != 0 && rc != LIBUSB_ERROR_INTERRUPTED) gaveUp = true;
    }
    if (gaveUp) {
      // The buffer belongs to the transfer until its cancellation completes.
      if (s.pending) libusb_cancel_transfer(s.transfer);
      while (s.pending && libusb_handle_events_completed(context_, nullptr) == 0) {
      }
      s.done = false;
      if (Tracing()) std::fprintf(stderr, "pixlink usb: wait slot %d -> gave up\n", slot);
      return -1;
    }
    s.done = false;
    const bool ok = s.transfer->status == LIBUSB_TRANSFER_COMPLETED;
    if (Tracing())
      std::fprintf(stderr, "pixlink usb: wait slot %d -> status %d bytes %d\n", slot, s.transfer->status,
                   s.transfer->actual_length);
    // Any other final status (timeout, stall, cancel, no device) gives -1; otherwise the byte
    // count, which may be below the requested length.
    return ok ? s.transfer->actual_length : -1;
  }

  void AbortReads(bool on) override { aborted_.store(on); }

  void Delay(int milliseconds) override { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

 private:
  struct Slot {
    libusb_transfer* transfer = nullptr;
    bool pending = false, done = false, failed = false;
  };
  static void LIBUSB_CALL Done(libusb_transfer* t) {
    // user_data is the Slot, and slots_ is a fixed array, so the pointer stays valid for the
    // link's life.
    auto* s = static_cast<Slot*>(t->user_data);
    s->pending = false;
    s->done = true;
  }

  std::uint16_t vendor_, product_;
  libusb_context* context_ = nullptr;
  libusb_device_handle* handle_ = nullptr;
  bool claimed_ = false;
  int interface_ = 0;
  std::array<Slot, kReadSlots> slots_;
  std::atomic<bool> aborted_{false};
};

}  // namespace

std::uint8_t UsbRequestType(Direction direction) {
  const int dir = direction == Direction::kFromDevice ? LIBUSB_ENDPOINT_IN : LIBUSB_ENDPOINT_OUT;
  // E.g. kFromDevice gives 0x80 | 0x40 | 0x00 = 0xC0, and the other direction gives 0x40.
  return static_cast<std::uint8_t>(dir | static_cast<int>(LIBUSB_REQUEST_TYPE_VENDOR) |
                                   static_cast<int>(LIBUSB_RECIPIENT_DEVICE));
}

std::unique_ptr<DriverLink> CreateUsbLink(std::uint16_t vendor, std::uint16_t product) {
  return std::make_unique<UsbLink>(vendor, product);
}

}  // namespace pixlink
