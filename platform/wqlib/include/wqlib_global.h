#pragma once
// Export macro of the wqlib shared library. One copy of the library is loaded by the
// program and by VEXActionLib, so its singletons and the observer bus are process-wide.
#if defined(WQLIB_BUILD)
#define WQLIB_EXPORT __attribute__((visibility("default")))
#else
#define WQLIB_EXPORT
#endif
