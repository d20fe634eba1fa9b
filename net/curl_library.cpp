#include "net/curl_library.h"

#include <dlfcn.h>

#include <atomic>
#include <mutex>
#include <optional>
#include <type_traits>

namespace {

// The name the library answers to at run time, as the linker would record it.
constexpr const char* curlSoname = "libcurl.so.4";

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

// libcurl as the process has it: not loaded until the first call for its
// functions, then loaded once and kept. Whether it has been loaded can be
// asked without loading it.
class LoadedCurl {
public:
    constexpr LoadedCurl() = default;

    const CurlLibrary* functions() {
        std::call_once(once_, [this] { load(); });
        return functions_ ? &*functions_ : nullptr;
    }

    bool loaded() const { return loaded_.load(); }

private:
    void load() {
        // Never unloaded (RTLD_NODELETE): the TLS library registers exit
        // handlers that must find its code still there.
        void* library = dlopen(curlSoname, RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
        loaded_.store(library != nullptr);
        if (library) functions_ = resolveAll(library);
    }

    std::once_flag once_;
    std::optional<CurlLibrary> functions_;
    std::atomic<bool> loaded_{false};
};

static_assert(std::is_trivially_destructible_v<LoadedCurl>);

// Constant-initialised and never destroyed, so that handles released by other
// objects' destructors at exit still reach libcurl through it.
LoadedCurl& loadedCurl() {
    static constinit LoadedCurl curl;
    return curl;
}

}  // namespace

const CurlLibrary* curlLibrary() {
    return loadedCurl().functions();
}

bool curlLibraryLoaded() {
    return loadedCurl().loaded();
}
