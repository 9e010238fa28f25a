/*
 * Sends each log line to stderr, an optional file and the registered sinks, and escapes untrusted
 * text for such lines. Settings, the open file and the sink list live in one LogState behind a
 * single mutex, which the Log functions take. Write prints under that mutex but calls the sinks
 * after releasing it, working on a copy of the list. LogCapture is one such sink, registered for
 * the lifetime of the object.
 */
#include "engine/core/Log.h"

#include "engine/core/Utf8.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace engine {

// maxBytes counts input bytes, so the result can be longer: one control byte grows to four
// characters. A cut in the middle of a UTF-8 sequence leaves a malformed tail for the decoder.
std::string EscapeForLog(std::string_view text, std::size_t maxBytes) {
    static constexpr char Hex[] = "0123456789abcdef";
    std::string out;
    // Malformed bytes come back from the decoder as U+FFFD and are written as such.
    for (char32_t c : DecodeUtf8(text.substr(0, maxBytes))) {
        if (c == U'"' || c == U'\\') {
            out += '\\';
            out += static_cast<char>(c);
        } else if (c == U'\n') {
            out += "\\n";
        } else if (c == U'\r') {
            out += "\\r";
        } else if (c == U'\t') {
            out += "\\t";
        } else if (c < 0x20 || (c >= 0x7f && c < 0xa0)) {
            // Two hex digits are enough because this branch sees nothing above 0x9f. For 0x1b the
            // high nibble is 1 and the low one 11, giving \x1b.
            out += "\\x";
            out += Hex[(c >> 4) & 15];
            out += Hex[c & 15];
        } else {
            out += EncodeUtf8(std::u32string_view(&c, 1));
        }
    }
    if (text.size() > maxBytes)
        out += "...";
    return out;
}

namespace {
struct LogState {
    std::mutex mutex;
    bool verbose = false;
    bool console = true;
    // Owned here: SetFile closes the old handle before it opens another. Null means no log file.
    std::FILE* file = nullptr;
    int nextSinkId = 1;
    std::vector<std::pair<int, Log::Sink>> sinks;
};

// A function-local static is built on first use, so logging works even from the initialisers of
// other static objects.
LogState& State() {
    static LogState state;
    return state;
}

const char* LevelTag(LogLevel level) {
    switch (level) {
    case LogLevel::Debug:
        return "debug";
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "";
}
} // namespace

void Log::Write(LogLevel level, std::string_view line) {
    auto& s = State();
    std::vector<Sink> sinks;
    {
        // Held while printing too, so lines from different threads do not mix and have the same
        // order in both outputs.
        std::lock_guard lock(s.mutex);
        // Dropped debug lines do not reach the sinks either.
        if (level == LogLevel::Debug && !s.verbose)
            return;
        if (s.console)
            std::fprintf(stderr, "%s: %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
        if (s.file) {
            std::fprintf(s.file, "%s: %.*s\n", LevelTag(level), static_cast<int>(line.size()), line.data());
            // Flushed per line so that the last lines before a crash are already out of the
            // process's buffer.
            std::fflush(s.file);
        }
        for (auto& [id, sink] : s.sinks)
            sinks.push_back(sink);
    }
    // Sinks run outside the lock so they may log themselves.
    for (auto& sink : sinks)
        sink(level, line);
}

void Log::SetVerbose(bool verbose) {
    std::lock_guard lock(State().mutex);
    State().verbose = verbose;
}

bool Log::Verbose() {
    std::lock_guard lock(State().mutex);
    return State().verbose;
}

namespace {
// Opens path for appending, refusing anything but a regular file. Non-blocking at first, so a
// FIFO without a reader cannot stall the opening.
std::FILE* OpenLogFile(const std::string& path, std::string* error) {
    auto fail = [&](const std::string& why) -> std::FILE* {
        if (error)
            *error = why;
        return nullptr;
    };
    struct stat info {};
    // A failed stat is let through: the file may not exist yet, and O_CREAT below then makes it.
    if (::stat(path.c_str(), &info) == 0 && !S_ISREG(info.st_mode))
        return fail("not a regular file");
    const int fd =
        ::open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0644);
    if (fd < 0)
        return fail(std::strerror(errno));
    // Checked again on what was opened: the path may have changed in between.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return fail("not a regular file");
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    // On success the stream takes over fd, and fclose later closes both.
    std::FILE* file = ::fdopen(fd, "a");
    if (!file) {
        // Saved first because close may overwrite errno.
        const int err = errno;
        ::close(fd);
        return fail(std::strerror(err));
    }
    return file;
}
} // namespace

// The old file is closed before the new one is tried, so a failed call leaves file logging off.
// Existing content is kept, since the file is opened for appending.
bool Log::SetFile(const std::string& path, std::string* error) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) {
        std::fclose(s.file);
        s.file = nullptr;
    }
    if (path.empty())
        return true;
    s.file = OpenLogFile(path, error);
    return s.file != nullptr;
}

void Log::SetConsole(bool enabled) {
    std::lock_guard lock(State().mutex);
    State().console = enabled;
}

int Log::AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    // Ids count upwards and are not reused, so removing an id twice does nothing the second time.
    int id = s.nextSinkId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}

void Log::RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
    // The sink holds this, which is why the class cannot be copied. The line is stored as a string
    // because the view may not outlive the call.
    sinkId = Log::AddSink([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
}

LogCapture::~LogCapture() {
    Log::RemoveSink(sinkId);
}

bool LogCapture::Contains(std::string_view text) const {
    return Count(text) > 0;
}

// Counts matching lines, not occurrences: a line that holds the text twice adds one.
int LogCapture::Count(std::string_view text) const {
    int n = 0;
    for (const auto& line : lines)
        if (line.find(text) != std::string::npos)
            ++n;
    return n;
}

} // namespace engine
