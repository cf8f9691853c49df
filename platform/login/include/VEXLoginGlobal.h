#pragma once
// Export mark of the login layer (one copy is loaded by the program and VEXActionLib).
#if defined(VEXLOGIN_BUILD)
#define VEXLOGIN_EXPORT __attribute__((visibility("default")))
#else
#define VEXLOGIN_EXPORT
#endif
