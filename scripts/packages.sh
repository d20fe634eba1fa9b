# Debian packages of the build, and a helper that installs only the missing ones.
# devscripts brings hardening-check, which the packaging test runs; dbus-daemon,
# at-spi2-core and libatspi's Python bindings the test of the AT-SPI bus.
BUILD_PACKAGES=(cmake ninja-build g++ pkg-config qt6-base-dev libpcre2-dev
                libcurl4-openssl-dev zlib1g-dev fonts-wqy-microhei librsvg2-bin qt6-translations-l10n)
TEST_PACKAGES=(libgtest-dev libgmock-dev libbenchmark-dev libcpp-httplib-dev
               python3 python3-xlib xvfb xauth xdg-utils hyperfine desktop-file-utils appstream dpkg-dev file
               clang libclang-rt-14-dev clang-format openssl libssl-dev locales lintian man-db
               devscripts dbus-daemon at-spi2-core python3-gi gir1.2-atspi-2.0)

install_missing() {
    local missing=()
    for p in "$@"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
            || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    local sudo=()
    [ "$(id -u)" -ne 0 ] && sudo=(sudo)
    "${sudo[@]}" apt-get update
    DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
}
