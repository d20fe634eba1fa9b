#include "net/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// The name the library answers to at run time, as the linker would record it.
constexpr const char* curlSoname = "libcurl.so.4";

struct LibraryCloser {
    void operator()(void* handle) const noexcept { dlclose(handle); }
};
using LibraryHandle = std::unique_ptr<void, LibraryCloser>;

std::atomic<bool> loaded{false};

template <typename Function>
bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

std::optional<CurlLibrary> resolveAll(void* library) {
    CurlLibrary curl{};
    const bool complete = resolve(library, "curl_global_init_mem", curl.globalInitMem) &&
                          resolve(library, "curl_global_cleanup", curl.globalCleanup) &&
                          resolve(library, "curl_version_info", curl.versionInfo) &&
                          resolve(library, "curl_easy_init", curl.easyInit) &&
                          resolve(library, "curl_easy_setopt", curl.easySetopt) &&
                          resolve(library, "curl_easy_reset", curl.easyReset) &&
                          resolve(library, "curl_easy_cleanup", curl.easyCleanup) &&
                          resolve(library, "curl_easy_getinfo", curl.easyGetinfo) &&
                          resolve(library, "curl_easy_strerror", curl.easyStrerror) &&
                          resolve(library, "curl_slist_append", curl.slistAppend) &&
                          resolve(library, "curl_slist_free_all", curl.slistFreeAll) &&
                          resolve(library, "curl_multi_init", curl.multiInit) &&
                          resolve(library, "curl_multi_add_handle", curl.multiAddHandle) &&
                          resolve(library, "curl_multi_remove_handle", curl.multiRemoveHandle) &&
                          resolve(library, "curl_multi_perform", curl.multiPerform) &&
                          resolve(library, "curl_multi_poll", curl.multiPoll) &&
                          resolve(library, "curl_multi_wakeup", curl.multiWakeup) &&
                          resolve(library, "curl_multi_info_read", curl.multiInfoRead) &&
                          resolve(library, "curl_multi_cleanup", curl.multiCleanup) &&
                          resolve(library, "curl_multi_strerror", curl.multiStrerror);
    if (!complete) return std::nullopt;
    return curl;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    // Never unloaded (RTLD_NODELETE): the TLS library registers exit handlers
    // that must find its code still there.
    static const LibraryHandle library(dlopen(curlSoname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE));
    static const std::optional<CurlLibrary> functions = [] {
        loaded.store(library != nullptr);
        return library ? resolveAll(library.get()) : std::nullopt;
    }();
    return functions ? &*functions : nullptr;
}

bool curlLibraryLoaded() {
    return loaded.load();
}
