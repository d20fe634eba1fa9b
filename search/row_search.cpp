#include "search/row_search.h"

#include <atomic>
#include <exception>
#include <new>
#include <system_error>
#include <thread>
#include <utility>

#include "ui/modal_wait.h"

namespace {

// A failure that did not come from the engine, in the engine's terms.
RegexFailure workerFailure(RegexFailureKind kind, std::string words) {
    RegexFailure failure;
    failure.kind = kind;
    failure.words = std::move(words);
    return failure;
}

}  // namespace

RowSearch searchRowsWhileWaiting(RegexObject& regex, std::string_view utf8Page) {
    RowSearch search;
    std::atomic<bool> done{false};
    regex.allowRuns();
    const auto work = [&] {
        // Nothing may leave the worker: it would end the program.
        try {
            search.rows = scanPage(regex, utf8Page);
            search.failure = regex.failure();
        } catch (const std::bad_alloc&) {
            search.failure = workerFailure(RegexFailureKind::outOfMemory, "out of memory");
        } catch (const std::exception& error) {
            search.failure = workerFailure(RegexFailureKind::engineError, error.what());
        }
        done.store(true);
        done.notify_all();
    };
    try {
        std::jthread worker(work);
        // The cancel touches nothing of the regex but its atomic flag, so the
        // window may give it while the worker runs the create.
        waitWhilePainting(done, [&regex] { regex.cancelRuns(); });
    } catch (const std::system_error& error) {
        return {{},
                workerFailure(RegexFailureKind::engineError,
                              std::string("no thread for the row search: ") + error.what())};
    }
    if (search.failure.kind != RegexFailureKind::none) search.rows = {};
    return search;
}
