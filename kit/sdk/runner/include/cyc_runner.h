/* Generic support for compiled game code: the host's interface and the
 * marks for what a module exports. Freestanding C11: no C library. */
#ifndef CYC_RUNNER_H
#define CYC_RUNNER_H

#include "host_interface.h"

/* Modules are compiled with hidden visibility; only what carries this mark
 * is exported. */
#if defined(_WIN32)
#define CYC_EXPORT __declspec(dllexport)
#else
#define CYC_EXPORT __attribute__((visibility("default")))
#endif

#endif
