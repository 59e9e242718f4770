// This installation's identifier: random, made once, then kept in the settings store so it stays the
// same across runs. Records encrypted with it cannot be read on another installation.
#pragma once

#include <string>

namespace wb {

/// The device identifier.
class DeviceId {
  public:
    /// Settings key under which the identifier is kept.
    static constexpr const char* kPrefsKey = "wb.deviceId";

    /// The identifier: 32 lowercase hex digits. Created (and saved at once) on first call if the
    /// store holds no well-formed one. Never empty.
    static std::string get();
    /// True when text has the identifier's form.
    static bool isWellFormed(const std::string& text);
};

}  // namespace wb
