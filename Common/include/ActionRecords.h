#pragma once
// In-memory action records exchanged by the project reader, the script reader, the
// project writer and the robot-file writer: action -> groups -> frames -> motors.
#include "RobotModel.h" // __stMotorInfo

#include <QString>
#include <vector>

// One frame: its motor records (owned, in stored order) and its times in milliseconds.
struct _MYACTIONDATA
{
    std::vector<__stMotorInfo*> m_motorlist;
    float m_fRunTime = 0;
    float m_fAllTime = 0;

    _MYACTIONDATA() = default;
    ~_MYACTIONDATA()
    {
        for (__stMotorInfo* motor : m_motorlist)
            delete motor;
        m_motorlist.clear();
    }
    _MYACTIONDATA(const _MYACTIONDATA&) = delete;
    _MYACTIONDATA& operator=(const _MYACTIONDATA&) = delete;
};

// One group: its name and its frames (owned, in order).
struct _MYGROUPDATA
{
    QString m_strName;
    std::vector<_MYACTIONDATA*> m_actionlist;

    explicit _MYGROUPDATA(const QString& name = QString()) : m_strName(name) {}
    ~_MYGROUPDATA()
    {
        for (_MYACTIONDATA* frame : m_actionlist)
            delete frame;
        m_actionlist.clear();
    }
    _MYGROUPDATA(const _MYGROUPDATA&) = delete;
    _MYGROUPDATA& operator=(const _MYGROUPDATA&) = delete;
};

// The action: its groups (owned, in order). Releasing the groups with
// CUtil::ReleaseVector first and then deleting the record is equivalent to deleting it.
struct _MYTABDATA
{
    std::vector<_MYGROUPDATA*> m_grouplist;

    _MYTABDATA() = default;
    ~_MYTABDATA()
    {
        for (_MYGROUPDATA* group : m_grouplist)
            delete group;
        m_grouplist.clear();
    }
    _MYTABDATA(const _MYTABDATA&) = delete;
    _MYTABDATA& operator=(const _MYTABDATA&) = delete;
};
