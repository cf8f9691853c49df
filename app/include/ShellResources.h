#pragma once
// The shell's images and style sheets (":/res/images/...", ":/res/qss/...") are compiled
// into the shell's static library; this makes sure they are registered.
void initShellResources();

class QString;
class QWidget;

// Sets a style-sheet resource's text, up to its first zero byte and read as Latin-1, as
// widget's style sheet; false (and nothing changes) when the resource cannot be opened.
bool applyShellStyleSheet(QWidget* widget, const QString& resource);
