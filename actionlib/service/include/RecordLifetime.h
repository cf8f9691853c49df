#pragma once
// A token that lives exactly as long as the record that holds it. The web-service client
// builds banners and promotion schemes on its worker thread and hands them to the pages,
// which delete them on the GUI thread when they like. The client keeps a Watch taken
// before the hand-over, and applies later changes (image paths, ranking rows) on the GUI
// thread only while the watch shows the record alive - never to a deleted record, nor to
// a new record that happens to reuse the address.

#include "VEXActionLibGlobal.h"

#include <memory>

class VEXACTIONLIB_EXPORT RecordLifetime
{
public:
    using Watch = std::weak_ptr<const char>;

    RecordLifetime() : m_token(std::make_shared<const char>('\0')) {}
    // A copy belongs to another record, with a life of its own.
    RecordLifetime(const RecordLifetime&) : RecordLifetime() {}
    RecordLifetime& operator=(const RecordLifetime&) { return *this; }

    Watch watch() const { return m_token; }
    static bool alive(const Watch& watch) { return !watch.expired(); }

private:
    std::shared_ptr<const char> m_token;
};
