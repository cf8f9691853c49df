#pragma once
#include "wqlib_global.h"

#include <QObject>
#include <QString>

#include <functional>

// Takes a still picture out of a local video file.
//
// captureFrame plays the video muted through the installed media decoders into an
// offscreen surface, takes the first frame shown at or after the given second (a video
// shorter than that gives its last frame) and saves it to imagePath, in the format its
// suffix names. It returns false, and writes nothing, when no decoder can read the file,
// when no frame arrives within timeoutMs, or when the picture cannot be saved. It waits in
// a local event loop, so it must run on the GUI thread.
class WQLIB_EXPORT CVideoCapture : public QObject
{
    Q_OBJECT
public:
    // Replaces the decoding in tests: the answer decides the result, and the answer writes
    // the picture itself if the test needs one.
    using Script = std::function<bool(const QString& video, const QString& imagePath,
                                      int second, int timeoutMs)>;

    explicit CVideoCapture(QObject* parent = nullptr);
    ~CVideoCapture() override;

    bool captureFrame(const QString& video, const QString& imagePath, int second, int timeoutMs);

    // An empty script restores the real decoding.
    static void setScript(Script script);
    // Number of grabbers alive, so tests can tell that none is left behind.
    static int liveCount();
};
