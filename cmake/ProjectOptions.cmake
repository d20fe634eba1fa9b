# Shared compile settings: every target links vantrel_warnings.
add_library(vantrel_warnings INTERFACE)
target_compile_options(vantrel_warnings INTERFACE -Wall -Wextra -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(VANTREL_WERROR)
    target_compile_options(vantrel_warnings INTERFACE -Werror)
endif()

if(VANTREL_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

if(VANTREL_PORTABLE_TEXT)
    add_compile_definitions(VANTREL_PORTABLE_TEXT)
endif()

# Thread sanitizer: it cannot share a process with ASan, and the fuzz build
# brings ASan along.
if(VANTREL_TSAN)
    if(VANTREL_SANITIZE OR VANTREL_FUZZ)
        message(FATAL_ERROR "VANTREL_TSAN=ON does not combine with VANTREL_SANITIZE or VANTREL_FUZZ")
    endif()
    add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
    add_link_options(-fsanitize=thread)
endif()

# Fuzz build: the libraries are instrumented for coverage (fuzzer-no-link) so
# libFuzzer's guidance reaches into them; the fuzz targets add -fsanitize=fuzzer
# for the driver. Undefined behaviour aborts, so the fuzzer reports it as a crash.
if(VANTREL_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "VANTREL_FUZZ=ON needs clang (configure with CC=clang CXX=clang++)")
    endif()
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()

include(${CMAKE_CURRENT_LIST_DIR}/Hardening.cmake)
