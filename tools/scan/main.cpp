// vantrel-scan: runs the row pattern (or a given pattern) over result pages
// from files, standard input or http(s) addresses, the same way the collect
// command does, and prints what it finds.
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <optional>
#include <string>
#include <string_view>

#include "net/fetch_url.h"
#include "regex/regex_object.h"
#include "search/ending_words.h"
#include "search/row_scan.h"
#include "text/codepage.h"
#include "text/command_line.h"
#include "text/diagnostic_text.h"
#include "text/link_text.h"
#include "text/page_memory.h"
#include "text/unicode.h"
#include "tools/scan/scan_options.h"

namespace {

// An input that cannot be read, or a run cut short: the status of a usage
// error too, so that a script tells a clean run by 0 alone.
constexpr int exitError = usageErrorExitCode;

// A web address in any letter case, as the window takes the site's.
bool isWebAddress(const std::string& input) {
    const std::string scheme = schemeOf(input);
    return (scheme == "http" || scheme == "https") &&
           std::string_view(input).substr(scheme.size()).starts_with("://");
}

// An open file descriptor, closed when it goes; standard input stays open.
struct FileDescriptor {
    explicit FileDescriptor(int descriptor) : fd(descriptor) {}
    ~FileDescriptor() {
        if (fd > STDIN_FILENO) close(fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    const int fd;
};

// The most a page may hold: the window's fetch ends a body one byte past it,
// so a file, a pipe or a device that never ends is bounded the same way.
const size_t pageBound = RequestBounds{}.maxBodyBytes;

// The whole of a file, or of standard input for "-"; nothing, with `problem`
// filled, when it cannot be read (the system's reason) or holds more than
// pageBound bytes. A regular file is read into a string of its size at once:
// a page may be tens of megabytes.
std::optional<std::string> readInput(const std::string& name, std::string& problem) {
    const FileDescriptor file{name == "-" ? STDIN_FILENO
                                          : open(name.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat info {};
    if (file.fd < 0 || fstat(file.fd, &info) != 0) {
        problem = std::strerror(errno);
        return std::nullopt;
    }
    // Said before any read: a directory opens, and only its reads fail.
    if (S_ISDIR(info.st_mode)) {
        problem = std::strerror(EISDIR);
        return std::nullopt;
    }
    std::string bytes;
    size_t size = 0;
    // One byte past the bound is room enough to tell that an input passes it.
    const size_t most = pageBound + 1;
    const size_t room =
        S_ISREG(info.st_mode) ? std::min(static_cast<size_t>(info.st_size) + 1, most) : 1 << 16;
    reservePageText(bytes, room);
    bytes.resize(room);
    for (;;) {
        if (size == bytes.size()) {
            if (size == most) {
                problem =
                    "more than " + std::to_string(pageBound) + " bytes, the most a page may hold";
                return std::nullopt;
            }
            bytes.resize(std::min(bytes.size() * 2, most));
        }
        const ssize_t got = read(file.fd, bytes.data() + size, bytes.size() - size);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) {
            problem = std::strerror(errno);
            return std::nullopt;
        }
        if (got == 0) break;
        size += static_cast<size_t>(got);
    }
    bytes.resize(size);
    return bytes;
}

// How `outcome` ended, in the table's words.
std::string endingProblem(const FetchOutcome& outcome) {
    return filledIn(endingWords(outcome).english,
                    {.host = outcome.host.empty() ? std::string_view("the address") : outcome.host,
                     .status = outcome.httpStatus});
}

// A failed request, told with its route and the client's words.
std::string fetchProblem(const FetchOutcome& outcome) {
    std::string problem = endingProblem(outcome);
    if (!outcome.proxy.empty()) problem += ", proxy " + outcome.proxy;
    if (!outcome.message.empty()) problem += " (" + outcome.message + ")";
    return problem;
}

// A page from a file, standard input or the web; nothing, with `problem`
// filled, when it cannot be had. An error page stays a page: whether it
// failed depends on its rows (see runRows).
std::optional<std::string> readPage(const std::string& input, FetchOutcome& outcome,
                                    std::string& problem) {
    outcome = {};
    if (!isWebAddress(input)) return readInput(input, problem);
    std::string page = fetchUrl(input);
    outcome = lastFetchOutcome();
    if (outcome.failure != FetchFailure::none) {
        problem = fetchProblem(outcome);
        return std::nullopt;
    }
    return page;
}

// Standard output took no more (a full disk, an I/O error): the output is
// incomplete, so the program says so and exits 2 instead of looking done.
struct OutputFailed {
    int error;  // errno of the write
};

// A reader that went away ends the program as it ends any filter, by SIGPIPE,
// also when a parent handed SIGPIPE down ignored or blocked: the status is the
// same either way.
[[noreturn]] void endByBrokenPipe() {
    std::signal(SIGPIPE, SIG_DFL);
    sigset_t brokenPipe;
    sigemptyset(&brokenPipe);
    sigaddset(&brokenPipe, SIGPIPE);
    sigprocmask(SIG_UNBLOCK, &brokenPipe, nullptr);
    raise(SIGPIPE);
    // Not reached: the default action ends the process. The shell's status
    // for that all the same.
    _exit(128 + SIGPIPE);
}

// Writes all of `bytes` to standard output.
void writeOut(std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = write(STDOUT_FILENO, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written < 0 && errno == EPIPE) endByBrokenPipe();
        if (written < 0) throw OutputFailed{errno};
        // A write that takes nothing would otherwise loop for ever.
        if (written == 0) throw OutputFailed{EIO};
        bytes.remove_prefix(static_cast<size_t>(written));
    }
}

// Output gathered a block at a time: the rows of a big page would otherwise
// be held twice, once as rows and once as their text. finish writes the rest;
// a writer left by an exception writes nothing more.
class BlockWriter {
public:
    std::string& block() { return block_; }

    void endLine() {
        block_ += '\n';
        if (block_.size() >= blockSize) finish();
    }

    void finish() {
        writeOut(block_);
        block_.clear();
    }

private:
    static constexpr size_t blockSize = 1 << 16;

    std::string block_;
};

// The rows as the collect command lists them: the same scan, the same
// numbering. Returns how many there were.
size_t printRows(RegexObject& regex, std::string_view page, long& number) {
    BlockWriter out;
    const FoundRows rows = scanPage(regex, page);
    for (size_t i = 0; i < rows.rowCount(); ++i) {
        const ResultRow row = resultRow(rows, i);
        out.block() += std::to_string(++number);
        for (const std::string_view cell : {row.updateTime, row.size, row.name, row.link}) {
            // Escaped, so that no character of a page can add a column or a
            // line, or steer the terminal.
            out.block() += '\t';
            appendEscapedText(out.block(), gbkToUtf8(cell));
        }
        out.endLine();
    }
    out.finish();
    return rows.rowCount();
}

void printMatches(const RegexObject& regex) {
    const int32_t groups = regex.subMatchCount();
    std::string out;
    for (int32_t i = 1; i <= regex.matchCount(); ++i) {
        int32_t start = 0;
        const std::string text = regex.matchText(i, &start);
        out += std::to_string(start) + '\t' + gbkToUtf8(text);
        for (int32_t g = 1; g <= groups; ++g) out += '\t' + gbkToUtf8(regex.subMatchText(i, g));
        out += '\n';
    }
    writeOut(out);
}

// Tells `message` on stderr. The whole of it is escaped: an input's name, the
// system's, the engine's or a server's words come from outside, and the
// program's own words in it are plain text that escaping leaves as it is.
void tell(std::string_view message) {
    std::cerr << "vantrel-scan: " << escapedText(message) << '\n';
}

int fail(std::string_view message) {
    tell(message);
    return exitError;
}

enum class ScanMode { Rows, Pattern };

// How the run ended, in the table's words, with what the mode lists.
std::string searchProblem(SearchEnding ending, ScanMode mode, EndingFacts facts = {}) {
    facts.found = mode == ScanMode::Rows ? "rows" : "matches";
    return filledIn(endingWords(ending).english, facts);
}

// The offset of the first zero byte of the page `input` gave, where the
// window's fetch cuts a page and program text ends; npos when it holds none. A
// fetched page comes cut already: more body bytes received than it holds tell
// that it was.
size_t zeroByteOffset(const std::string& input, const std::string& page) {
    if (!isWebAddress(input)) return page.find('\0');
    return fetchBytesReceived() > page.size() ? page.size() : std::string::npos;
}

// Tells that `input` was cut at its zero byte at `offset`, so what follows
// it is missing; exit status 2.
int reportZeroByte(const std::string& input, size_t offset, ScanMode mode) {
    return fail(input + ": " + searchProblem(SearchEnding::zeroByte, mode, {.offset = offset}));
}

// The byte offset in the UTF-8 `utf8` of the character that holds byte
// `offset` of its program text, so that a place the engine names can be found
// in the file as written; the text's end for an offset at or past it.
size_t utf8Offset(std::string_view utf8, size_t offset) {
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8.data());
    size_t programBytes = 0;
    for (size_t i = 0; i < utf8.size();) {
        char32_t cp = bytes[i];
        const size_t next = cp < 0x80 ? i + 1 : decodeUtf8Sequence(bytes, i, utf8.size(), cp);
        // Converted one character at a time as utf8ToGbk converts them all: an
        // invalid sequence is one U+FFFD either way.
        programBytes += utf8ToGbk(utf8.substr(i, next - i)).size();
        if (programBytes > offset) return i;
        i = next;
    }
    return utf8.size();
}

// Why a create gave no match collection, for the terminal, in the table's
// words and then the engine's; `pattern` is the pattern as read (UTF-8), for a
// rejection's place.
std::string regexProblem(const RegexFailure& failure, std::string_view pattern) {
    std::string problem(endingWords(searchEnding(failure.kind)).english);
    if (failure.kind == RegexFailureKind::patternRejected && failure.offset)
        problem += " at byte " + std::to_string(utf8Offset(pattern, *failure.offset));
    return problem + ": " + failure.words;
}

// What the last run over `input` left out, on stderr; exit status 2 when the
// time budget cut it. A start position given up at the matcher's limits costs
// only a match starting there, as in the window; the pattern mode checks the
// engine's answers, so there that too makes the status 2.
int reportIncomplete(const RegexObject& regex, const std::string& input, ScanMode mode) {
    int status = 0;
    if (const int32_t skipped = regex.skippedStarts(); skipped > 0) {
        tell(input + ": " + searchProblem(SearchEnding::placesGivenUp, mode, {.places = skipped}));
        if (mode == ScanMode::Pattern) status = exitError;
    }
    if (regex.timedOut()) status = fail(input + ": " + searchProblem(SearchEnding::timedOut, mode));
    return status;
}

int runPattern(const ScanOptions& options) {
    const std::string& patternFile = *options.patternFile;
    const std::string& input = options.inputs.front();
    std::string problem;
    const std::optional<std::string> pattern = readInput(patternFile, problem);
    if (!pattern) return fail(patternFile + ": " + problem);
    // Cut at its zero byte, the pattern would be another than the one written.
    if (const size_t zero = pattern->find('\0'); zero != std::string::npos) {
        return fail(patternFile + ": the pattern holds a NUL byte at offset " +
                    std::to_string(zero));
    }
    const std::optional<std::string> subject = readInput(input, problem);
    if (!subject) return fail(input + ": " + problem);
    const size_t zero = subject->find('\0');
    RegexObject regex;
    if (options.timeBudget) regex.setRunTimeBudget(*options.timeBudget);
    if (!regex.create(utf8ToGbk(*pattern), utf8ToGbk(std::string_view(*subject).substr(0, zero)),
                      options.caseSensitive, options.multiLine, options.globalSearch)) {
        // A rejection is the pattern file's fault; a failed run is the input's.
        const bool rejected = regex.failure().kind == RegexFailureKind::patternRejected;
        return fail((rejected ? patternFile : input) + ": " +
                    regexProblem(regex.failure(), *pattern));
    }
    printMatches(regex);
    int status = reportIncomplete(regex, input, ScanMode::Pattern);
    if (zero != std::string::npos) status = reportZeroByte(input, zero, ScanMode::Pattern);
    return status;
}

int runRows(const ScanOptions& options) {
    RegexObject regex;
    if (options.timeBudget) regex.setRunTimeBudget(*options.timeBudget);
    long number = 0;
    int status = 0;
    for (const std::string& input : options.inputs) {
        FetchOutcome outcome;
        std::string problem;
        const std::optional<std::string> page = readPage(input, outcome, problem);
        if (!page) {
            status = fail(input + ": " + problem);
            continue;
        }
        const size_t zero = zeroByteOffset(input, *page);
        // An error status with rows is still a result page, as in the window.
        if (printRows(regex, std::string_view(*page).substr(0, zero), number) == 0 &&
            outcome.httpStatus >= 400) {
            status = fail(input + ": " + endingProblem(outcome));
        }
        if (zero != std::string::npos) status = reportZeroByte(input, zero, ScanMode::Rows);
        // A run that failed lists no row: that must not pass for a page without any.
        if (regex.failure().kind != RegexFailureKind::none) {
            status = fail(input + ": " + regexProblem(regex.failure(), rowPattern));
        }
        if (reportIncomplete(regex, input, ScanMode::Rows) != 0) status = exitError;
    }
    return status;
}

}  // namespace

int main(int argc, char** argv) {
    std::string error;
    const std::optional<ScanOptions> options = parseScanOptions({argv + 1, argv + argc}, error);
    if (!options) {
        // The fault quotes an argument; the usage is the program's own.
        std::cerr << "vantrel-scan: " << escapedText(error) << '\n' << scanUsage;
        return usageErrorExitCode;
    }
    int status = 0;
    try {
        if (options->help) {
            writeOut(scanUsage);
        } else {
            status = options->patternFile ? runPattern(*options) : runRows(*options);
        }
    } catch (const OutputFailed& failed) {
        status = fail(std::string("cannot write the output: ") + std::strerror(failed.error));
    }
    // The HTTP client, set up by the first fetch, goes after the last one.
    cleanupNetwork();
    return status;
}
