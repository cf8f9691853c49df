#pragma once
// Observer-bus ids of the robot link (Qt's custom event range). They reach observers of
// the controller's subject, and the TF-card status also the process-wide bus, on the
// thread of the robot link.
#include <QEvent>

enum RobotControllerMessageId {
    // wParam: non-zero when the robot has a TF card.
    WM_MSG_ROBOT_TF_CARD_STATUS = QEvent::User + 1301,
    // wParam non-zero and lParam a new[] C string holding one file name (the receiver frees
    // it with delete[]); wParam non-zero and lParam 0 at the end of the folder; wParam 0
    // when the listing failed.
    WM_MSG_GET_ROBOT_ACTION_LIST_RST = QEvent::User + 1302,
    // wParam: an emDeleteRobotActionRsp; lParam: the C string of the path (kept by the
    // sender until the message has been delivered).
    WM_MSG_DELETE_ROBOT_ACTION_RST = QEvent::User + 1303,
    // lParam: a zero-terminated text describing the battery; the receiver drops it.
    WM_MSG_ROBOT_BATTERY_STATUS_GET = QEvent::User + 1304,
    // wParam: the new port state (non-zero: open).
    WM_MSG_ROBOT_PORT_STATE_CHANGED = QEvent::User + 1305,
};

enum emDeleteRobotActionRsp {
    eDeleteRobotActionSuccess = 0,
    eDeleteRobotActionNotExist = 1,
    eDeleteRobotActionFailed = 2,
    eDeleteRobotActionPlaying = 3,
    eDeleteRobotActionNullFile = 4,
    eDeleteRobotActionTimeout = 5,
};
