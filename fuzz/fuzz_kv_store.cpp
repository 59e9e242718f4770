// The settings store against a model: a fuzzed sequence of sets, deletes, saves and reopens must
// read back exactly what the model holds. An input starting with 0xff is instead written as the store
// file itself, which must open without crashing (moved aside if unreadable).
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <variant>

#include "engine/core/Log.h"
#include "engine/platform/KeyValueStore.h"
#include "fuzz/FuzzInput.h"

namespace {

namespace fs = std::filesystem;
using Value = std::variant<std::int32_t, std::uint32_t /* float bits */, std::string>;

// Made once per process. The process id in the name keeps parallel fuzzers out of each other's
// store, and the first call also turns off log echo.
const std::string& folder() {
    static const std::string dir = [] {
        wb::Log::setEcho(false);
        const fs::path base = fs::exists("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
        const fs::path d = base / ("wb-fuzz-kv-" + std::to_string(::getpid()));
        fs::create_directories(d);
        return d.string();
    }();
    return dir;
}

// Runs before each input, so a store file left by the previous one cannot supply values the model
// knows nothing about.
void clearFolder() {
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(folder(), ec))
        fs::remove_all(entry.path(), ec);
}

// Copies the bits rather than converting the number, so check can compare floats exactly: a NaN
// matches itself, and 0.0 differs from -0.0.
float fromBits(std::uint32_t bits) {
    float f;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}

std::uint32_t toBits(float f) {
    std::uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}

// Aborts on the first mismatch. Each value is read with a default that differs from it, so a lost
// key cannot pass by returning the default. Reading a key as another type must give that default
// back.
void check(const wb::KeyValueStore& store, const std::map<std::string, std::optional<Value>>& model) {
    for (const auto& [key, value] : model) {
        if (!value) {
            if (store.hasKey(key)) std::abort();
        } else if (const auto* i = std::get_if<std::int32_t>(&*value)) {
            // Flipping every bit guarantees a different default: a stored 0 is read with default
            // -1.
            if (store.getInt(key, ~*i) != *i || store.getString(key, "\x01") != "\x01") std::abort();
        } else if (const auto* bits = std::get_if<std::uint32_t>(&*value)) {
            if (toBits(store.getFloat(key, fromBits(~*bits))) != *bits || store.getInt(key, 7) != 7)
                std::abort();
        } else {
            const auto& s = std::get<std::string>(*value);
            if (store.getString(key, s + "x") != s || store.getInt(key, 7) != 7) std::abort();
        }
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    clearFolder();
    const std::string path = folder() + "/prefs.db";
    if (size > 0 && data[0] == 0xff) {
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(data + 1), static_cast<std::streamsize>(size - 1));
        wb::KeyValueStore store(path);
        store.setInt("after", 1);
        // A failed save is accepted only when the store reports that it is not persistent.
        if (!store.save() && store.isPersistent()) std::abort();
        return 0;
    }

    wb::fuzz::FuzzInput in(data, size);
    auto store = std::make_unique<wb::KeyValueStore>(path);
    std::map<std::string, std::optional<Value>> model;  // nullopt: known to be absent
    int steps = 0;
    // The cap bounds the work per input. A step cut short by the end of the data still runs, with
    // zeros and empty strings.
    while (!in.empty() && steps++ < 64) {
        // Values 6 and 7 both fall to the default case, so reopening has two of the eight codes.
        const std::uint8_t op = in.byte() % 8;
        const std::string key = in.shortString(12);
        switch (op) {
            case 0: {
                const auto v = static_cast<std::int32_t>(in.u32());
                store->setInt(key, v);
                model[key] = Value(v);
                break;
            }
            case 1: {
                const std::uint32_t bits = in.u32();
                store->setFloat(key, fromBits(bits));
                model[key] = Value(bits);
                break;
            }
            case 2: {
                const std::string v = in.shortString(64);
                store->setString(key, v);
                model[key] = Value(v);
                break;
            }
            case 3:
                store->deleteKey(key);
                // The key stays in the model as absent rather than being erased, so check keeps
                // verifying that it is gone.
                model[key] = std::nullopt;
                break;
            case 4:
                store->deleteAll();
                for (auto& entry : model)
                    entry.second = std::nullopt;
                break;
            case 5:
                if (!store->save()) std::abort();
                break;
            default:  // reopen: the destructor saves what is pending
                // The old store must be destroyed first, so its pending writes are on disk before
                // the new one opens the same path.
                store.reset();
                store = std::make_unique<wb::KeyValueStore>(path);
                if (!store->movedAsidePath().empty()) std::abort();
                break;
        }
        // Checking after every step also covers values set but not yet saved.
        check(*store, model);
    }
    store.reset();
    wb::KeyValueStore reopened(path);
    check(reopened, model);
    return 0;
}
