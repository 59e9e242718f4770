/*
 * Sends each line to stderr and to the installed sinks from one shared state. The level helpers
 * all end in write, which counts errors, echoes, and then calls the sinks in the order they were
 * added. LogCapture is a sink with a lifetime: it installs itself and sets the echo on
 * construction, and undoes both on destruction.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace wb {
namespace {

struct LogState {
    std::vector<std::pair<int, Log::Sink>> sinks;
    int nextId = 1;
    bool echo = true;
    long errors = 0;
};

LogState& state() {
    // Built on first use, so logging also works from the initialisers of other static objects.
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Warning:
            return "warning: ";
        default:
            return "";
    }
}

}  // namespace

void Log::info(std::string_view text) {
    write(LogLevel::Info, text);
}
void Log::warning(std::string_view text) {
    write(LogLevel::Warning, text);
}
void Log::error(std::string_view text) {
    write(LogLevel::Error, text);
}

void Log::write(LogLevel level, std::string_view text) {
    LogState& s = state();
    if (level == LogLevel::Error) ++s.errors;
    if (s.echo) {
        // The explicit length is needed because a string_view need not end in a zero byte.
        std::fprintf(stderr, "%s%.*s\n", prefix(level), static_cast<int>(text.size()), text.data());
    }
    // A sink may remove itself while being called, so walk a copy.
    auto sinks = s.sinks;
    for (auto& [id, sink] : sinks)
        sink(level, text);
}

int Log::addSink(Sink sink) {
    LogState& s = state();
    s.sinks.emplace_back(s.nextId, std::move(sink));
    // Ids rise from 1 and are not handed out again after removal, so an old id cannot remove a
    // newer sink.
    return s.nextId++;
}

void Log::removeSink(int id) {
    auto& sinks = state().sinks;
    for (auto it = sinks.begin(); it != sinks.end(); ++it) {
        if (it->first == id) {
            sinks.erase(it);
            return;
        }
    }
}

void Log::setEcho(bool echo) {
    state().echo = echo;
}
long Log::errorCount() {
    return state().errors;
}

LogCapture::LogCapture(bool echo) : previousEcho_(state().echo) {
    state().echo = echo;
    // The sink holds this object's address, so it must be removed before the object goes away.
    sink_ = Log::addSink([this](LogLevel level, std::string_view text) {
        lines_.push_back(LogLine{level, std::string(text)});
    });
}

LogCapture::~LogCapture() {
    Log::removeSink(sink_);
    // Nested captures must end in reverse order for the first echo setting to come back.
    state().echo = previousEcho_;
}

bool LogCapture::contains(std::string_view text) const {
    for (const auto& l : lines_)
        if (l.text == text) return true;
    return false;
}

bool LogCapture::contains(LogLevel level, std::string_view text) const {
    for (const auto& l : lines_)
        if (l.level == level && l.text == text) return true;
    return false;
}

}  // namespace wb
