#pragma once
// Records and codes of the music timeline that travel between its widget, its wave band
// and the music panel.
#include <QMetaType>
#include <QString>

namespace Constants {

// What a music load produced; carried by value through the queued loading signals.
struct MP3Info
{
    QString strMp3Path; // the MP3 file
    int nSeconds = 0;   // whole seconds
    int nBPM = 0;       // tempo, beats per minute
};

// Direction of a mark-line drag along the time axis.
enum emMoveDirection {
    eMoveDirectionNone = 0,
    eMoveDirectionLeft = 1,
    eMoveDirectionRight = 2,
};

} // namespace Constants

Q_DECLARE_METATYPE(Constants::MP3Info)
