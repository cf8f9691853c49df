#pragma once
// Plain types of the in-house library's interfaces.

// A truth value as the robot link's port-state signals carry it: 0 is false, anything else
// true. An int, so that slots taking it connect to signals that carry an int.
typedef int BOOL;
