// The route of a request: direct, or through the proxy the environment names.
// Decided here alone, for each address a request asks for: the first one,
// then each redirect's by its own address, since the request follows its
// redirects itself. Here too is whether a redirect is followed at all.
// libcurl is told the route of each and reads no proxy variable itself.
#pragma once

#include <string>
#include <string_view>

// The variables through which the environment names proxies, each as libcurl
// reads it; empty where the environment sets none (or sets it empty).
struct ProxyVariables {
    // http_proxy, in lower case only: a web server's CGI sets HTTP_PROXY from
    // a request header.
    std::string http;
    std::string https;    // https_proxy, else HTTPS_PROXY
    std::string all;      // all_proxy, else ALL_PROXY
    std::string noProxy;  // no_proxy, else NO_PROXY
};

// The variables as the process's environment holds them now.
ProxyVariables readProxyVariables();

// Whether `host` (as the address writes it: any letter case, an IPv6
// address in brackets) is one of this machine's own addresses: the literal
// addresses 127.0.0.0/8 (in any form libcurl reads as one, such as 127.1),
// 0.0.0.0, [::1], [::] and [::ffff:127.x.y.z], and the name localhost; no
// other name, such as 127.example.org.
bool isThisMachine(std::string_view host);

// Whether a request to `host` goes direct rather than through the proxy the
// environment names. This machine's own addresses always do (isThisMachine),
// so that no proxy sees what is asked of them. So do the hosts `noProxy` lists, read as libcurl
// documents no_proxy: "*" for every host; otherwise entries split at commas or spaces, each a name
// that matches itself and the names under it (a leading dot ignored), or an address with an
// optional /bits range that matches an address host. A failure on a route through a proxy is told
// as proxyFailed when it is the proxy's (net/outcome.h).
bool goesDirect(std::string_view host, std::string_view noProxy);

// The proxy a request for `url` goes through, empty when it goes direct: for
// http the http variable, for https the https one, then for any scheme (none
// included) the all variable; and none for a host that goesDirect.
std::string proxyFor(std::string_view url, const ProxyVariables& variables);

// Why a redirect from `from` to `to` (absolute addresses) is not followed.
enum class RedirectRefusal {
    none,             // it is followed
    scheme,           // `to` is not http or https
    intoThisMachine,  // an outside host sends the request to this machine, as a
                      // public page must not reach into the private network
};
RedirectRefusal redirectRefusal(std::string_view from, std::string_view to);
