#pragma once
// The shell's images and style sheets (":/res/images/...", ":/res/qss/...") are compiled
// into the shell's static library; this makes sure they are registered.
void initShellResources();
