# The hardening Debian builds its packages with (dpkg-buildflags, hardening=+all),
# set here for every build so that the programs come out the same whether Debian
# or anyone else builds them (tests/packaging checks them with hardening-check
# and lintian).
# All but _FORTIFY_SOURCE (below) go into the sanitizer and fuzz builds too: they
# add checks of their own and leave alone the calls ASan, TSan and libFuzzer
# intercept or trace.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

# PIE: executables load at a random address. CMake adds -fPIE/-fPIC and -pie.
check_pie_supported(LANGUAGES CXX)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# Full RELRO: the relocations are done at start and their pages made read-only.
add_link_options(LINKER:-z,relro LINKER:-z,now)

# Each stack page is touched as the stack grows, so no frame jumps over the guard page.
check_cxx_compiler_flag(-fstack-clash-protection VANTREL_HAS_STACK_CLASH_PROTECTION)
if(VANTREL_HAS_STACK_CLASH_PROTECTION)
    add_compile_options(-fstack-clash-protection)
endif()

# Branch targets marked for the processor's control-flow checks: CET on x86
# (IBT and shadow stacks), branch protection on arm64; other targets have neither.
check_cxx_compiler_flag(-fcf-protection VANTREL_HAS_CF_PROTECTION)
check_cxx_compiler_flag(-mbranch-protection=standard VANTREL_HAS_BRANCH_PROTECTION)
if(VANTREL_HAS_CF_PROTECTION)
    add_compile_options(-fcf-protection)
elseif(VANTREL_HAS_BRANCH_PROTECTION)
    add_compile_options(-mbranch-protection=standard)
endif()

# _FORTIFY_SOURCE swaps memcpy, strcpy, read and the like for checking __*_chk
# variants where the compiler knows the buffer's size. Left out of the sanitizer
# and fuzz builds: the sanitizers intercept the plain functions, not those
# variants, so an overflow (ASan) or a race (TSan) through them would go unseen.
# The checks need the optimiser, and glibc warns without it (an error with
# VANTREL_WERROR), so only the build types that optimise get them: Debug goes
# without. A level already in CMAKE_CXX_FLAGS (Debian's package builds pass
# CPPFLAGS so) is left alone; otherwise -U first, as some compilers define it.
# VANTREL_FORTIFY tells which, as a generator expression: the packaging test
# checks the programs against it.
set(VANTREL_FORTIFY 0)
if(VANTREL_SANITIZE OR VANTREL_TSAN OR VANTREL_FUZZ)
    # no _FORTIFY_SOURCE, as said above
elseif(CMAKE_CXX_FLAGS MATCHES "-D_FORTIFY_SOURCE=[1-9]")
    set(VANTREL_FORTIFY 1)
else()
    set(VANTREL_FORTIFY "$<CONFIG:Release,RelWithDebInfo,MinSizeRel>")
    add_compile_options("$<${VANTREL_FORTIFY}:-U_FORTIFY_SOURCE>" "$<${VANTREL_FORTIFY}:-D_FORTIFY_SOURCE=2>")
endif()
