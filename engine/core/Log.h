// Engine log: error, warning and info lines. Several game behaviours promise exact log texts, so tests
// can capture every line through a sink.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace wb {

/// Severity of a log line.
enum class LogLevel { Info, Warning, Error };

/// One captured log line.
struct LogLine {
    LogLevel level;    ///< severity
    std::string text;  ///< the exact text, without a trailing newline
};

/// The process-wide engine log. Lines go to stderr (unless silenced) and to every installed sink.
class Log {
  public:
    using Sink = std::function<void(LogLevel, std::string_view)>;

    /// Writes an info line.
    static void info(std::string_view text);
    /// Writes a warning line.
    static void warning(std::string_view text);
    /// Writes an error line.
    static void error(std::string_view text);
    /// Writes a line at the given level.
    static void write(LogLevel level, std::string_view text);

    /// Adds a sink that receives every line; returns an id for removeSink.
    static int addSink(Sink sink);
    /// Removes a sink added by addSink; unknown ids are ignored.
    static void removeSink(int id);
    /// Turns the stderr echo on or off (on by default).
    static void setEcho(bool echo);
    /// Number of error lines written since start (the soak test watches it).
    static long errorCount();
};

/// Captures every log line while alive (for tests).
class LogCapture {
  public:
    LogCapture(bool echo = false);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    /// All lines captured so far, in order.
    const std::vector<LogLine>& lines() const { return lines_; }
    /// True when a line with exactly this text was captured.
    bool contains(std::string_view text) const;
    /// True when a line at this level with exactly this text was captured.
    bool contains(LogLevel level, std::string_view text) const;
    /// Forgets captured lines.
    void clear() { lines_.clear(); }

  private:
    std::vector<LogLine> lines_;
    int sink_;
    bool previousEcho_;
};

}  // namespace wb
