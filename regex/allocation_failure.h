// For tests: a way to make PCRE2's memory run out. Every allocation PCRE2 makes
// for regex/ (compiling, JIT compiling, match data, match context, JIT stack,
// the interpreter's frames) goes through one allocator, which these steer, so
// a test can show that a create that runs out of memory says so instead of
// crashing or passing for a run that found nothing.
#pragma once

#include <cstddef>
#include <optional>

// Lets the next `count` allocations through and makes the one after them fail,
// once; std::nullopt takes back a failure that has not come yet. The count
// takes in every thread's allocations: set it while no other run is going on.
void failRegexAllocationAfter(std::optional<std::size_t> count);

// How many allocations PCRE2 has asked that allocator for so far; the
// difference across a create is how many that create makes.
std::size_t regexAllocationCount();
