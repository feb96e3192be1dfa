// What every fuzz target shares: a check that stops the run when a property of the code
// under test does not hold, so that libFuzzer keeps the input that broke it. The message
// goes where the sanitizers report, which stays open when a target runs with its own
// stderr closed (-close_fd_mask=2).
#pragma once

#include <sanitizer/common_interface_defs.h>

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                             \
  do {                                                                                    \
    if (!(condition)) {                                                                   \
      char fuzzCheckMessage[512];                                                         \
      std::snprintf(fuzzCheckMessage, sizeof fuzzCheckMessage, "%s:%d: check failed: %s", \
                    __FILE__, __LINE__, #condition);                                      \
      __sanitizer_report_error_summary(fuzzCheckMessage);                                 \
      std::abort();                                                                       \
    }                                                                                     \
  } while (0)
