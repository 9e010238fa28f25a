#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error };

// One line per call, already carrying its component prefix ("[FileData] ...").
// Lines go to stderr and, when set, to the log file; tests can capture them with a sink.
class Log {
public:
    static void Write(LogLevel level, std::string_view line);
    static void Debug(std::string_view line) { Write(LogLevel::Debug, line); }
    static void Info(std::string_view line) { Write(LogLevel::Info, line); }
    static void Warning(std::string_view line) { Write(LogLevel::Warning, line); }
    static void Error(std::string_view line) { Write(LogLevel::Error, line); }

    // Debug lines are dropped unless verbose; the game's own logDebug switches sit on top of this.
    static void SetVerbose(bool verbose);
    static bool Verbose();
    // Also append every line to this file (empty path: stop). Returns false, with the reason in
    // *error, when it cannot be opened or is not a regular file (a FIFO would block the game).
    static bool SetFile(const std::string& path, std::string* error = nullptr);
    // Mirror lines to stderr (on by default; tests turn it off to keep output quiet).
    static void SetConsole(bool enabled);

    using Sink = std::function<void(LogLevel, std::string_view)>;
    // Extra receivers (the debug overlay, tests). Returns an id for RemoveSink.
    static int AddSink(Sink sink);
    static void RemoveSink(int id);
};

// Text taken from a file or a peer, made safe for one log line: quotes, backslashes, control
// characters and bytes that are not UTF-8 are escaped (\", \\, \n, \x1b), and anything past
// maxBytes of the input is cut off with "..." so a hostile file cannot flood or forge the log.
std::string EscapeForLog(std::string_view text, std::size_t maxBytes = 80);

// Collects lines while alive; for tests that assert on what the game logged.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    bool Contains(std::string_view text) const;
    int Count(std::string_view text) const;
    const std::vector<std::string>& Lines() const { return lines; }
    void Clear() { lines.clear(); }

private:
    int sinkId;
    std::vector<std::string> lines;
};

} // namespace engine
