#pragma once
// Starting action downloads from a page. The client refuses an action that is downloaded
// or under way already, and the page shows nothing for that; an action whose package has
// no address the client can fetch (not an http(s) address) can never start, and one whose
// download cannot be recorded (a full disk, say) cannot start now: the user is told why in
// one box over the page.
#include "ActItemData.h"

#include <QList>

class QWidget;

namespace ActionDownloadStart {

// Asks the client for each action's download, in order. False when some could not start
// for want of a package address or of its record: the box has been shown over parent.
bool start(const QList<ActItemData>& actions, QWidget* parent);

} // namespace ActionDownloadStart
